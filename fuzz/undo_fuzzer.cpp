// The undo file's decoder on arbitrary bytes. It must end on any input; what it accepts must
// encode to a file that decodes to the same record.
#include "tool/Undo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool sameRecord(const sigilfix::UndoRecord& a, const sigilfix::UndoRecord& b) {
    if (a.wadSize != b.wadSize || a.directoryChecksum != b.directoryChecksum ||
        a.restChecksum != b.restChecksum || a.targets.size() != b.targets.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.targets.size(); ++i) {
        const sigilfix::SavedTarget& x = a.targets[i];
        const sigilfix::SavedTarget& y = b.targets[i];
        if (x.name != y.name || x.start != y.start || x.length != y.length ||
            x.checksum != y.checksum || x.bytes != y.bytes) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    sigilfix::UndoRecord record;
    std::string why;
    if (!sigilfix::decodeUndoFile(bytes, record, why)) {
        if (why.empty()) {
            __builtin_trap(); // a refusal must say why
        }
        return 0;
    }
    sigilfix::UndoRecord again;
    if (!sigilfix::decodeUndoFile(sigilfix::encodeUndoFile(record), again, why) ||
        !sameRecord(record, again)) {
        __builtin_trap(); // encoding and decoding do not mirror each other
    }
    return 0;
}
