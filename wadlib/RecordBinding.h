#pragma once

#include "wadlib/Endian.h"
#include "wadlib/RecordField.h"

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace wadlib {

namespace detail {

template <typename> struct MemberPointer;
template <typename C, typename M> struct MemberPointer<M C::*> { using Type = M; };

} // namespace detail

// Binds the fields of Layout, in stored order, to data members of a record class: an
// integer member exactly as wide as its field, or a char array as wide as a name field.
// Decoding and encoding both follow from this one list, so they mirror each other by
// construction. A member keeps the bit pattern of its field whatever its signedness: the
// layout, not the member's type, tells how the value is meant.
template <const RecordLayout& Layout, auto... Members> class RecordBinding {
public:
    static constexpr const RecordLayout& layout = Layout;
    static constexpr std::size_t size = Layout.size;

    template <typename Record> static void load(Record& r, const unsigned char* raw) {
        forEach(
            [&]<std::size_t I>(auto member) { decode(r.*member, raw + Layout.fields[I].offset); });
    }

    template <typename Record> static void store(const Record& r, unsigned char* raw) {
        forEach(
            [&]<std::size_t I>(auto member) { encode(r.*member, raw + Layout.fields[I].offset); });
    }

private:
    template <auto Member>
    using MemberType = typename detail::MemberPointer<decltype(Member)>::Type;

    template <typename M> static constexpr bool fits(const RecordField& f) {
        if constexpr (std::is_array_v<M>) {
            return f.type == FieldType::Name && std::is_same_v<std::remove_extent_t<M>, char> &&
                   sizeof(M) == f.width;
        } else {
            return f.type != FieldType::Name && std::is_integral_v<M> && sizeof(M) == f.width;
        }
    }
    static constexpr bool matches() {
        if (Layout.fields.size() != sizeof...(Members)) {
            return false;
        }
        std::size_t i = 0;
        return (fits<MemberType<Members>>(Layout.fields[i++]) && ...);
    }
    static_assert(matches(), "each member must match its field's kind and width, in order");

    template <typename F> static void forEach(F f) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (f.template operator()<I>(Members), ...);
        }
        (std::make_index_sequence<sizeof...(Members)>{});
    }

    template <typename M> static void decode(M& m, const unsigned char* p) {
        if constexpr (std::is_array_v<M>) {
            std::memcpy(m, p, sizeof m);
        } else if constexpr (sizeof(M) == 1) {
            m = static_cast<M>(p[0]);
        } else if constexpr (sizeof(M) == 2) {
            m = static_cast<M>(loadU16(p));
        } else {
            static_assert(sizeof(M) == 4, "fields are 1, 2 or 4 bytes wide");
            m = static_cast<M>(loadU32(p));
        }
    }
    template <typename M> static void encode(const M& m, unsigned char* p) {
        if constexpr (std::is_array_v<M>) {
            std::memcpy(p, m, sizeof m);
        } else if constexpr (sizeof(M) == 1) {
            p[0] = static_cast<unsigned char>(m);
        } else if constexpr (sizeof(M) == 2) {
            storeU16(p, static_cast<std::uint16_t>(m));
        } else {
            static_assert(sizeof(M) == 4, "fields are 1, 2 or 4 bytes wide");
            storeU32(p, static_cast<std::uint32_t>(m));
        }
    }
};

} // namespace wadlib
