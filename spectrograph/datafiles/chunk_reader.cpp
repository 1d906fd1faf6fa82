#include "spectrograph/datafiles/chunk_reader.h"

#include <algorithm>

namespace spectrograph::datafiles {

const char* RecordReader::at(int64_t pos, int n) {
    if (pos < 0 || n < 0 || pos > m_length - n)
        return nullptr;
    if (m_windowStart >= 0 && pos >= m_windowStart && pos + n <= m_windowStart + m_window.size())
        return m_window.constData() + (pos - m_windowStart);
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

}  // namespace spectrograph::datafiles
