/*
 * Builds both lines of the guard report in one TextLine and emits them together, then returns to
 * its caller.
 */
#include "wadlib/Buf.h"

#include "wadlib/TextLine.h"

namespace wadlib {

void reportBufOverrun(std::size_t elementSize, std::uint32_t count) {
    TextLine line;
    line.text("Error: User write beyond end of Buf<T> variable storage\n");
    line.text("       sizeof(T) ").udec(static_cast<std::uint32_t>(elementSize));
    line.text(" count ").udec(count).ch('\n').emit();
}

} // namespace wadlib
