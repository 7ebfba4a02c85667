#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Bytes = std::vector<unsigned char>;

void putU16(Bytes& b, std::uint16_t v);
void putU32(Bytes& b, std::uint32_t v);
Bytes bytesOf(std::string_view text);
// A NUL-padded field of width bytes (a longer name is cut).
Bytes fixedName(std::string_view name, std::size_t width);

// Writes WAD files from (name, bytes) resources: the 12-byte header, the resources in order,
// then the directory. Every header and directory field can be overridden, so corrupt files
// can be made as easily as sound ones.
class WadBuilder {
public:
    WadBuilder& id(std::string_view identification);
    WadBuilder& lump(std::string_view name, Bytes bytes);
    WadBuilder& lump(std::string_view name, std::string_view text) {
        return lump(name, bytesOf(text));
    }

    // Overrides of what is written; the layout itself does not change.
    WadBuilder& numDirEntries(std::uint32_t n);
    WadBuilder& dirStart(std::uint32_t offset);
    WadBuilder& entryStart(std::size_t index, std::uint32_t offset);
    WadBuilder& entryLength(std::size_t index, std::uint32_t length);
    // The 8 raw name bytes of an entry, for names no sound WAD holds.
    WadBuilder& entryRawName(std::size_t index, Bytes raw8);
    // Bytes appended after the directory.
    WadBuilder& trailer(Bytes extra);

    // Where resource index's bytes are placed in the file.
    std::uint32_t offsetOf(std::size_t index) const;
    std::uint32_t directoryOffset() const;

    Bytes build() const;
    void writeTo(const std::string& path) const;

private:
    struct Lump {
        std::string name;
        Bytes bytes;
    };
    struct EntryOverride {
        std::optional<std::uint32_t> start;
        std::optional<std::uint32_t> length;
        std::optional<Bytes> rawName;
    };

    std::string ident = "IWAD";
    std::vector<Lump> lumps;
    std::optional<std::uint32_t> countOverride;
    std::optional<std::uint32_t> dirOverride;
    std::map<std::size_t, EntryOverride> overrides;
    Bytes tail;
};

Bytes readFile(const std::string& path);
void writeFile(const std::string& path, const Bytes& bytes);

} // namespace testing_support
