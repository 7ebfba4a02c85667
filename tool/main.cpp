#include "tool/Banner.h"
#include "tool/Patch.h"

#include "wadlib/Exit.h"
#include "wadlib/Output.h"
#include "wadlib/WadFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The reason of a failure, for scripts and people, beside the line that has always named
// the failure on standard output; that line goes out first, so the two keep their order
// when both streams reach one terminal or file.
void explain(const char* file, const std::string& why) {
    wadlib::out().flush();
    std::fprintf(stderr, "sigilfix: %s: %s\n", file, why.c_str());
}

// Opens doom.wad in the current folder for update, applies the patch list and closes it.
// A doom.wad that cannot be opened ends the process with status 1; a failed read or write
// ends it with status 255, leaving earlier pairs applied.
void runPatch() {
    wadlib::WadFile f("doom.wad");
    wadlib::Output& o = wadlib::out();
    if (!f.tryOpen()) {
        o.text("error opening input file ");
        o.text(f.fileName());
        o.ch('\n');
        explain(f.fileName(), std::strerror(f.error()));
        wadlib::exitProgram(1);
    }
    sigilfix::PatchFailure failure =
        sigilfix::applyPatchList(f, [&o](const sigilfix::PatchPair& p, sigilfix::PairResult r) {
            o.text(sigilfix::reportLine(p, r));
            o.ch('\n');
        });
    if (!failure && !f.tryClose()) {
        failure = {sigilfix::PatchFailure::Kind::write, f.error(), "the close failed"};
    }
    if (failure) {
        // Nothing more may reach the file after a failure.
        f.discard();
        const bool read = failure.kind == sigilfix::PatchFailure::Kind::read;
        o.text(read ? "error reading file " : "error writing file ");
        o.text(f.fileName());
        o.ch('\n');
        explain(f.fileName(), failure.why());
        wadlib::exitProgram(255);
    }
}

} // namespace

// Only the number of arguments matters: none patches, exactly one shows the banner. The one
// exception is a single "--version", which names the version instead.
int main(int argc, char** argv) {
    // At every exit, the library's included: a report that could not be written says so.
    std::atexit([] { wadlib::reportOutputFailure("sigilfix"); });
    if (argc == 1) {
        sigilfix::printBanner();
        runPatch();
    } else if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        wadlib::out().text("sigilfix (wadlib) " SIGILFIX_VERSION "\n");
    } else if (argc == 2) {
        sigilfix::printBanner();
    }
    wadlib::out().flush();
    return wadlib::out().failed() ? 255 : 0;
}
