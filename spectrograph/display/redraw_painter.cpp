#include "spectrograph/display/redraw_painter.h"

#include <algorithm>
#include <cfenv>
#include <functional>
#include <system_error>
#include <thread>

#include "spectrograph/state/session_log.h"
#include "spectrograph/state/sweep_geometry.h"

namespace spectrograph::display {

void RedrawPainter::logOverflow(int entry, int position, const char* marker, const QByteArray& record) {
    QString text = QStringLiteral("Overflow at ") + QString::number(entry) + QStringLiteral(" CH# ") +
                   QString::number(position) + QLatin1String(marker);
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
    for (qsizetype j = 0; j + 1 < record.size() && text.size() < kErrorTextLength; ++j)
        text += QString::number(b[j] * 256 + b[j + 1], 16).toUpper() + QStringLiteral(" - ");
    // The shared diagnostic text has a fixed length: cut, or padded with blanks.
    text = text.left(kErrorTextLength).leftJustified(kErrorTextLength, u' ');
    m_log.AddtoLog(text);
}

namespace {

// Columns mapped together before their pixels are written row by row.
constexpr int kRedrawBlockColumns = 32;
// Threads a redraw paints on at most.
constexpr size_t kRedrawThreads = 4;

// What a row mapper reads: the colours by palette index + 1 (0: leave the pixel), and either the
// colour per 16-bit value or the per-row correction and normalisation.
struct RowMapping {
    const QRgb* colours;
    const QRgb* lookup;
    const double* correction;
    const double* normalize;
    const ReceiverMapping* mapping;
    const MappingContext* context;
};

// Colours of rows first..last of one receiver into out[row * outStride]; the value of a row
// starts at byte stride * row + at of the record. Returns whether any of those values carries the receiver's
// overflow marker.
using RowMapper = bool (*)(const RowMapping& r, const std::uint8_t* b, int first, int last, int stride,
                           int at, QRgb* out, int outStride);

template <int Receiver>
bool mapRowsByLookup(const RowMapping& r, const std::uint8_t* b, int first, int last, int stride, int at,
                     QRgb* out, int outStride) {
    const std::uint8_t* p = b + static_cast<qsizetype>(stride) * first + at;
    bool overflow = false;
    for (int row = first; row <= last; ++row, p += stride) {
        overflow |= redrawOverflow(Receiver, p[0]);
        out[static_cast<qsizetype>(row) * outStride] = r.lookup[(p[0] << 8) | p[1]];
    }
    return overflow;
}

template <int Receiver, ColourMode Mode>
bool mapRowsByValue(const RowMapping& r, const std::uint8_t* b, int first, int last, int stride, int at,
                    QRgb* out, int outStride) {
    constexpr int kBatch = 128;
    std::int32_t raw[kBatch];
    std::int32_t index[kBatch];
    bool overflow = false;
    const std::uint8_t* p = b + static_cast<qsizetype>(stride) * first + at;
    for (int row = first; row <= last; row += kBatch) {
        const int count = std::min(kBatch, last + 1 - row);
        for (int k = 0; k < count; ++k, p += stride) {
            const bool over = redrawOverflow(Receiver, p[0]);
            overflow |= over;
            const std::int32_t hi = over ? 0 : p[0];
            raw[k] = (hi << 8) | p[1];
        }
#if defined(SPECTROGRAPH_WIDE_REDRAW)
        if (detail::wideRedrawAvailable())
            detail::redrawIndicesWide<Receiver, Mode>(raw, r.correction + row, r.normalize + row, count,
                                                      *r.mapping, *r.context, index);
        else
#endif
            detail::redrawIndices<Receiver, Mode>(raw, r.correction + row, r.normalize + row, count,
                                                  *r.mapping, *r.context, index);
        for (int k = 0; k < count; ++k)
            out[static_cast<qsizetype>(row + k) * outStride] = r.colours[index[k] + 1];
    }
    return overflow;
}

template <int Receiver>
RowMapper rowMapper(bool lookup, ColourMode mode) {
    if (lookup)
        return mapRowsByLookup<Receiver>;
    switch (mode) {
        case ColourMode::Multiply:
            return mapRowsByValue<Receiver, ColourMode::Multiply>;
        case ColourMode::NonLinear:
            return mapRowsByValue<Receiver, ColourMode::NonLinear>;
        case ColourMode::None:
            break;
    }
    return mapRowsByValue<Receiver, ColourMode::None>;
}

}  // namespace

namespace {

// Whether any value slot from slot `from` up to (not including) `to` carries an overflow marker:
// receiver 2's high byte from 128, receiver 1's high byte 255.
bool overflowInSlots(const QByteArray& record, bool two, qsizetype from, qsizetype to) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
    bool any = false;
    if (two) {
        for (qsizetype at = 4 * from; at + 4 <= record.size() && at < 4 * to; at += 4)
            any |= (b[at] >= 128) | (b[at + 2] == 255);
    } else {
        for (qsizetype at = 2 * from; at + 2 <= record.size() && at < 2 * to; at += 2)
            any |= b[at] == 255;
    }
    return any;
}

}  // namespace

