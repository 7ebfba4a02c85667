#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wadlib {

// The one eight-byte lump name of the library. A lump's name as stored: the bytes of the 8-byte
// field up to its first NUL. Any byte may appear (PWADs hold lower case, spaces and bytes above
// 0x7f), so the name is bytes, not text.
class LumpName {
public:
    static constexpr std::size_t width = 8;

    LumpName() = default;
    // The name from a stored field of 8 bytes.
    static LumpName fromField(const unsigned char* field);
    // The name from text, cut to 8 bytes.
    static LumpName fromText(std::string_view text);

    std::string_view view() const { return {bytes_.data(), length_}; }
    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }

    // Exact comparison of the stored bytes.
    bool operator==(std::string_view other) const { return view() == other; }
    bool operator==(const LumpName& other) const { return view() == other.view(); }
    // ASCII letters compared without regard to case, as the game looks names up.
    bool equalsCaseless(std::string_view other) const;
    bool startsWith(std::string_view prefix) const { return view().starts_with(prefix); }
    // The name folded to upper case and packed into one number, the first byte highest:
    // equal for names equal without regard to case, and ordered as the folded bytes are.
    std::uint64_t caselessKey() const;

private:
    std::array<char, width> bytes_{};
    std::uint8_t length_ = 0;
};

} // namespace wadlib
