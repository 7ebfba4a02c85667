#include "tool/Banner.h"

#include "wadlib/Output.h"

namespace sigilfix {

void printBanner() {
    // The blanks that end the two warning lines are part of the banner as players know it.
    static constexpr const char* lines[] = {
        "Sigilfix.exe - removes pentagrams from Doom walls and floors.\n",
        "Credit: sigilfix is written by the wadlib project.\n",
        "Contact: the wadlib project's issue tracker.\n",
        "\n",
        "Run sigilfix.exe in the same directory as your doom.wad file.\n",
        "\n",
        "If you haven't done so yet, save a copy of the original doom.wad file before \n",
        "running this or any other program that modifies the master doom.wad file.  \n",
        "Pkzip will reduce the 10MB doom.wad to a 4MB file.  'pkzip doom doom.wad'.\n",
        "\n",
        "This program only works on the registered version of Doom.\n",
        "\n",
    };
    wadlib::Output& o = wadlib::out();
    for (const char* line : lines) {
        o.text(line);
    }
}

} // namespace sigilfix
