/*
 * Turns mouse events on the two charts into read-outs, view changes, finished slopes and regions,
 * tuning and normalisation values. A press writes its sweep and position into the shared click
 * state, a move stretches the rubber band while a chart is armed, and the completing press goes to
 * complete(), which reads back what the press has just stored. A release is offered to dragView
 * first, and what that declines goes on to the averages or to tuning. Drawing lands in the image
 * of the canvas shown, through pixelOf, which leads from chart coordinates back to pixels.
 */
#include "spectrograph/display/chart_pointer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/date_value.h"
#include "common/format_kelvin.h"
#include "common/number_text.h"
#include "spectrograph/display/colour_settings.h"
#include "spectrograph/display/colour_table.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/channel_grid.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::display {

namespace {

constexpr ControlId kLBLXY = ControlId::LBLXY;
constexpr ControlId kLBLSweeps = ControlId::LBLSweeps;
constexpr QRgb kWhite = 0xFFFFFFFFu;

QString mhzText(double hz, const char16_t* pattern) {
    return common::formatNumber(hz / 1e6, pattern);
}

QRgb colourFromSetting(const QString& text, QRgb fallback) {
    const auto value = common::parseNumber(text.trimmed());
    // Unreadable text, a negative number or one above 24 bits gives the fallback. The range is
    // tested before the cast because converting an out-of-range double to an unsigned integer is
    // undefined.
    if (!value || *value < 0 || *value > 0xFFFFFF)
        return fallback;
    return rgbFromColourNumber(static_cast<std::uint32_t>(*value));
}

}  // namespace

// Finds the byte offset from the channel's place counted down from the top row. With 200 channels,
// channel 0 is position 199: offset 398 for one receiver, 798 for receiver 1 of two and 796 for
// receiver 2.
std::optional<int> rawValueOf(const QByteArray& record, int channel, int numChannels, bool dual,
                              int receiver) {
    if (channel < 0 || channel >= numChannels)
        return std::nullopt;
    // Record order runs from HiF: position 0 is the top row.
    const int position = numChannels - 1 - channel;
    // Two receivers: each channel a group of four bytes, receiver 2's value first.
    const qsizetype at = dual ? 4 * position + (receiver == 1 ? 2 : 0) : 2 * position;
    // The last two bytes of a record are not taken as a channel value, so 200 channels of one
    // receiver need 402 bytes. The sizes are signed, so an empty record compares against -2 and
    // also ends here.
    if (at + 1 >= record.size() - 2)
        return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(record.constData());
    // High byte first: 0x0A 0x8C gives 10 * 256 + 140 = 2700. The unsigned pointer keeps bytes
    // above 127 from counting as negative.
    return b[at] * 256 + b[at + 1];
}

QString durationText(double dateValue) {
    // floor, not truncation, keeps the fraction between 0 and 1 for dates before day zero too.
    const double fraction = dateValue - std::floor(dateValue);
    // Rounding to whole milliseconds comes before the split, so a carry reaches the minutes:
    // 59.9996 s becomes 60000 ms and reads 00:01:00.000. A fraction that rounds up to a full day
    // wraps to 00:00:00.000 through the remainder.
    const auto ms = static_cast<std::int64_t>(std::llround(fraction * 86400000.0)) % 86400000;
    const auto hours = ms / 3600000;
    const auto minutes = (ms / 60000) % 60;
    const double seconds = static_cast<double>(ms % 60000) / 1000.0;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(common::formatNumber(seconds, u"00.000"));
}

ChartPointer::ChartPointer(Waterfall& waterfall, state::ShellOptions& options,
                           ChartPointerNeighbours& neighbours, ChartAnnotationCommands& annotations,
                           const state::CalibrationTables& temperature, const state::ClientLink& clients,
                           const state::ServerLink& server, state::IcomRadio& icom,
                           state::Messenger& messenger)
    : m_w(waterfall),
      m_options(options),
      m_n(neighbours),
      m_annotations(annotations),
      m_temperature(temperature),
      m_clients(clients),
      m_server(server),
      m_icom(icom),
      m_messenger(messenger) {}

state::ClickState& ChartPointer::click() {
    return m_w.state().Click;
}

QRgb ChartPointer::slopeLabelColor() const {
    return colourFromSetting(m_options.SlopeLabelColor, kWhite);
}

QRgb ChartPointer::annotationColor() const {
    return colourFromSetting(m_options.AnnotationColor, kWhite);
}

