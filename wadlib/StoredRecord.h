#pragma once

#include "wadlib/StreamIO.h"

#include <cstddef>
#include <cstdio>

namespace wadlib::stored {

// The record-class operations of an on-disk record, all from Record::Fields (a
// RecordBinding). A record whose name fields are mirrored in Strings defines
// namesFromFields(), which load calls last, and namesToFields(), which write calls first.
// Free templates, not a base class: the records stay plain classes.

template <typename Record> void load(Record& r, const unsigned char* raw) {
    Record::Fields::load(r, raw);
    if constexpr (requires { r.namesFromFields(); }) {
        r.namesFromFields();
    }
}

// One block read or write at the stream's position; returns 1 or 0, never prints or exits.
// A short read leaves zeros where bytes were missing.
template <typename Record> std::size_t read(Record& r, std::FILE* stream) {
    unsigned char raw[Record::Fields::size];
    std::size_t items = readItem(stream, raw, sizeof raw);
    load(r, raw);
    return items;
}

template <typename Record> std::size_t write(Record& r, std::FILE* stream) {
    if constexpr (requires { r.namesToFields(); }) {
        r.namesToFields();
    }
    unsigned char raw[Record::Fields::size];
    Record::Fields::store(r, raw);
    return writeItem(stream, raw, sizeof raw);
}

} // namespace wadlib::stored

// Declares, inside a record class, size, load, store, read and write over its Fields.
#define WADLIB_STORED_RECORD_OPERATIONS                                                            \
    std::size_t size() const {                                                                     \
        return Fields::size;                                                                       \
    }                                                                                              \
    void load(const unsigned char* raw) {                                                          \
        ::wadlib::stored::load(*this, raw);                                                        \
    }                                                                                              \
    void store(unsigned char* raw) const {                                                         \
        Fields::store(*this, raw);                                                                 \
    }                                                                                              \
    std::size_t read(std::FILE* stream) {                                                          \
        return ::wadlib::stored::read(*this, stream);                                              \
    }                                                                                              \
    std::size_t write(std::FILE* stream) {                                                         \
        return ::wadlib::stored::write(*this, stream);                                             \
    }
