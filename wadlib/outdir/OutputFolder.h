#pragma once

// The output folder: every file written to a fresh temporary beside its name, made durable
// and renamed into place in batches of files, so that what is held for them stays bounded;
// nothing that stands in the folder is followed.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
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
    // or discarded. Safe from several threads, each on its own files. Once a batch of files
    // has ended, end() places those begun before any still open (false when that fails).
    bool begin(std::size_t folder, std::string_view name, std::size_t& file);
    bool write(std::size_t file, std::span<const unsigned char> bytes);
    bool end(std::size_t file);
    void discard(std::size_t file);
    // begin, write and end at once.
    bool stage(std::size_t folder, std::string_view name, std::span<const unsigned char> bytes);

    // Makes every ended file durable, renames each over its name in the order begun (so the
    // last begun is placed last), then syncs the folders. Stops at the first failure, the
    // temporaries left then removed; the files of batches placed before stay, each whole.
    bool place();
    // The files ended before a batch is placed (at least one).
    void batch(std::size_t files) { batch_ = files < 1 ? 1 : files; }
    // A file removed just before the first file is placed: one (a report's index) that
    // would pass a folder half placed off as whole.
    void removeBeforePlacing(std::size_t folder, std::string_view name);
    // Keeps the name of every file placed, for removeOthers. Off unless asked: a folder of
    // many files would hold every name to its end.
    void keepPlacedNames() { keepNames_ = true; }
    // Removes every temporary not placed.
    void abandon();
    // Removes the files of `relative` whose names end in `extension` and that this run did
    // not place (keepPlacedNames() asked first): what an earlier run left. Links and files
    // only; false with the failure.
    bool removeOthers(std::string_view relative, std::string_view extension);
    // Removes a file of the folder (a link as itself); true when there was none.
    bool remove(std::size_t folder, std::string_view name);

    std::size_t placed() const { return placed_; }
    // The files begun and not yet placed or gone in a batch: what is held for them. However
    // many threads stage, at most two batches and one file per thread.
    std::size_t held() const;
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
        std::thread::id owner; // the thread that began it
    };
    struct Folder {
        std::string relative;
        int fd = -1;
    };

    Entry& entry(std::size_t file);
    bool fail(std::string path, int error);
    void removeTemp(Entry& e);
    // Marks e no longer open, and places a batch when enough have ended; under lock_,
    // advanceSettled counts the front entries no longer open.
    bool settle(Entry& e, State state);
    void advanceSettled();
    // Places the front entries up to `count`, dropping them; under placing_.
    bool placeFront(std::size_t count);
    bool syncFolders();
    void removeAll();

    std::string path_;
    std::vector<Folder> folders_;
    mutable std::mutex lock_;
    // One placer at a time; taken before lock_, never while holding it.
    std::mutex placing_;
    // Under lock_: a stager is placing a batch; room_ tells waiting stagers of entries
    // settled or placed.
    bool placingNow_ = false;
    std::condition_variable room_;
    // File id - base_ indexes entries_: placed entries leave from the front, and popping
    // the front keeps references to the others good.
    std::deque<Entry> entries_;
    std::size_t base_ = 0;
    // The front entries no longer open, ready to be placed.
    std::size_t settled_ = 0;
    std::size_t batch_ = 4096;
    bool keepNames_ = false;
    // Per folder id, sorted when read.
    std::vector<std::vector<std::string>> placedNames_;
    std::size_t removeFolder_ = 0;
    std::string removeName_;
    std::size_t nextTemp_ = 0;
    std::size_t placed_ = 0;
    std::string failedPath_;
    std::string reason_;
};

} // namespace wadlib::outdir
