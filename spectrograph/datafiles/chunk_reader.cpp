/*
 * Both readers serve a requested byte range out of one buffered window and refill that window from
 * the requested position when the range is not wholly inside it. The window start is set to -1
 * before a refill, so a failed read cannot leave stale bytes for a later call to find.
 */
#include "spectrograph/datafiles/chunk_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace spectrograph::datafiles {

const char* RecordReader::at(int64_t pos, int n) {
    if (pos < 0 || n < 0 || pos > m_length - n)
        return nullptr;
    if (m_windowStart >= 0 && pos >= m_windowStart && pos + n <= m_windowStart + m_window.size())
        return m_window.constData() + (pos - m_windowStart);
    // The refill takes the window size, or n when that is larger, cut at the end of the file: with
    // 100 bytes left and n = 10, want is 100.
    const int64_t want = std::min<int64_t>(std::max<int64_t>(kWindowBytes, n), m_length - pos);
    m_window.resize(static_cast<qsizetype>(want));
    m_windowStart = -1;
    if (!m_device.seek(pos))
        return nullptr;
    int64_t got = 0;
    while (got < want) {
        const qint64 r = m_device.read(m_window.data() + got, want - got);
        if (r <= 0)
            break;
        got += r;
    }
    if (got < n)
        return nullptr;
    m_window.resize(static_cast<qsizetype>(got));
    m_windowStart = pos;
    return m_window.constData();
}

const char* PositionedReader::at(int64_t pos, int n) {
    if (pos < 0 || n < 0 || pos > m_length - n)
        return nullptr;
    if (m_windowStart >= 0 && pos >= m_windowStart && pos + n <= m_windowStart + m_windowBytes)
        return m_window.get() + (pos - m_windowStart);
    const int64_t want = std::min<int64_t>(std::max<int64_t>(m_capacity, n), m_length - pos);
    if (!m_window || want > m_capacity) {
        m_capacity = std::max(m_capacity, want);
        m_window = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(m_capacity));
    }
    m_windowStart = -1;
    int64_t got = 0;
    while (got < want) {
        const ssize_t r = ::pread(m_fd, m_window.get() + got, static_cast<size_t>(want - got), pos + got);
        // An interrupted read is repeated. End of file or another error ends the loop, and a short
        // window still serves when it covers n.
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += r;
    }
    if (got < n)
        return nullptr;
    m_windowBytes = got;
    m_windowStart = pos;
    return m_window.get();
}

}  // namespace spectrograph::datafiles