void RedrawPainter::logOverflowLines(const state::SweepGeometry& geometry, int column,
                                     const QByteArray& record, bool two, int& overflowLines) {
    const int channels = geometry.NumChannels;
    const int step = two ? 4 : 2;
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
    const int lastDataByte = std::min(geometry.LastDataByte, static_cast<int>(record.size()) - 1);
    for (int i = 1; i <= lastDataByte && overflowLines < kOverflowLinesPerRedraw; i += step) {
        const int row = channels - 1 - i / step;
        if (row < 0)
            break;
        // Receiver 1: bytes 2r, 2r+1 (one receiver) or 4r+2, 4r+3 (two).
        const int hi1 = two ? 4 * row + 2 : 2 * row;
        if (hi1 + 1 >= record.size())
            continue;
        if (redrawOverflow(1, b[hi1])) {
            ++overflowLines;
            logOverflow(column, i, " t ", record);
        }
        if (two && redrawOverflow(2, b[4 * row]) && overflowLines < kOverflowLinesPerRedraw) {
            ++overflowLines;
            logOverflow(column, i, " b ", record);
        }
    }
}

namespace {

// One redraw's painting: what every block of columns reads, and the steps that paint a block.
// The blocks share only what they read, so they may be painted on several threads.
struct RedrawPass {
    const std::vector<RedrawColumn>& columns;
    const ChartCanvas& spec;
    const ChartCanvas& spec2;
    bool two;
    bool everyPixel;
    bool lookup;
    int channels;
    int rows;
    int lastDataByte;
    QRgb unchanged;
    int step;  // bytes per channel in a record
    int at1;   // receiver 1 sits after receiver 2 in a dual record
    int charts;
    RowMapping map1, map2;
    RowMapper mapper1, mapper2;
    const QRgb* lookup1;
    const QRgb* lookup2;
    QRgb* bases[2];  // each chart's pixels by row
    qsizetype lineStride[2];
    qsizetype chartBlock;     // a block holds the mapped colours row by row, one chart after the other
    std::uint8_t* overflows;  // whether each column's record carries an overflow marker anywhere

    bool onCanvas(int x) const { return x >= 0 && x < spec.columns() && (!two || x < spec2.columns()); }

    // The rows a record paints: those reached from its first data byte up to the last one
    // (bottom row first) whose bytes lie inside the record.
    void rowsOf(const QByteArray& record, int& first, int& last) const {
        const int size = static_cast<int>(record.size());
        const int lastByte = std::min(lastDataByte, size - 1);
        first = rows;
        last = -1;
        if (lastByte >= 1 && size - 2 - at1 >= 0) {
            first = std::max(0, channels - 1 - (lastByte - 1) / step);
            last = std::min(rows - 1, (size - 2 - at1) / step);
        }
    }

