// The screen buffer: the sweep record of every chart column, in store order since the last reset,
// and the scrolls of the live charts.
#include "spectrograph/display/waterfall.h"

#include <algorithm>

namespace spectrograph::display {

int Waterfall::nextColumn(int column) const {
    const int next = column + 1;
    return next > m_d.ChartWidth - 1 || next >= kScreenBufferEntries ? 0 : next;
}

void Waterfall::ClearScreenBuffer() {
    QByteArray null(m_run.geometry.SweepUBound + 1, '\0');
    null[m_run.geometry.SyncPos] = static_cast<char>(0xFE);
    null[m_run.geometry.SweepUBound] = static_cast<char>(0xFE);
    for (QByteArray& entry : m_screenBuffer)
        entry = null;
    m_lastStored = kNoStore;
    m_seqCount = 0;
}

void Waterfall::fillScreenBuffer(const QVector<QByteArray>& columns) {
    ClearScreenBuffer();
    m_d.LastColumn = -1;
    for (const QByteArray& column : columns)
        storeInScreenBuffer(column);
}

void Waterfall::clearChartPictures() {
    SetUpCharts();
    ClearScreenBuffer();
    m_d.LastColumn = -1;
}

int Waterfall::storeInScreenBuffer(const QByteArray& record) {
    if (m_d.LastColumn != m_lastStored) {  // LastColumn was reset: a new run or a new view
        m_seqFirst = nextColumn(m_d.LastColumn);
        m_seqCount = 0;
    }
    m_d.LastColumn = nextColumn(m_d.LastColumn);
    m_screenBuffer[static_cast<size_t>(m_d.LastColumn)] = record;
    m_lastStored = m_d.LastColumn;
    ++m_seqCount;
    return m_d.LastColumn;
}

const QByteArray& Waterfall::screenBufferEntry(int index) const {
    return m_screenBuffer.at(static_cast<size_t>(std::clamp(index, 0, kScreenBufferEntries - 1)));
}

int Waterfall::entryForColumn(int column) const {
    const int width = std::clamp(m_d.ChartWidth, 1, kScreenBufferEntries);
    if (column < 0 || column >= width || m_seqCount <= 0)
        return -1;
    std::int64_t i = 0;  // position in store order since the reset
    if (m_seqCount >= width)
        i = m_seqCount - width + column;
    else if (m_d.LeftSweep < 0)  // a run that has not filled the chart: newest at the right edge
        i = column - (width - m_seqCount);
    else
        i = column;
    if (i < 0 || i >= m_seqCount)
        return -1;
    return static_cast<int>((m_seqFirst + i) % width);
}

void Waterfall::ScrollSpec() {
    m_d.ChartWidth = m_picSpec.columns();
    m_picSpec.scrollLeft();
}
void Waterfall::ScrollSpec2() {
    m_picSpec2.scrollLeft();
}
void Waterfall::ScrollAvgTop() {
    m_picAvgTop.scrollLeft();
}
void Waterfall::ScrollAvgBottom() {
    m_picAvgBottom.scrollLeft();
}

}  // namespace spectrograph::display
