#pragma once
// Writing a whole buffer to a file descriptor, across short writes and interrupted calls.

#include <cstdint>

namespace spectrograph::datafiles {

// False on any error (errno tells which); a write of nothing succeeds.
bool writeAll(int fd, const char* data, int64_t size);

}  // namespace spectrograph::datafiles
