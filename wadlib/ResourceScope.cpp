#include "wadlib/ResourceScope.h"

#include "wadlib/Exit.h"
#include "wadlib/TextLine.h"
#include "wadlib/WadDirEntry.h"
#include "wadlib/WadFile.h"

#include <exception>

namespace wadlib {

ResourceScope::ResourceScope(WadFile& f, const WadDirEntry& entry)
    : file(f), returnTo(f.tell()), start(entry.diskStart), length(entry.diskLength),
      held(bytesInFile(f, entry)), unwinding(std::uncaught_exceptions()) {
    if (returnTo < 0) {
        failRead();
    }
    seek(0);
}

ResourceScope::~ResourceScope() noexcept(false) {
    // A read that failed (not one that met the end of the file) gave the resource's text
    // zeros the file does not hold: the dump ends here rather than go on as if sound.
    const bool readFailed = file.streamFailed();
    // When the process is already ending through an exception (a harness's exit hook), a
    // second report would only end it worse.
    if ((file.seek(returnTo) != 0 || readFailed) && std::uncaught_exceptions() == unwinding) {
        failRead();
    }
}

void ResourceScope::seek(std::uint64_t offset) const {
    if (file.seek(static_cast<std::int64_t>(start + offset)) != 0) {
        failRead();
    }
}

void ResourceScope::notePastEnd(std::uint32_t bytes) {
    if (bytes != 0) {
        TextLine line;
        line.text("// ").hex(bytes).text(" bytes past the end of the file not shown\n").emit();
    }
}

void ResourceScope::failRead() const {
    TextLine line;
    line.text("error reading file ").text(file.fileName(), std::strlen(file.fileName()));
    line.ch('\n').emit();
    exitProgram(255);
}

} // namespace wadlib
