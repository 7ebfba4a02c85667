#pragma once

// The output folder: every file written to a fresh temporary beside its name, the lot made
// durable at once, then renamed into place; nothing that stands in the folder is followed.

#include <cstddef>
#include <deque>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadlib::outdir {

class OutputFolder {
public:
    OutputFolder() = default;
    // Removes the temporaries not placed.
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Opens the folder at path, made with its parents when missing (unless not `make`). The
    // path is the user's: a link in it is followed, as named.
    bool open(const std::string& path, bool make = true);

    // The folder `relative` below it ("maps", "before/pictures"; "" for itself), made when
    // missing. A symbolic link in its place is replaced by a folder, never followed.
    bool folder(std::string_view relative, std::size_t& id);

    // A file of `folder` being written: begun as a temporary, then ended (kept for place())
    // or discarded. Safe from several threads, each on its own files.
    bool begin(std::size_t folder, std::string_view name, std::size_t& file);
    bool write(std::size_t file, std::span<const unsigned char> bytes);
    bool end(std::size_t file);
    void discard(std::size_t file);
    // begin, write and end at once.
    bool stage(std::size_t folder, std::string_view name, std::span<const unsigned char> bytes);

    // Makes every ended file durable, renames each over its name in the order begun (so the
    // last begun is placed last), then syncs the folders. Stops at the first failure, the
    // temporaries left then removed.
    bool place();
    // Removes every temporary not placed.
    void abandon();
    // Removes the files of `relative` whose names end in `extension` and that this run did
    // not place: what an earlier run left. Links and files only; false with the failure.
    bool removeOthers(std::string_view relative, std::string_view extension);
    // Removes a file of the folder (a link as itself); true when there was none.
    bool remove(std::size_t folder, std::string_view name);

    std::size_t placed() const { return placed_; }
    // The first failure: the path, as the user would name it, and the system's reason.
    const std::string& failedPath() const { return failedPath_; }
    const std::string& reason() const { return reason_; }
    // The path of name in folder as diagnostics show it.
    std::string pathOf(std::size_t folder, std::string_view name) const;

private:
    enum class State { Open, Ended, Placed, Gone };
    struct Entry {
        std::size_t folder;
        std::string name;
        std::string temp;
        int fd = -1;
        State state = State::Open;
    };
    struct Folder {
        std::string relative;
        int fd = -1;
    };

    Entry& entry(std::size_t file);
    bool fail(std::string path, int error);
    void removeTemp(Entry& e);

    std::string path_;
    std::vector<Folder> folders_;
    mutable std::mutex lock_;
    std::deque<Entry> entries_;
    std::size_t nextTemp_ = 0;
    std::size_t placed_ = 0;
    std::string failedPath_;
    std::string reason_;
};

} // namespace wadlib::outdir