bool ChartPointer::dual() const {
    const state::RunState& run = m_w.run();
    return run.liveTwoReceivers();
}

QPointF ChartPointer::chartPoint(int chart, double px, double py) const {
    const state::RunState& run = m_w.run();
    if (chart == 1 && m_w.state().ScopeView) {
        const ChartCanvas& scope = m_w.picScopeDraw1();
        // A canvas without columns or rows counts as one pixel, which keeps the divisions below
        // defined.
        const double w = scope.columns() > 0 ? scope.columns() : 1;
        const double h = scope.rows() > 0 ? scope.rows() : 1;
        // The left edge is LowF and the right edge HiF, the top edge ADCres and the bottom edge 0.
        // Between 20 and 30 MHz, a point halfway across reads 25 MHz.
        return {run.LowF + px / w * (run.HiF - run.LowF), run.ADCres * (1.0 - py / h)};
    }
    // The chart shows one column per pixel from its left edge and one row per value.
    return {px, state::ChannelGrid::of(run).frequencyOfRow(py)};
}

void ChartPointer::MouseMove(int chart, double x, double y) {
    ControlModel& ui = m_w.controls();
    if (chart == 0) {
        if (m_w.state().NoDisplay) {
            ui.setCaption(kLBLXY, QStringLiteral("DISPLAY OFF"));
            return;
        }
        ui.setCaption(kLBLXY, mhzText(y, u"###.000") + QStringLiteral(" MHz"));
        band(0, x, y);
        // The sweep and raw value are looked up only on a chart with data and no scan running;
        // otherwise the frequency caption is the whole read-out.
        if (m_w.state().ChartHasData && !m_w.run().Scanning)
            readOut(0, x, y);
        return;
    }
    band(1, x, y);
    if (m_w.state().NoDisplay) {
        ui.setCaption(kLBLXY, QStringLiteral("DISPLAY OFF"));
        return;
    }
    // In scope view x is a frequency and y a value. readOut takes x for a column and y for a
    // frequency, so this branch has to return before it.
    if (m_w.state().ScopeView) {
        ui.setCaption(kLBLXY, mhzText(x, u"#00.000") + QStringLiteral(" MHz  ADC = ") +
                                  QString::number(static_cast<long long>(std::trunc(y))));
        return;
    }
    ui.setCaption(kLBLXY, mhzText(y, u"#00.000") + QStringLiteral(" MHz"));
    // The average display of one receiver has no sweep behind its columns.
    if (m_w.state().ChartHasData && dual())
        readOut(1, x, y);
}

void ChartPointer::readOut(int chart, double x, double y) {
    state::DisplayState& d = m_w.state();
    const state::RunState& run = m_w.run();
    ControlModel& ui = m_w.controls();
    // Column to sweep: with 2 sweeps per column and the view starting at sweep 500, column 100 is
    // sweep 700. MouseDown and dragView use the same formula, so the read-out and the picked span
    // agree.
    const double s = x * d.SweepsPerColumn + d.LeftSweep;
    ui.setCaption(kLBLSweeps, common::strText(s));
    const double t = m_w.GetSweepTime(static_cast<std::int32_t>(common::roundHalfEven(s)));
    const QString timeText =
        d.ShowMilliseconds ? durationText(t) : common::formatDate(common::DateValue{t}, u"hh:nn:ss");
    // At or left of the bottom chart's edge the sweep caption is updated, but the status line
    // keeps its former text.
    if (chart == 1 && x <= 0)
        return;
    std::optional<int> value;
    const int column = static_cast<int>(common::roundHalfEven(x));
    const int entry = m_w.entryForColumn(column);
    const std::optional<int> channel = state::ChannelGrid::of(run).channelAt(y);
    // A negative entry means that no buffered sweep lies behind the column, and a frequency
    // outside the channel grid gives no channel. In both cases value stays empty and the line
    // below ends after "Raw Value = ".
    if (entry >= 0 && channel)
        value = rawValueOf(m_w.screenBufferEntry(entry), *channel, run.geometry.NumChannels, run.DualSpecFile,
                           chart == 0 ? 1 : 2);
    QString line =
        mhzText(y, u"###.000") + QStringLiteral(" MHz  ") + timeText + QStringLiteral("  Raw Value = ");
    if (value) {
        line += QString::number(*value);
        double kelvin = m_temperature.GetTempKelvin(y, *value);
        // A temperature that is zero or negative is left out of the line, so the raw value then
        // stands alone.
        if (kelvin > 0)
            line += QStringLiteral("  Temperature: ") + common::FormatKelvin(kelvin);
    }
    m_w.log().setStatusText(line);
}