    // With one table per value and every record of the block whole and on the canvas side by
    // side, the pixels go straight from the records to the canvas rows.
    bool canPaintDirect(size_t begin, int count) const {
        if (!lookup)
            return false;
        for (int j = 0; j < count; ++j) {
            const RedrawColumn& col = columns[begin + static_cast<size_t>(j)];
            int first = 0, last = 0;
            rowsOf(*col.record, first, last);
            if (!(onCanvas(col.x) && first == 0 && last == rows - 1 &&
                  spec.physicalColumn(col.x) - spec.physicalColumn(columns[begin].x) == j))
                return false;
        }
        return true;
    }

    void paintDirect(size_t begin, int count) const {
        const std::uint8_t* bytes[kRedrawBlockColumns];
        for (int j = 0; j < count; ++j) {
            const QByteArray& record = *columns[begin + static_cast<size_t>(j)].record;
            overflows[begin + static_cast<size_t>(j)] = overflowInSlots(record, two, 0, record.size());
            bytes[j] = reinterpret_cast<const std::uint8_t*>(record.constData());
        }
        const int left = spec.physicalColumn(columns[begin].x);
        for (int chart = 0; chart < charts; ++chart) {
            const int at = chart == 0 ? at1 : 0;
            const QRgb* table = chart == 0 ? lookup1 : lookup2;
            for (int row = 0; row < rows; ++row) {
                QRgb* line = bases[chart] + row * lineStride[chart] + left;
                const qsizetype offset = static_cast<qsizetype>(step) * row + at;
                for (int j = 0; j < count; ++j) {
                    const std::uint8_t* p = bytes[j] + offset;
                    const QRgb colour = table[(p[0] << 8) | p[1]];
                    if (everyPixel || colour != 0)
                        line[j] = colour;
                }
            }
        }
    }

    void fillRows(QRgb* out, int from, int to) const {
        for (int row = from; row < to; ++row)
            out[static_cast<qsizetype>(row) * kRedrawBlockColumns] = unchanged;
    }

    // One column's colours into its place in the block; its overflow marker noted.
    void mapColumn(const QByteArray& record, std::uint8_t& overflow, QRgb* out1, QRgb* out2) const {
        const int size = static_cast<int>(record.size());
        int first = rows, last = -1;
        rowsOf(record, first, last);
        const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
        // The mapping looks at the overflow markers of the rows it maps; the slots outside
        // those rows are looked at here.
        if (first > last) {
            fillRows(out1, 0, rows);
            if (two)
                fillRows(out2, 0, rows);
            overflow = overflowInSlots(record, two, 0, size);
            return;
        }
        fillRows(out1, 0, first);
        fillRows(out1, last + 1, rows);
        bool any = mapper1(map1, b, first, last, step, at1, out1, kRedrawBlockColumns);
        if (two) {
            fillRows(out2, 0, first);
            fillRows(out2, last + 1, rows);
            any |= mapper2(map2, b, first, last, step, 0, out2, kRedrawBlockColumns);
        }
        overflow =
            any || overflowInSlots(record, two, 0, first) || overflowInSlots(record, two, last + 1, size);
    }

    // The block's mapped columns onto the canvas rows.
    void copyBlock(const QRgb* block, const int* physical, int shown) const {
        // The block's columns side by side on the canvas (no wrap at the origin between them).
        const bool run = physical[shown - 1] - physical[0] == shown - 1;
        for (int chart = 0; chart < charts; ++chart) {
            const QRgb* mapped = block + chart * chartBlock;
            for (int row = 0; row < rows; ++row, mapped += kRedrawBlockColumns) {
                QRgb* line = bases[chart] + row * lineStride[chart];
                if (everyPixel && run) {
                    std::copy(mapped, mapped + shown, line + physical[0]);
                } else if (everyPixel) {
                    for (int j = 0; j < shown; ++j)
                        line[physical[j]] = mapped[j];
                } else {
                    for (int j = 0; j < shown; ++j)
                        if (mapped[j] != 0)
                            line[physical[j]] = mapped[j];
                }
            }
        }
    }

