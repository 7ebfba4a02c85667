#pragma once

#include <cstdint>

namespace wadlib {

// The library's one-byte truth value: every test, comparison and lookup returns one.
class Bool {
public:
    Bool(int v = 0) : value(v != 0 ? 1 : 0) {}
    Bool(const Bool&) = default;

    operator int() const { return value; }

    Bool operator=(int v) {
        value = v != 0 ? 1 : 0;
        return *this;
    }
    Bool& operator=(const Bool&) = default;

private:
    std::uint8_t value;
};

static_assert(sizeof(Bool) == 1);

} // namespace wadlib
