// Whether a file starts as a ZIP does: what every build tells an archive by, with libzip or
// without.
#include "wadlib/archive/Archive.h"

#include <fcntl.h>
#include <unistd.h>

namespace wadlib::archive {

bool looksLikeZip(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    unsigned char head[4] = {};
    const ssize_t n = ::pread(fd, head, sizeof head, 0);
    ::close(fd);
    return n == 4 && head[0] == 'P' && head[1] == 'K' &&
           ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

} // namespace wadlib::archive
