// The undo file's decoder on arbitrary bytes. It must end on any input; what it accepts must
// encode to a file that decodes to the same record. The checksums are computed into the
// input first: random bytes almost never match them, and the decoder behind them would go
// unfuzzed.
#include "tool/Undo.h"

#include "wadlib/Endian.h"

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

// Where the input's directory puts lump i, when that lies inside the input.
bool lumpAt(const std::vector<unsigned char>& b, std::uint64_t i, std::uint64_t& start,
            std::uint64_t& length) {
    const std::uint64_t entry = wadlib::loadU32(b.data() + 8) + 16 * i;
    if (entry + 16 > b.size()) {
        return false;
    }
    start = wadlib::loadU32(b.data() + entry);
    length = wadlib::loadU32(b.data() + entry + 4);
    return start <= b.size() && length <= b.size() - start;
}

// Each target's checksum in the record, then the record's own, as the encoder computes them.
void fixChecksums(std::vector<unsigned char>& b) {
    constexpr std::uint64_t head = 28; // magic, WAD size, two checksums, target count
    constexpr std::uint64_t perTarget = 20;
    std::uint64_t infoStart = 0;
    std::uint64_t infoLength = 0;
    if (b.size() < 12 || !lumpAt(b, 0, infoStart, infoLength) || infoLength < head + 4) {
        return;
    }
    unsigned char* info = b.data() + infoStart;
    const std::uint64_t records = (infoLength - head - 4) / perTarget;
    // Lumps that overlap would cost time quadratic in the input; the decoder refuses them.
    std::uint64_t budget = b.size();
    for (std::uint64_t i = 1; i <= records; ++i) {
        std::uint64_t start = 0;
        std::uint64_t length = 0;
        if (!lumpAt(b, i, start, length) || length > budget) {
            break;
        }
        budget -= length;
        wadlib::storeU32(info + head + perTarget * (i - 1) + 16,
                         sigilfix::crc32(b.data() + start, length));
    }
    wadlib::storeU32(info + infoLength - 4, sigilfix::crc32(info, infoLength - 4));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<unsigned char> bytes(data, data + size);
    fixChecksums(bytes);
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
