#include "spectrograph/display/chart_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace spectrograph::display {
namespace {

// The pixels of a large canvas start on a huge-page boundary and ask for huge pages where the
// system gives them on request: a column painted down the rows touches one page per row
// otherwise, and each such page costs an address translation.
QImage canvasImage(const QSize& size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr size_t kHugePage = size_t(2) << 20;
    const size_t bytes =
        static_cast<size_t>(size.width()) * sizeof(QRgb) * static_cast<size_t>(size.height());
    void* data = nullptr;
    if (bytes >= kHugePage / 2 && posix_memalign(&data, kHugePage, bytes) == 0) {
        madvise(data, bytes, MADV_HUGEPAGE);
        return QImage(
            static_cast<uchar*>(data), size.width(), size.height(),
            static_cast<qsizetype>(size.width() * sizeof(QRgb)), QImage::Format_RGB32,
            [](void* pixels) { std::free(pixels); }, data);
    }
#endif
    return QImage(size, QImage::Format_RGB32);
}

}  // namespace

void ChartCanvas::resize(int columns, int rows, bool keepPixels) {
    m_columns = std::max(columns, 0);
    m_rows = std::max(rows, 0);
    const QSize size(std::max(m_columns, 1), std::max(m_rows, 1));
    if (m_image.size() != size ||
        m_image.format() != QImage::Format_RGB32) {  // same size: the storage is kept
        m_image = canvasImage(size);
        m_plain = false;
    }
    if (!keepPixels) {
        clear();
        return;
    }
    m_plain = false;
    m_bits = reinterpret_cast<QRgb*>(m_image.bits());
    m_stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    m_origin = 0;
}

void ChartCanvas::clear(QRgb colour) {
    // A canvas untouched since it was cleared to the same colour is left as it is (its pixels
    // shared with a copy are not: fill() detaches them).
    if (!(m_plain && colour == m_plainColour && m_image.isDetached()))
        m_image.fill(colour);
    m_plain = true;
    m_plainColour = colour;
    // fill() gives the canvas its own pixels when they were shared with a copy.
    m_bits = reinterpret_cast<QRgb*>(m_image.bits());
    m_stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    m_origin = 0;
}

QRgb ChartCanvas::pixel(int column, int row) const {
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return 0;
    const int physical = (m_origin + column) % m_columns;
    return m_bits[static_cast<qsizetype>(row) * m_stride + physical];
}

QImage ChartCanvas::linear(int origin) const {
    if (m_columns == 0 || origin == 0)
        return m_image.copy();
    QImage out(m_image.size(), m_image.format());
    const int bytesPerPixel = static_cast<int>(sizeof(QRgb));
    const int right = m_columns - origin;
    for (int r = 0; r < m_rows; ++r) {
        const uchar* src = m_image.constScanLine(r);
        uchar* dst = out.scanLine(r);
        std::memcpy(dst, src + origin * bytesPerPixel, static_cast<size_t>(right * bytesPerPixel));
        std::memcpy(dst + right * bytesPerPixel, src, static_cast<size_t>(origin * bytesPerPixel));
    }
    return out;
}

QImage& ChartCanvas::image() {
    m_plain = false;
    if (m_origin != 0) {
        m_image = linear(m_origin);
        m_bits = reinterpret_cast<QRgb*>(m_image.bits());
        m_origin = 0;
    }
    return m_image;
}

void ShownChart::clear() {
    m_canvas = nullptr;
    m_origin = 0;
    m_frozen = QImage();
}

void ShownChart::show(const ChartCanvas& canvas) {
    m_canvas = &canvas;
    m_origin = canvas.origin();
    m_frozen = QImage();
}

void ShownChart::freeze() {
    if (!m_canvas)
        return;
    m_frozen = m_canvas->linear(m_origin);
    m_canvas = nullptr;
}

QImage ShownChart::image() const {
    if (m_canvas)
        return m_canvas->linear(m_origin);
    return m_frozen;
}

}  // namespace spectrograph::display
