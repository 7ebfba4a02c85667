#pragma once

// One file placed whole under its name: written to a fresh temporary beside it, made durable,
// renamed to the name and the folder synced. What stands at the name (a file, a link) is
// replaced, never written through, or, when asked, kept: then the new file is not placed.

#include <cstdint>
#include <span>
#include <string>

namespace wadlib::writer {

class AtomicFile {
public:
    enum class Placement {
        replace,      // over whatever stands at the name
        keepExisting, // only where no file has the name, not even one that appeared meanwhile
    };

    AtomicFile() = default;
    // Removes the temporary unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary beside target (O_EXCL, O_NOFOLLOW). False with the reason.
    bool open(const std::string& target);
    // Writes bytes at offset of the temporary, retrying short writes.
    bool writeAt(std::uint64_t offset, std::span<const unsigned char> bytes);
    // Syncs and closes the temporary, renames it to the target, syncs the folder. On any
    // failure the temporary is removed and false returned with the reason.
    bool commit(Placement placement = Placement::replace);
    // Removes the temporary.
    void abandon();

    // Removes the temporaries that placements of target left when their process died.
    static void removeStale(const std::string& target);

    const std::string& target() const { return target_; }
    const std::string& folder() const { return folder_; }
    const std::string& reason() const { return reason_; }
    // The errno of the failure; EEXIST when keepExisting found a file at the name.
    int error() const { return error_; }
    // Whether the file stands whole at its name: true after a failed folder sync too, when
    // only the name's durability is in doubt.
    bool placed() const { return placed_; }

private:
    bool fail(const std::string& what, int error);

    std::string target_;
    std::string folder_;
    std::string temp_;
    int fd_ = -1;
    std::string reason_;
    int error_ = 0;
    bool placed_ = false;
};

} // namespace wadlib::writer