std::optional<ChartPopup> ChartPointer::MouseDown(int chart, Button button, bool, double x, double y) {
    state::ClickState& c = click();
    state::DisplayState& d = m_w.state();
    const state::RunState& run = m_w.run();
    // The sweep and the position are stored before anything is decided, because complete() takes
    // the second point of a slope or region from the click state and not from arguments.
    c.MouseSweep = static_cast<std::int32_t>(common::roundHalfEven(x * d.SweepsPerColumn + d.LeftSweep));
    const bool top = chart == 0;
    (top ? c.TopMouseX : c.BottomMouseX) = static_cast<float>(x);
    (top ? c.TopMouseY : c.BottomMouseY) = y;
    // Drags and the pop-up menu need a chart that stands still. During a scan or in scope view a
    // press can still complete an armed selection.
    const bool idleChart = d.ChartHasData && !run.Scanning && !d.ScopeView;
    const bool armed = top ? c.SlopeArmedTop : c.SlopeArmedBottom;
    std::optional<ChartPopup> popup;
    // Records which chart the menu belongs to as well as building its entries, so it is called
    // only when the menu is really to be opened.
    auto popupHere = [&] {
        c.PopupChart = chart;
        ChartPopup p;
        p.exportThisFreqVisible = m_n.fileLoaded() && d.ChartHasData;
        // Offered wherever the command takes the column: ten sweeps need five columns each side.
        p.normalize10Visible = x > 5 && x < d.ChartWidth - 6;
        p.tuneIcomVisible = !top;
        return p;
    };
    // A pending selection comes first and takes the press of whichever button; only without one
    // does left begin a drag or right open the menu. The drag's start is kept as a time, which
    // dragView recognises by its being above zero.
    if (top) {
        if (armed || c.AnnotatingRegion)
            complete(0);
        else if (button == Button::Left && idleChart)
            c.TopDragStart = m_w.GetSweepTime(c.MouseSweep);
        else if (button == Button::Right && idleChart)
            popup = popupHere();
        return popup;
    }
    if (armed || c.AnnotatingRegion)
        complete(1);
    else if (button == Button::Left && idleChart)
        c.BottomDragStart = m_w.GetSweepTime(c.MouseSweep);
    // The bottom chart offers the menu for two-receiver files only, and drag selection there has
    // the same condition in dragView.
    if (button == Button::Right && idleChart && run.DualSpecFile)
        popup = popupHere();
    return popup;
}

