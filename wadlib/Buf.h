#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace wadlib {

// The report of an overwritten guard byte, on standard output; execution goes on.
void reportBufOverrun(std::size_t elementSize, std::uint32_t count);

// A fixed-count heap array with a '%' guard byte after its last element. An overwritten
// guard is reported when the buffer is destroyed; an index out of range yields the
// instantiation's shared stand-by element instead of leaving the array.
//
// The count is 32-bit: the old machine's 65,535-byte block limit is not kept, so callers
// bound every count by the size of the data it describes.
template <typename T> class Buf {
public:
    explicit Buf(std::uint32_t n = 0) { allocate(n); }
    Buf(const Buf& other) { copyFrom(other); }
    Buf(Buf&& other) noexcept
        : storage(std::exchange(other.storage, nullptr)), n(std::exchange(other.n, 0)) {}

    Buf& operator=(const Buf& other) {
        if (this != &other) {
            release();
            copyFrom(other);
        }
        return *this;
    }
    Buf& operator=(Buf&& other) noexcept {
        if (this != &other) {
            release();
            storage = std::exchange(other.storage, nullptr);
            n = std::exchange(other.n, 0);
        }
        return *this;
    }

    virtual ~Buf() {
        if (storage == nullptr) {
            return;
        }
        if (reinterpret_cast<unsigned char*>(storage)[bytes()] != guardByte) {
            reportBufOverrun(sizeof(T), n);
        }
        release();
    }

    // Discards the old contents (and, unchecked, the old guard).
    void resize(std::uint32_t count) {
        release();
        allocate(count);
    }

    void fill(const T& v) {
        for (std::uint32_t i = 0; i < n; ++i) {
            storage[i] = v;
        }
    }

    T& operator[](std::uint32_t i) { return i < n ? storage[i] : dummy; }
    const T& operator[](std::uint32_t i) const { return i < n ? storage[i] : dummy; }

    T* data() { return storage; }
    const T* data() const { return storage; }
    std::uint32_t count() const { return n; }
    std::size_t bytes() const { return std::size_t{n} * sizeof(T); }

private:
    static constexpr unsigned char guardByte = '%';

    void allocate(std::uint32_t count) {
        n = count;
        storage = nullptr;
        if (count == 0) {
            return;
        }
        // Elements are value-initialised: a short read into them then shows zeros, never
        // uninitialised memory.
        auto* raw = static_cast<unsigned char*>(::operator new(bytes() + 1));
        storage = reinterpret_cast<T*>(raw);
        for (std::uint32_t i = 0; i < count; ++i) {
            new (&storage[i]) T();
        }
        raw[bytes()] = guardByte;
    }

    void copyFrom(const Buf& other) {
        allocate(other.n);
        for (std::uint32_t i = 0; i < n; ++i) {
            storage[i] = other.storage[i];
        }
    }

    void release() {
        if (storage != nullptr) {
            for (std::uint32_t i = 0; i < n; ++i) {
                storage[i].~T();
            }
            ::operator delete(storage);
            storage = nullptr;
        }
        n = 0;
    }

    T* storage = nullptr;
    std::uint32_t n = 0;
    static inline T dummy{};
};

} // namespace wadlib
