#pragma once
// The full redraw's painting: sweep records mapped to colours and written into the two
// waterfall canvases, block by block on a few threads, with the overflow lines logged in
// column order. It keeps its work space from one redraw to the next.

#include <QByteArray>
#include <QRgb>

#include <cstdint>
#include <vector>

#include "spectrograph/display/chart_canvas.h"
#include "spectrograph/display/colour_mapping.h"

namespace spectrograph::state {
class SessionLog;
struct SweepGeometry;
}  // namespace spectrograph::state

namespace spectrograph::display {

// A sweep record to paint at chart column x.
struct RedrawColumn {
    int x;
    const QByteArray* record;
};

class RedrawPainter {
public:
    static constexpr int kOverflowLinesPerRedraw = 100;
    static constexpr int kErrorTextLength = 1024;

    explicit RedrawPainter(state::SessionLog& log) : m_log(log) {}

    // Before paint: when no row has its own correction or normalisation, the colour of every
    // 16-bit value is made once (and kept while its inputs stay the same).
    void prepare(const std::vector<QRgb>& palette, const MappingContext& c, const ReceiverMapping& m1,
                 const ReceiverMapping& m2, bool two, QRgb unchanged);
    // everyPixel: the columns cover both canvases, whose every pixel is written (background
    // where a value maps outside the table); else such pixels are left as they are.
    void paint(const std::vector<RedrawColumn>& columns, ChartCanvas& spec, ChartCanvas& spec2,
               const state::SweepGeometry& geometry, const std::vector<QRgb>& palette, bool two,
               bool everyPixel, const MappingContext& c, const ReceiverMapping& m1,
               const ReceiverMapping& m2);

private:
    // The lines of a record known to carry an overflow marker.
    void logOverflowLines(const state::SweepGeometry& geometry, int column, const QByteArray& record,
                          bool two, int& overflowLines);
    void logOverflow(int entry, int position, const char* marker, const QByteArray& record);

    state::SessionLog& m_log;
    // The colour of every 16-bit value when no row has its own correction or normalisation, the
    // palette shifted by one (entry 0: pixel left unchanged), per-row inputs and a block of
    // mapped columns.
    bool m_lookupValid = false;
    struct LookupKey {
        ColourMode mode;
        int adcRes, paletteSize;
        double paletteScale, offset1;
        float gain1;
        double offset2;
        float gain2;
        int rounding;  // of the floating-point unit: the arithmetic follows it
        bool two;
        bool operator==(const LookupKey&) const = default;
    };
    bool m_lookupMade = false;  // the tables below were made for the key and colours
    LookupKey m_lookupKey{};
    std::vector<QRgb> m_lookupColours;
    std::vector<QRgb> m_lookup1, m_lookup2;
    std::vector<QRgb> m_colours;
    std::vector<double> m_rowInputs;
    std::vector<QRgb> m_block;  // a block of mapped columns for each painting thread
    std::vector<std::uint8_t> m_overflow;
};

}  // namespace spectrograph::display