void ChartPointer::complete(int chart) {
    state::ClickState& c = click();
    // While JISwaiting is set the press is ignored and the armed and region flags stay as they
    // are, so the selection is still pending afterwards.
    if (c.JISwaiting)
        return;
    const bool top = chart == 0;
    const state::RunState& run = m_w.run();
    (top ? c.SlopeArmedTop : c.SlopeArmedBottom) = false;
    const double t2 = m_w.GetSweepTime(c.MouseSweep);
    (top ? c.TopSlopeT2 : c.BottomSlopeT2) = t2;
    CompletedSelection s;
    s.chart = chart;
    s.region = c.AnnotatingRegion;
    s.t1 = top ? c.TopSlopeT1 : c.BottomSlopeT1;
    s.f1 = top ? c.TopSlopeF1 : c.BottomSlopeF1;
    s.t2 = t2;
    s.f2 = top ? c.TopMouseY : c.BottomMouseY;
    const QPointF press(top ? c.TopMouseX : c.BottomMouseX, s.f2);
    const QRgb textColour = top ? annotationColor() : kWhite;
    // A slope is kHz over seconds, with date values turned from days into seconds by 86400. From
    // 20.0 to 20.5 MHz in 5 s gives 500 / 5.0001, shown below as 100 kHz/sec. The first cross is
    // drawn in the mode the chart is still in; the one near the end is drawn in Copy mode.
    if (!s.region) {
        drawCross(chart, press, textColour);
        // The 0.0001 s keeps two points of one sweep from dividing by zero.
        s.slopeKHzPerSecond = ((s.f2 - s.f1) / 1000.0) / ((s.t2 - s.t1) * 86400.0 + 0.0001);
    }
    // RegionY2 above zero tells that band() has followed the pointer since the first point. A
    // top-chart region without such a move is marked as not to be recorded, while slopes and
    // bottom-chart regions are always marked for recording.
    const bool moved = c.RegionY2 > 0;
    s.record = !s.region || !top || moved;
    // A slope finished while the program is quitting is not passed on. An empty label does no harm
    // later, as drawText skips empty text.
    const QString label = (s.region || !run.Quitting) ? m_annotations.selectionCompleted(s) : QString();
    if (s.region && moved) {
        const auto& palette = m_w.state().Palette;
        // The outline takes palette entry 4095, so a table of fewer than 4096 colours falls back
        // to the annotation colour instead of reading past its end.
        const QRgb edge = palette.size() > 4095 ? rgbFromColourNumber(palette[4095]) : annotationColor();
        // Copy mode makes the outline stay; in an inverting mode, drawing it over the band's last
        // rectangle would remove it.
        setDrawMode(chart, DrawMode::Copy);
        drawRectangle(chart, QPointF(c.RegionX1, c.RegionY1), QPointF(c.RegionX2, c.RegionY2), edge);
    }
    setDrawMode(chart, DrawMode::Copy);
    // A twentieth of the band in Hz, subtracted from the first point's frequency, puts the text
    // lower on the chart: 20 rows on a chart of 400 rows. The 10 is in columns.
    const double d = (run.HiF - run.LowF) / 20.0;
    const QPointF textAt(c.RegionX1 + 10, c.RegionY1 - d);
    if (s.region) {
        drawText(chart, textAt, label, slopeLabelColor(), true);
    } else {
        const QString text = common::formatNumber(s.slopeKHzPerSecond, u"0") + QStringLiteral(" kHz/sec");
        drawText(chart, textAt, text, slopeLabelColor(), true);
        m_w.log().setStatusText(QStringLiteral("Last Estimated Slope: ") + text);
        drawCross(chart, press, slopeLabelColor());
    }
    c.AnnotatingRegion = false;
    (top ? c.SlopeArmedTop : c.SlopeArmedBottom) = false;
    c.JISwaiting = false;
    // The band counts as gone, so the next region does not try to erase an outline that belongs to
    // this one.
    m_bandShown = false;
    m_w.controls().setEnabled(ControlId::mnuSlope, true);
    m_w.neighbours().chartsChanged();
}

// Returns true when the release ended a drag and has been used up. On false nothing has been
// changed and MouseUp goes on with the same release.
bool ChartPointer::dragView(int chart, Button button, double x) {
    state::ClickState& c = click();
    state::DisplayState& d = m_w.state();
    const bool top = chart == 0;
    double& start = top ? c.TopDragStart : c.BottomDragStart;
    double& end = top ? c.TopDragEnd : c.BottomDragEnd;
    const bool armed = top ? c.SlopeArmedTop : c.SlopeArmedBottom;
    // Written as a negated comparison so that -1, zero and NaN all count as no drag. An open
    // voltmeter also declines, which leaves the release to pick a voltage frequency.
    if (!(start > 0) || button != Button::Left || !d.ChartHasData || d.ScopeView || armed ||
        m_w.run().Scanning || m_n.ShowVoltmeter())
        return false;
    if (!top && !m_w.run().DualSpecFile)
        return false;
    c.MouseSweep = static_cast<std::int32_t>(common::roundHalfEven(x * d.SweepsPerColumn + d.LeftSweep));
    end = m_w.GetSweepTime(c.MouseSweep);
    // Dragging from right to left is allowed. start and end refer to the click state, so the swap
    // also puts the stored times in order.
    if (start > end)
        std::swap(start, end);
    double from = start;
    double to = end;
    // The call gets the address of a local copy, so whatever it writes there does not reach the
    // stored drag end.
    m_w.SetChartTimes(from, &to);
    start = -1;
    return true;
}

void ChartPointer::MouseUp(int chart, Button button, bool shift, double x, double y, bool popupShown) {
    // The pop-up menu opened by the press takes its release.
    if (popupShown || dragView(chart, button, x))
        return;
    const state::RunState& run = m_w.run();
    if (chart == 1) {
        if (button == Button::Right)
            applyLatestAverages();
        return;
    }
    // From here on the release was no drag. On an idle chart with data a left release normally
    // ends in dragView, so this part serves scans, empty charts, an open voltmeter and the other
    // buttons.
    const long f = static_cast<long>(common::roundHalfEven(y));
    const bool standAloneOrServer = run.sweepsMustFlow();
    if (shift && run.TuneMode && standAloneOrServer) {
        m_icom.Tune8500Once(f);
        if (m_messenger.messengerConnected() && m_options.SendFtoHV != 0)
            m_messenger.SendToHVM(QStringLiteral("Reciever Freq Changed  to: ") + mhzText(y, u"###.### Mhz"));
        if (run.isServerMode() && m_clients.NumClients() > 0)
            m_n.tellClientsTuned(f);
    }
    // A client does not tune by itself: it passes the frequency to the server, and only when
    // connected and given local control. Shift plays no part here.
    if (run.isClientMode() && m_server.clientConnected() && run.LocalControl)
        m_n.askServerToTune(f);
    // Stands apart from the tuning above, so one release can both tune and move the voltmeter's
    // frequency.
    if (!run.isPassiveClient())
        m_n.pickVoltageFrequency(static_cast<std::int32_t>(f));
}

