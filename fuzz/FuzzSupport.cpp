/*
 * Gives the fuzz targets one process-wide setup, built on two shared strings: the captured output
 * and the scratch folder's path. setUp must run before scratchFile, which only joins a name to
 * that path. Later calls of setUp return at once because the path is then set. An input that
 * cannot be written aborts the process.
 */
#include "FuzzSupport.h"

#include "wadlib/Exit.h"
#include "wadlib/Output.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace fuzzing {

namespace {

std::string printed;
std::string folder;

[[noreturn]] void throwExit(int status) {
    throw ProcessExit{status};
}

} // namespace

void setUp() {
    if (!folder.empty()) {
        return;
    }
    wadlib::setExitHook(throwExit);
    wadlib::out().captureTo(&printed);
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/wadlib-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    folder = pattern;
    std::atexit([] {
        std::remove((folder + "/doom.wad").c_str());
        std::remove((folder + "/input.wad").c_str());
        ::rmdir(folder.c_str());
    });
}

std::string scratchFile(const char* name) {
    return folder + "/" + name;
}

void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite, which returns 0 for a size of 0 and would look like a failure.
    if (f == nullptr || (size > 0 && std::fwrite(data, size, 1, f) != 1) || std::fclose(f) != 0) {
        std::abort();
    }
}

void discardOutput() {
    // Flushed before clearing, so that text still buffered does not turn up in the next input's
    // output.
    wadlib::out().flush();
    printed.clear();
}

} // namespace fuzzing
