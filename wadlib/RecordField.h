#pragma once

#include "wadlib/Endian.h"
#include "wadlib/LumpName.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

namespace wadlib {

// How a stored field is to be read: its true signedness, whatever type a record class
// gives the member that mirrors it, or a fixed-width NUL-padded name.
enum class FieldType : std::uint8_t { Signed, Unsigned, Name };

// One field of an on-disk record: where it lies in the record and how wide it is.
struct RecordField {
    const char* name;
    std::uint16_t offset;
    std::uint8_t width; // 1, 2 or 4 for integers, 8 for names
    FieldType type;

    // The field's value as stored in the record at raw; 0 for a name.
    constexpr std::int64_t value(const unsigned char* raw) const {
        const unsigned char* p = raw + offset;
        switch (type) {
        case FieldType::Signed:
            return width == 1   ? std::int64_t{static_cast<std::int8_t>(p[0])}
                   : width == 2 ? std::int64_t{loadI16(p)}
                                : std::int64_t{static_cast<std::int32_t>(loadU32(p))};
        case FieldType::Unsigned:
            return width == 1   ? std::int64_t{p[0]}
                   : width == 2 ? std::int64_t{loadU16(p)}
                                : std::int64_t{loadU32(p)};
        case FieldType::Name:
            break;
        }
        return 0;
    }
    // A name field's characters up to its first NUL, at most width; empty for an integer.
    std::string_view text(const unsigned char* raw) const {
        if (type != FieldType::Name) {
            return {};
        }
        // Every name field is eight bytes wide (RecordLayout::isTiled holds it).
        return {reinterpret_cast<const char*>(raw + offset),
                LumpName::fromField(raw + offset).length()};
    }
};

// The layout of one kind of record: its size on disk and its fields in stored order.
struct RecordLayout {
    const char* lump; // the level resource that holds these records, or the record's name
    std::size_t size;
    std::span<const RecordField> fields;

    // Whether the fields tile the record exactly, in order, without gaps or overlaps.
    constexpr bool isTiled() const {
        std::size_t at = 0;
        for (const RecordField& f : fields) {
            if (f.offset != at ||
                (f.type == FieldType::Name ? f.width != 8
                                           : f.width != 1 && f.width != 2 && f.width != 4)) {
                return false;
            }
            at += f.width;
        }
        return at == size;
    }

    // The field called name. Where the call is a constant expression, a name the layout
    // lacks does not compile.
    constexpr const RecordField& field(std::string_view name) const {
        for (const RecordField& f : fields) {
            if (name == f.name) {
                return f;
            }
        }
        throw std::out_of_range("no such record field");
    }
};

} // namespace wadlib
