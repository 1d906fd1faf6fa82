#pragma once
// Positioned reads of whole sweep records from an open data file, served from one read-ahead
// window so that sequential and byte-by-byte resynchronising reads stay cheap on big files.

#include <QByteArray>
#include <QIODevice>

#include <cstdint>
#include <memory>

namespace spectrograph::datafiles {

class RecordReader {
public:
    static constexpr int64_t kWindowBytes = 4 * 1024 * 1024;

    RecordReader(QIODevice& device, int64_t fileLength) : m_device(device), m_length(fileLength) {}

    // The n bytes at pos (0-based), or nullptr when they do not lie wholly in the file or
    // cannot be read. The pointer stays valid until the next call.
    const char* at(int64_t pos, int n);
    int64_t length() const { return m_length; }

private:
    QIODevice& m_device;
    int64_t m_length;
    QByteArray m_window;
    int64_t m_windowStart = -1;
};

// The same reads from a file descriptor by positioned reads, which leave the descriptor's offset
// alone: several threads may each hold one on the same open file.
class PositionedReader {
public:
    PositionedReader(int fd, int64_t fileLength, int64_t windowBytes)
        : m_fd(fd), m_length(fileLength), m_capacity(windowBytes) {}

    const char* at(int64_t pos, int n);
    int64_t length() const { return m_length; }

private:
    int m_fd;
    int64_t m_length;
    int64_t m_capacity;
    std::unique_ptr<char[]> m_window;
    int64_t m_windowBytes = 0;
    int64_t m_windowStart = -1;
};

}  // namespace spectrograph::datafiles
