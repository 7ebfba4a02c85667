#pragma once

#include "wadlib/StreamIO.h"

#include <cstddef>
#include <cstdio>

namespace wadlib {

// The record-class operations of an on-disk record, all from Derived::Fields (a
// RecordBinding). A record whose name fields are mirrored in Strings defines
// namesFromFields(), which load calls last, and namesToFields(), which write calls first.
template <typename Derived> class StoredRecord {
public:
    std::size_t size() const { return Derived::Fields::size; }

    // Decodes or encodes the record's bytes at raw.
    void load(const unsigned char* raw) {
        Derived::Fields::load(self(), raw);
        if constexpr (requires(Derived & d) { d.namesFromFields(); }) {
            self().namesFromFields();
        }
    }
    void store(unsigned char* raw) const {
        Derived::Fields::store(static_cast<const Derived&>(*this), raw);
    }

    // One block read or write at the stream's position; returns 1 or 0, never prints or
    // exits. A short read leaves zeros where bytes were missing.
    std::size_t read(std::FILE* stream) {
        unsigned char raw[Derived::Fields::size];
        std::size_t items = readItem(stream, raw, sizeof raw);
        load(raw);
        return items;
    }
    std::size_t write(std::FILE* stream) {
        if constexpr (requires(Derived & d) { d.namesToFields(); }) {
            self().namesToFields();
        }
        unsigned char raw[Derived::Fields::size];
        store(raw);
        return writeItem(stream, raw, sizeof raw);
    }

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};

} // namespace wadlib