    // Columns begin.. (up to a block's worth) into the canvases, with `block` as work space.
    void paintBlock(size_t begin, QRgb* block) const {
        const int count = static_cast<int>(std::min<size_t>(kRedrawBlockColumns, columns.size() - begin));
        if (canPaintDirect(begin, count)) {
            paintDirect(begin, count);
            return;
        }
        int physical[kRedrawBlockColumns];
        int shown = 0;  // columns of this block that lie on the canvas
        for (int j = 0; j < count; ++j) {
            const RedrawColumn& col = columns[begin + static_cast<size_t>(j)];
            std::uint8_t& overflow = overflows[begin + static_cast<size_t>(j)];
            if (!onCanvas(col.x)) {
                overflow = overflowInSlots(*col.record, two, 0, col.record->size());
                continue;
            }
            mapColumn(*col.record, overflow, block + shown, block + chartBlock + shown);
            physical[shown++] = spec.physicalColumn(col.x);
        }
        if (shown > 0)
            copyBlock(block, physical, shown);
    }
};

// Runs work(0 .. workers-1), each but the first on a thread of its own; whatever no thread
// could be had for runs here.
void onWorkers(size_t workers, const std::function<void(size_t)>& work) {
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        for (; started < workers; ++started)
            threads.emplace_back(work, started);
    } catch (const std::system_error&) {
        // No more threads to be had: this one paints the rest.
    }
    work(0);
    for (std::thread& t : threads)
        t.join();
    for (size_t worker = started; worker < workers; ++worker)
        work(worker);
}

}  // namespace

void RedrawPainter::paint(const std::vector<RedrawColumn>& columns, ChartCanvas& spec, ChartCanvas& spec2,
                          const state::SweepGeometry& geometry, const std::vector<QRgb>& palette, bool two,
                          bool everyPixel, const MappingContext& c, const ReceiverMapping& m1,
                          const ReceiverMapping& m2) {
    const int channels = geometry.NumChannels;
    const int rows = std::min(channels, std::min(spec.rows(), two ? spec2.rows() : channels));
    if (rows <= 0 || columns.empty())
        return;
    // The colour of a pixel whose value maps outside the table, or that no value reaches.
    const QRgb unchanged = everyPixel ? kChartBackground : 0;
    m_colours.assign(palette.size() + 1, unchanged);
    std::copy(palette.begin(), palette.end(), m_colours.begin() + 1);
    // Row r of the chart shows channel channels - 1 - r.
    m_rowInputs.resize(static_cast<size_t>(4 * rows));
    double* inputs = m_rowInputs.data();
    for (int row = 0; row < rows; ++row) {
        inputs[row] = detail::correctionOf(m1, channels - 1 - row);
        inputs[rows + row] = detail::normalizeOf(m1, row);
        inputs[2 * rows + row] = detail::correctionOf(m2, channels - 1 - row);
        inputs[3 * rows + row] = detail::normalizeOf(m2, row);
    }
    const bool lookup = m_lookupValid;
    const QRgb* lookup1 = lookup ? m_lookup1.data() : nullptr;
    const QRgb* lookup2 = lookup && two ? m_lookup2.data() : nullptr;
    m_overflow.assign(columns.size(), 0);
    const RedrawPass pass{
        columns,
        spec,
        spec2,
        two,
        everyPixel,
        lookup,
        channels,
        rows,
        geometry.LastDataByte,
        unchanged,
        two ? 4 : 2,
        two ? 2 : 0,
        two ? 2 : 1,
        RowMapping{m_colours.data(), lookup1, inputs, inputs + rows, &m1, &c},
        RowMapping{m_colours.data(), lookup2, inputs + 2 * rows, inputs + 3 * rows, &m2, &c},
        rowMapper<1>(lookup, c.mode),
        rowMapper<2>(lookup, c.mode),
        lookup1,
        lookup2,
        {spec.rowPixels(0), two ? spec2.rowPixels(0) : nullptr},
        {spec.rowStride(), spec2.rowStride()},
        static_cast<qsizetype>(kRedrawBlockColumns) * rows,
        m_overflow.data()};

    // The blocks in a few runs of neighbouring columns, each run on a thread of its own.
    const size_t blocks = (columns.size() + kRedrawBlockColumns - 1) / kRedrawBlockColumns;
    const size_t workers = std::min<size_t>(
        {blocks, kRedrawThreads, std::max<size_t>(1, std::thread::hardware_concurrency() / 2)});
    const size_t blockSize = static_cast<size_t>(pass.charts * pass.chartBlock);
    m_block.resize(workers * blockSize);
    onWorkers(workers, [&](size_t worker) {
        QRgb* block = m_block.data() + worker * blockSize;
        for (size_t k = blocks * worker / workers; k < blocks * (worker + 1) / workers; ++k)
            pass.paintBlock(k * kRedrawBlockColumns, block);
    });

    // The overflow diagnostics in column order.
    int overflowLines = 0;
    for (size_t j = 0; j < columns.size() && overflowLines < kOverflowLinesPerRedraw; ++j)
        if (m_overflow[j])
            logOverflowLines(geometry, columns[j].x, *columns[j].record, two, overflowLines);
}

