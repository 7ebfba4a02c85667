#include "tool/Banner.h"
#include "tool/Patch.h"

#include "wadlib/Output.h"

// Only the number of arguments matters: none patches, exactly one shows the banner.
int main(int argc, char** /*argv*/) {
    if (argc == 1) {
        sigilfix::printBanner();
        sigilfix::runPatch();
    } else if (argc == 2) {
        sigilfix::printBanner();
    }
    wadlib::out().flush();
    return wadlib::out().failed() ? 255 : 0;
}
