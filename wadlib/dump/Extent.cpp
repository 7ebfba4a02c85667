/*
 * Builds one comment line on the dump's output, with the missing byte count in hexadecimal.
 */
#include "wadlib/dump/Extent.h"

#include "wadlib/Output.h"

namespace wadlib {

void notePastEnd(std::uint32_t missing) {
    if (missing == 0) {
        return;
    }
    Output& o = out();
    o.text("// ");
    o.hex(missing);
    o.text(" bytes past the end of the file not shown\n");
}

} // namespace wadlib