void RedrawPainter::prepare(const std::vector<QRgb>& palette, const MappingContext& c,
                            const ReceiverMapping& m1, const ReceiverMapping& m2, bool two, QRgb unchanged) {
    auto rowFree = [](const ReceiverMapping& m) {
        if (m.correction)
            return false;
        for (int k = 0; k < m.normalizeCount; ++k)
            if (m.normalize[k] != 0)
                return false;
        return true;
    };
    m_lookupValid = rowFree(m1) && (!two || rowFree(m2));
    if (!m_lookupValid)
        return;
    m_colours.assign(palette.size() + 1, unchanged);
    std::copy(palette.begin(), palette.end(), m_colours.begin() + 1);
    // The tables of the last redraw serve again while every input to them is the same.
    const LookupKey key{c.mode,  c.adcRes,  c.paletteSize, c.paletteScale,    m1.offset,
                        m1.gain, m2.offset, m2.gain,       std::fegetround(), two};
    if (m_lookupMade && key == m_lookupKey && m_lookupColours == m_colours)
        return;
    m_lookupMade = true;
    m_lookupKey = key;
    m_lookupColours = m_colours;
    const QRgb* colours = m_colours.data();
    const RowMapping map1{colours, nullptr, nullptr, nullptr, &m1, &c};
    const RowMapping map2{colours, nullptr, nullptr, nullptr, &m2, &c};
    // One "row" per 16-bit value, without correction or normalisation.
    std::vector<std::uint8_t> values(2 * 65536);
    for (int v = 0; v < 65536; ++v) {
        values[static_cast<size_t>(2 * v)] = static_cast<std::uint8_t>(v >> 8);
        values[static_cast<size_t>(2 * v + 1)] = static_cast<std::uint8_t>(v & 0xFF);
    }
    const std::vector<double> zeros(65536, 0.0);
    RowMapping zero1 = map1, zero2 = map2;
    zero1.correction = zero1.normalize = zeros.data();
    zero2.correction = zero2.normalize = zeros.data();
    m_lookup1.resize(65536);
    m_lookup2.resize(two ? 65536 : 0);
    rowMapper<1>(false, c.mode)(zero1, values.data(), 0, 65535, 2, 0, m_lookup1.data(), 1);
    if (two)
        rowMapper<2>(false, c.mode)(zero2, values.data(), 0, 65535, 2, 0, m_lookup2.data(), 1);
}

}  // namespace spectrograph::display
