#pragma once

// The WAD views of archives kept between runs: inflating a PK3 costs ten times reading its
// view, and commands are run again and again on one archive. A view is found by the archive's
// device, inode, size, modification and change times and the entry limit, so any change to
// the archive (or the limit) misses it. Only views without a failed entry are kept; the
// newest few, the rest removed.

#include "wadlib/catalog/WadReader.h"

#include <cstdint>
#include <string>

namespace wadkit {

class ViewCache {
public:
    // The cache for the archive at path under the entry limit: WADKIT_CACHE names its folder
    // ("off": none), else $XDG_CACHE_HOME/wadkit, else $HOME/.cache/wadkit.
    ViewCache(const std::string& path, std::uint64_t limit);

    // Opens the view kept for the archive; false when there is none.
    bool open(wadlib::catalog::WadReader& reader) const;
    // Keeps the view held in fd. A failure is told on standard error, and the command goes on.
    void keep(int fd) const;

private:
    std::string folder_; // empty: no cache
    std::string file_;
};

} // namespace wadkit