// Makes the current average line the normalisation baseline, and its mean over the channels the
// colour offset. Without channels nothing changes, which also keeps the division below defined.
void ChartPointer::applyLatestAverages() {
    state::DisplayState& d = m_w.state();
    const int channels = m_w.run().geometry.NumChannels;
    if (channels <= 0)
        return;
    const bool two = dual();
    const auto& last1 = m_n.LastAverage(1);
    const auto& last2 = m_n.LastAverage(2);
    double s1 = 0;
    double s2 = 0;
    // An average line shorter than the channel count, or still empty, reads as zero beyond its
    // end.
    auto at = [](const std::vector<std::int16_t>& v, int i) -> std::int16_t {
        return i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : 0;
    };
    if (static_cast<int>(d.NormalizeArray.size()) < channels + 1)
        state::resizeNormalisation(d, channels);
    for (int i = 0; i < channels; ++i) {
        d.NormalizeArray[static_cast<size_t>(i)] = at(last1, i);
        s1 += at(last1, i);
        if (two) {
            d.NormalizeArray2[static_cast<size_t>(i)] = at(last2, i);
            s2 += at(last2, i);
        }
    }
    // Four channels of 100, 110, 120 and 130 give 460 / 4 = 115. With one receiver s2 is still
    // zero, so the second offset becomes and is stored as 0. The stored offsets keep their
    // fraction, while the slider gets a whole number.
    d.FixedColorOffset2 = s2 / channels;
    d.FixedColorOffset = s1 / channels;
    m_w.colourPanel().setOffset(1, static_cast<int>(common::roundHalfEven(d.FixedColorOffset)));
    storeColourOffset(m_w.settings(), m_w.home(), 1, d.FixedColorOffset);
    storeColourOffset(m_w.settings(), m_w.home(), 2, d.FixedColorOffset2);
}

void ChartPointer::Click(int chart) {
    // Ends the following of the top chart's region outline: band() returns early while this flag
    // is off, and the last corner stays as it was.
    if (chart == 0)
        click().RegionBandOn = false;
}

void ChartPointer::band(int chart, double x, double y) {
    state::ClickState& c = click();
    const bool top = chart == 0;
    if (!(top ? c.SlopeArmedTop : c.SlopeArmedBottom))
        return;
    const QPointF first(c.RegionX1, c.RegionY1);
    const QPointF pointer(x, y);
    if (!c.AnnotatingRegion) {
        // In the not-XOR mode of the first point a black line inverts the chart under it, and
        // drawn twice it is gone again.
        constexpr QRgb kInverting = 0xFF000000u;
        // RegionY2 above zero means a line to the previous pointer position exists. Drawing that
        // one again before the new end is stored removes it; the other order would leave a trail.
        if (c.RegionY2 > 0)
            drawLine(chart, first, QPointF(c.RegionX2, c.RegionY2), kInverting);
        c.RegionX2 = x;
        c.RegionY2 = y;
        drawLine(chart, first, pointer, kInverting);
    } else if (top) {
        if (!c.RegionBandOn)
            return;
        // The outline needs Xor whatever mode the chart is in, so the mode is saved and put back.
        // White flips each colour bit, and the second pass at the old corner flips them back.
        const DrawMode mode = drawMode(0);
        setDrawMode(0, DrawMode::Xor);
        if (m_bandShown && c.RegionY2 > 0)
            drawRectangle(0, first, QPointF(c.RegionX2, c.RegionY2), kWhite);
        drawRectangle(0, first, pointer, kWhite);
        m_bandShown = true;
        setDrawMode(0, mode);
        c.RegionX2 = x;
        c.RegionY2 = y;
    } else {
        // This branch uses the chart's current mode. The repeat removes the old outline in NotXor
        // or Xor mode, where the same colour drawn twice cancels itself.
        if (c.RegionY2 > 0)
            drawRectangle(1, first, QPointF(c.RegionX2, c.RegionY2), annotationColor());
        c.RegionX2 = x;
        c.RegionY2 = y;
        drawRectangle(1, first, pointer, annotationColor());
    }
    m_w.neighbours().chartsChanged();
}

