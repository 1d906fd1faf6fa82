#pragma once
// A hidden chart canvas: a pixel grid of columns x rows whose one-column scroll to the left
// only moves a circular origin, so a live sweep costs one column of pixel writes.
// ShownChart is a visible chart: what a canvas held when it was last copied onto it.

#include <QImage>
#include <QRgb>

namespace spectrograph::display {

inline constexpr QRgb kChartBackground = 0xFF000000u;

class ChartCanvas {
public:
    // keepPixels: the storage is not cleared (for a painter about to write every pixel).
    void resize(int columns, int rows, bool keepPixels = false);
    void clear(QRgb colour = kChartBackground);

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int origin() const { return m_origin; }

    // Column x counted from the left edge of the picture as shown.
    void setPixel(int column, int row, QRgb colour) {
        if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
            return;
        int physical = m_origin + column;
        if (physical >= m_columns)
            physical -= m_columns;
        m_plain = false;
        m_bits[static_cast<qsizetype>(row) * m_stride + physical] = colour;
    }
    QRgb pixel(int column, int row) const;

    // For painters that fill many pixels: the storage column of shown column x (0 <= x < columns)
    // and the first pixel of a row (0 <= row < rows).
    int physicalColumn(int column) const {
        const int physical = m_origin + column;
        return physical >= m_columns ? physical - m_columns : physical;
    }
    // Pixels from one row to the next.
    qsizetype rowStride() const { return m_stride; }
    QRgb* rowPixels(int row) {
        m_plain = false;
        return m_bits + static_cast<qsizetype>(row) * m_stride;
    }
    // Shown column x from row 0 down to rowCount - 1 (within the canvas): indexOfRow(row) gives
    // each row's palette entry, or -1 to leave that pixel as it is.
    template <class IndexOfRow>
    void paintColumn(int column, int rowCount, const QRgb* palette, IndexOfRow indexOfRow) {
        if (column < 0 || column >= m_columns)
            return;
        const int rows = rowCount < m_rows ? rowCount : m_rows;
        m_plain = false;
        QRgb* pixel = m_bits + physicalColumn(column);
        for (int row = 0; row < rows; ++row, pixel += m_stride) {
            const int i = indexOfRow(row);
            if (i >= 0)
                *pixel = palette[i];
        }
    }

    // Asks for the memory of shown column x's pixels ahead of painting it, so the misses of a
    // column written down the rows overlap the work before the painting.
    void prefetchColumn(int column, int rowCount) const {
        if (column < 0 || column >= m_columns)
            return;
        const int rows = rowCount < m_rows ? rowCount : m_rows;
        const QRgb* pixel = m_bits + physicalColumn(column);
        for (int row = 0; row < rows; ++row, pixel += m_stride)
            __builtin_prefetch(pixel, 1);
    }

    // Everything moves one column to the left; the rightmost column is the one to paint next.
    void scrollLeft() {
        if (m_columns > 0 && ++m_origin >= m_columns)
            m_origin = 0;
    }

    // The picture with column 0 at the left edge, as seen from the given origin.
    QImage linear(int origin) const;
    QImage linear() const { return linear(m_origin); }
    // Raw storage (for painting into a widget without a copy).
    const QImage& storage() const { return m_image; }
    // Direct access for painters that draw lines (scope views, grids); resets the origin.
    QImage& image();

private:
    QImage m_image;
    QRgb* m_bits = nullptr;
    qsizetype m_stride = 0;
    int m_columns = 0;
    int m_rows = 0;
    int m_origin = 0;
    // Every pixel is m_plainColour: nothing was drawn since the last clear.
    bool m_plain = false;
    QRgb m_plainColour = 0;
};

class ShownChart {
public:
    void clear();
    // Shows the canvas as it stands now (a block copy in effect, without copying pixels).
    void show(const ChartCanvas& canvas);
    // Keeps what is shown even when its canvas changes later.
    void freeze();
    bool shows(const ChartCanvas& canvas) const { return m_canvas == &canvas; }
    QImage image() const;
    // For painting: the canvas storage and the origin to split it at (null when frozen/empty).
    const ChartCanvas* canvas() const { return m_canvas; }
    int origin() const { return m_origin; }
    const QImage& frozen() const { return m_frozen; }

private:
    const ChartCanvas* m_canvas = nullptr;
    int m_origin = 0;
    QImage m_frozen;
};

}  // namespace spectrograph::display
