#include "wadlib/LumpName.h"

#include "wadlib/AsciiFold.h"

#include <bit>
#include <cstring>

namespace wadlib {

LumpName LumpName::fromField(const unsigned char* field) {
    LumpName n;
    if constexpr (std::endian::native == std::endian::little) {
        // The first NUL of the eight bytes at once: the lowest lane flagged is exact (a false
        // flag needs a borrow from a true one below it).
        constexpr std::uint64_t ones = 0x0101010101010101;
        std::uint64_t x;
        std::memcpy(&x, field, width);
        const std::uint64_t zeros = (x - ones) & ~x & (ones * 0x80);
        const int length = zeros == 0 ? 8 : std::countr_zero(zeros) / 8;
        // The bytes past the name stay zero, as those of a name built any other way.
        x &= length == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
        std::memcpy(n.bytes_.data(), &x, width);
        n.length_ = static_cast<std::uint8_t>(length);
        return n;
    }
    while (n.length_ < width && field[n.length_] != 0) {
        n.bytes_[n.length_] = static_cast<char>(field[n.length_]);
        ++n.length_;
    }
    return n;
}

LumpName LumpName::fromText(std::string_view text) {
    LumpName n;
    while (n.length_ < width && n.length_ < text.size() && text[n.length_] != '\0') {
        n.bytes_[n.length_] = text[n.length_];
        ++n.length_;
    }
    return n;
}

std::uint64_t LumpName::caselessKey() const {
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = i < length_ ? upperAscii(bytes_[i]) : '\0';
        key = key << 8 | static_cast<unsigned char>(c);
    }
    return key;
}

bool LumpName::equalsCaseless(std::string_view other) const {
    return caselessEqual(view(), other);
}

} // namespace wadlib