// Compares against the six canvases to find the one on display. A null result is allowed: drawLine
// and drawText then do nothing.
ChartCanvas* ChartPointer::shownCanvas(int chart) {
    ShownChart& shown = chart == 0 ? m_w.picShowTop() : m_w.picShowBottom();
    for (ChartCanvas* canvas : {&m_w.PicSpec(), &m_w.PicSpec2(), &m_w.picAvgTop(), &m_w.picAvgBottom(),
                                &m_w.picScopeDraw1(), &m_w.picScopeDraw2()})
        if (shown.shows(*canvas))
            return canvas;
    return nullptr;
}

// With 20 to 30 MHz on 400 rows, 25 MHz lands on row 200 and HiF on row 0. An empty band gives 0
// instead of a division by zero, and in scope view a missing ADCres counts as 1.
QPointF ChartPointer::pixelOf(int chart, QPointF at) const {
    const state::RunState& run = m_w.run();
    const double rows = run.geometry.ChartHeight;
    const double span = run.HiF - run.LowF;
    if (chart == 1 && m_w.state().ScopeView) {
        const double columns = m_w.state().ChartWidth;
        const double adc = run.ADCres > 0 ? run.ADCres : 1;
        return {span > 0 ? (at.x() - run.LowF) / span * columns : 0, (1.0 - at.y() / adc) * rows};
    }
    return {at.x(), span > 0 ? (run.HiF - at.y()) / span * rows : 0};
}

void ChartPointer::drawLine(int chart, QPointF from, QPointF to, QRgb colour) {
    ChartCanvas* canvas = shownCanvas(chart);
    if (!canvas)
        return;
    QImage& image = canvas->image();
    QPainter p(&image);
    switch (drawMode(chart)) {
        case DrawMode::NotXor:
            // For a black pen this inverts the pixels under the line, because the complement of
            // black is all ones.
            p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            break;
        case DrawMode::Xor:
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case DrawMode::Copy:
            break;
    }
    // QColor::fromRgb drops the alpha byte, so the pen is opaque whatever the colour number
    // carried.
    p.setPen(QColor::fromRgb(colour));
    p.drawLine(pixelOf(chart, from), pixelOf(chart, to));
}

// Made of four separate lines so that each passes through the chart's drawing mode. Repeating the
// same corners and colour in an inverting mode therefore undoes the whole outline.
void ChartPointer::drawRectangle(int chart, QPointF a, QPointF b, QRgb colour) {
    drawLine(chart, a, QPointF(b.x(), a.y()), colour);
    drawLine(chart, QPointF(b.x(), a.y()), b, colour);
    drawLine(chart, b, QPointF(a.x(), b.y()), colour);
    drawLine(chart, QPointF(a.x(), b.y()), a, colour);
}

void ChartPointer::drawCross(int chart, QPointF at, QRgb colour) {
    const state::RunState& run = m_w.run();
    // The upright arm is measured in Hz and the level one in columns, so the cross keeps its
    // proportions on screen when the frequency band changes.
    const double d = (run.HiF - run.LowF) / 20.0;
    drawLine(chart, QPointF(at.x() - 10, at.y()), QPointF(at.x() + 10, at.y()), colour);
    drawLine(chart, QPointF(at.x(), at.y() - d), QPointF(at.x(), at.y() + d), colour);
}

void ChartPointer::drawText(int chart, QPointF at, const QString& text, QRgb colour, bool bold) {
    ChartCanvas* canvas = shownCanvas(chart);
    if (!canvas || text.isEmpty())
        return;
    QImage& image = canvas->image();
    QPainter p(&image);
    QFont font = p.font();
    font.setBold(bold);
    p.setFont(font);
    p.setPen(QColor::fromRgb(colour));
    const QPointF pixel = pixelOf(chart, at);
    // QPainter places text by its baseline. Adding the ascent makes the given point the text's top
    // left corner. The chart's drawing mode is not used here, so text replaces the pixels under
    // it.
    p.drawText(QPointF(pixel.x(), pixel.y() + p.fontMetrics().ascent()), text);
}

}  // namespace spectrograph::display
