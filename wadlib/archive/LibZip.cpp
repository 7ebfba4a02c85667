// libzip's functions as this library calls them, bound when the first archive is read. Linked
// at start, libzip and the crypto library under it cost every wadkit command, WADs included,
// about two milliseconds of loading and symbol binding, a fifth of listing freedoom2.
#include "wadlib/archive/LibZip.h"

#include <zip.h>

#include <dlfcn.h>

// Each function this library calls: its result, name, parameters and arguments.
#define WADLIB_ZIP_FUNCTIONS(X)                                                                    \
    X(void, zip_discard, (zip_t * z), (z))                                                         \
    X(int, zip_error_code_zip, (const zip_error_t* e), (e))                                        \
    X(void, zip_error_fini, (zip_error_t * e), (e))                                                \
    X(void, zip_error_init, (zip_error_t * e), (e))                                                \
    X(void, zip_error_init_with_code, (zip_error_t * e, int code), (e, code))                      \
    X(const char*, zip_error_strerror, (zip_error_t * e), (e))                                     \
    X(zip_error_t*, zip_file_get_error, (zip_file_t * f), (f))                                     \
    X(const char*, zip_file_strerror, (zip_file_t * f), (f))                                       \
    X(zip_file_t*, zip_fopen_index, (zip_t * z, zip_uint64_t i, zip_flags_t flags), (z, i, flags)) \
    X(zip_int64_t, zip_fread, (zip_file_t * f, void* to, zip_uint64_t n), (f, to, n))              \
    X(int, zip_fclose, (zip_file_t * f), (f))                                                      \
    X(zip_int64_t, zip_get_num_entries, (zip_t * z, zip_flags_t flags), (z, flags))                \
    X(zip_t*, zip_open, (const char* path, int flags, int* error), (path, flags, error))           \
    X(zip_t*, zip_open_from_source, (zip_source_t * s, int flags, zip_error_t* e), (s, flags, e))  \
    X(zip_source_t*, zip_source_buffer_create,                                                     \
      (const void* data, zip_uint64_t n, int freep, zip_error_t* e), (data, n, freep, e))          \
    X(void, zip_source_free, (zip_source_t * s), (s))                                              \
    X(const char*, zip_strerror, (zip_t * z), (z))

namespace {

// One pointer per listed function, named like the function itself: the zip_fclose row becomes int
// (*zip_fclose)(zip_file_t * f) = nullptr. An empty failure after bind() means that all of them
// were found.
struct Bound {
#define WADLIB_ZIP_POINTER(ret, name, params, args) ret(*name) params = nullptr;
    WADLIB_ZIP_FUNCTIONS(WADLIB_ZIP_POINTER)
#undef WADLIB_ZIP_POINTER
    std::string failure;
};

Bound bind() {
    Bound b;
    // RTLD_NOW resolves the library's own symbols here, so a missing one fails this call and not
    // some later zip call. RTLD_LOCAL keeps its names from serving other libraries. The handle is
    // not closed, since the bound pointers need the library to stay mapped.
    void* library = dlopen(WADLIB_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlerror() may return null, which must not be appended to a std::string.
        const char* why = dlerror();
        b.failure = std::string("cannot load ") + WADLIB_LIBZIP_SONAME + ": " +
                    (why != nullptr ? why : "unknown reason");
        return b;
    }
// The function's name, turned into a string by #name, is what dlsym looks up. Binding goes on
// after a missing function, but failure keeps the first one's name.
#define WADLIB_ZIP_BIND(ret, name, params, args)                                                   \
    b.name = reinterpret_cast<ret(*) params>(dlsym(library, #name));                               \
    if (b.name == nullptr && b.failure.empty()) {                                                  \
        b.failure = std::string(WADLIB_LIBZIP_SONAME ": no function ") + #name;                    \
    }
    WADLIB_ZIP_FUNCTIONS(WADLIB_ZIP_BIND)
#undef WADLIB_ZIP_BIND
    return b;
}

// The static is initialised once, even when threads race to it, so a failed load is remembered as
// well and not tried again in this process.
const Bound& bound() {
    static const Bound b = bind();
    return b;
}

} // namespace

namespace wadlib::archive {

// reason is written only on failure. The first call does the loading, later ones just look at the
// stored result.
bool libzipLoaded(std::string& reason) {
    if (!bound().failure.empty()) {
        reason = bound().failure;
        return false;
    }
    return true;
}

} // namespace wadlib::archive

// zip.h declares these with C linkage; callers have checked libzipLoaded() first.
#define WADLIB_ZIP_FORWARD(ret, name, params, args)                                                \
    ret name params {                                                                              \
        return bound().name args;                                                                  \
    }
// Defines the functions zip.h declares, so plain calls such as zip_fclose(f) land here and pass
// through the pointer, as bound().zip_fclose(f). It stands outside the namespaces because the
// definitions must match those global declarations. A pointer that was not bound is null, hence
// the check beforehand.
WADLIB_ZIP_FUNCTIONS(WADLIB_ZIP_FORWARD)
#undef WADLIB_ZIP_FORWARD
