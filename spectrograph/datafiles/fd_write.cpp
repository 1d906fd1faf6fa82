/*
 * Writes a whole buffer to a descriptor, repeating the call because one write may take only part
 * of it.
 */
#include "spectrograph/datafiles/fd_write.h"

#include <unistd.h>

#include <cerrno>

namespace spectrograph::datafiles {

bool writeAll(int fd, const char* data, int64_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop might never end.
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

}  // namespace spectrograph::datafiles
