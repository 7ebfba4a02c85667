#pragma once

// One file placed whole over its name: written to a fresh temporary beside it, made durable,
// renamed over the name and the folder synced. What stands at the name (a file, a link) is
// replaced, never written through.

#include <cstdint>
#include <span>
#include <string>

namespace wadlib::writer {

class AtomicFile {
public:
    AtomicFile() = default;
    // Removes the temporary unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary beside target (O_EXCL, O_NOFOLLOW). False with the reason.
    bool open(const std::string& target);
    // Writes bytes at offset of the temporary, retrying short writes.
    bool writeAt(std::uint64_t offset, std::span<const unsigned char> bytes);
    // Syncs and closes the temporary, renames it over the target, syncs the folder. On any
    // failure the temporary is removed and false returned with the reason.
    bool commit();
    // Removes the temporary.
    void abandon();

    const std::string& target() const { return target_; }
    const std::string& reason() const { return reason_; }

private:
    bool fail(const std::string& what, int error);

    std::string target_;
    std::string folder_;
    std::string temp_;
    int fd_ = -1;
    std::string reason_;
};

} // namespace wadlib::writer
