// lumpscope: prints a WAD file as a commented hexadecimal listing.
#include "wadlib/Output.h"
#include "wadlib/String.h"
#include "wadlib/TextEscape.h"
#include "wadlib/WadDamage.h"
#include "wadlib/WadFile.h"
#include "wadlib/dump/Dump.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Shared by --help, which prints it on standard output, and by usageError, which puts it under the
// reason on standard error.
constexpr const char* usageText =
    "usage: lumpscope [-d DETAIL] [-i] WADFILE [SELECTION]\n"
    "  -d, --detail DETAIL  0: names only; 1: with positions and lengths (default);\n"
    "                       2: with every selected resource's contents\n"
    "  -i, --ignore-case    compare SELECTION with level names and \"all\" regardless of case\n"
    "  -h, --help           show this help\n"
    "      --version        show the version\n"
    "SELECTION is \"all\" (the default), a resource name, or a level name such as E1M1.\n";

// Puts the reason and then the usage on standard error and returns 2 for main to pass on. The
// other statuses are 1 for a WAD that cannot be opened, 4 for a damaged one and 255 when output
// failed.
int usageError(const std::string& reason) {
    std::fflush(stdout);
    std::fprintf(stderr, "lumpscope: %s\n%s", reason.c_str(), usageText);
    return 2;
}

// A detail level is any number that fits the signed 16-bit level; those other than 0, 1
// and 2 behave like 1.
bool parseDetail(const char* text, std::int16_t& detail) {
    // strtol reads an empty text as 0 and leaves end on the closing NUL, which the test below
    // would accept, so "--detail=" has to be turned away here.
    if (*text == '\0') {
        return false;
    }
    // strtol sets errno on overflow but never clears it; a value left by an earlier call would
    // make a good number look bad.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    // The range is tested while the value is still a long: 40000 cast straight to 16 bits would
    // turn into -25536. The test of *end refuses trailing characters, as in "2x".
    if (*end != '\0' || errno != 0 || v < INT16_MIN || v > INT16_MAX) {
        return false;
    }
    detail = static_cast<std::int16_t>(v);
    return true;
}

// A damaged WAD is dumped all the same; this status tells a script so.
constexpr int damagedStatus = 4;

// Output is flushed before it is judged, as a write may fail only then. A failure outranks the
// status passed in: a damaged WAD whose listing could not be written ends with 255, not 4.
int finish(int status = 0) {
    wadlib::out().flush();
    return wadlib::out().failed() ? 255 : status;
}

// One warning line on standard error for each way the header and directory are damaged.
bool warnOfDamage(const char* name, const wadlib::WadDamage& d) {
    if (d.notWad) {
        std::fprintf(stderr, "lumpscope: %s: not a WAD file (no IWAD or PWAD header)\n", name);
    }
    if (d.directoryPastEnd) {
        std::fprintf(stderr,
                     "lumpscope: %s: the directory of %lu entries reaches past the end of the "
                     "file, which holds %lu of them\n",
                     name, static_cast<unsigned long>(d.claimedEntries),
                     static_cast<unsigned long>(d.heldEntries));
    }
    if (d.resourcesPastEnd != 0) {
        std::fprintf(stderr,
                     "lumpscope: %s: %lu resources reach past the end of the file, the first "
                     "'%s'\n",
                     name, static_cast<unsigned long>(d.resourcesPastEnd),
                     wadlib::textEscaped(d.firstPastEnd.text()).c_str());
    }
    return d.any();
}

} // namespace

int main(int argc, char** argv) {
    // At every exit, the library's included.
    std::atexit([] { wadlib::reportOutputFailure("lumpscope"); });
    std::int16_t detail = 1;
    bool ignoreCase = false;
    const char* positional[2] = {nullptr, nullptr};
    int count = 0;
    bool optionsDone = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // A lone "-" is a positional argument, and so is whatever follows "--", which lets a WAD's
        // name begin with a dash.
        if (!optionsDone && a.size() > 1 && a[0] == '-') {
            const char* value = nullptr;
            if (a == "--") {
                optionsDone = true;
                continue;
            }
            if (a == "-h" || a == "--help") {
                wadlib::out().text(usageText);
                return finish();
            }
            if (a == "--version") {
                wadlib::out().text("lumpscope (wadlib) " LUMPSCOPE_VERSION "\n");
                return finish();
            }
            if (a == "-i" || a == "--ignore-case") {
                ignoreCase = true;
                continue;
            }
            // The value may come as "-d 2", "--detail=2" or "-d2". The exact spellings are tested
            // before the prefixes, since "-d" also begins with "-d" and would give an empty value.
            // A later option replaces an earlier one.
            if (a == "-d" || a == "--detail") {
                if (i + 1 >= argc) {
                    return usageError(a + " needs a value");
                }
                value = argv[++i];
            } else if (a.rfind("--detail=", 0) == 0) {
                value = argv[i] + std::strlen("--detail=");
            } else if (a.rfind("-d", 0) == 0) {
                value = argv[i] + 2;
            } else {
                return usageError("unknown option " + a);
            }
            if (!parseDetail(value, detail)) {
                return usageError(std::string("detail must be a whole number from -32768 to "
                                              "32767, not '") +
                                  value + "'");
            }
            continue;
        }
        if (count == 2) {
            return usageError(std::string("unexpected argument '") + argv[i] + "'");
        }
        positional[count++] = argv[i];
    }
    if (count == 0) {
        return usageError("no WADFILE given");
    }

    wadlib::WadFile file(positional[0]);
    // The dump only reads: a WAD the user may read but not write dumps all the same.
    if (!file.tryOpenReadOnly()) {
        wadlib::out().text("error opening input file ");
        wadlib::out().text(positional[0]);
        wadlib::out().ch('\n');
        wadlib::out().flush();
        std::fprintf(stderr, "lumpscope: %s: %s\n", positional[0], std::strerror(file.error()));
        return finish(1);
    }
    const wadlib::WadDamage damage = wadlib::inspectWad(file);
    const char* selection = positional[1] != nullptr ? positional[1] : "all";
    // The type of the selection carries the choice into the dump: CaselessString compares without
    // regard to case, String exactly.
    if (ignoreCase) {
        wadlib::dumpWad(file, detail, wadlib::CaselessString(selection));
    } else {
        wadlib::dumpWad(file, detail, wadlib::String(selection));
    }
    // The listing goes out before the warnings, so that they follow it when both streams reach one
    // terminal.
    wadlib::out().flush();
    return finish(warnOfDamage(file.fileName(), damage) ? damagedStatus : 0);
}
