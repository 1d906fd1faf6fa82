#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/channel_grid.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <functional>
#include <system_error>
#include <thread>

#include "common/date_value.h"
#include "common/lat_lng.h"
#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/colour_table.h"

namespace spectrograph::display {
namespace {

// A picture of text and ticks, size in window pixels, drawn at the screen's resolution.
QImage labelPicture(const QSize& size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

int logicalHeight(const QImage& image) {
    return static_cast<int>(std::lround(image.height() / image.devicePixelRatio()));
}

const QRgb kScaleInk = qRgb(255, 255, 255);
const QRgb kGridInk = qRgb(96, 96, 96);
const QRgb kScopeInk = qRgb(255, 255, 0);  // light yellow of the basic palette

}  // namespace

Waterfall::Waterfall(WaterfallDeps deps)
    : m_run(deps.run),
      m_d(deps.display),
      m_times(deps.times),
      m_correction(deps.correction),
      m_home(deps.home),
      m_settings(deps.settings),
      m_prompts(deps.prompts),
      m_controls(deps.controls),
      m_neighbours(deps.neighbours),
      m_chunks(deps.chunks),
      m_runCommands(deps.runCommands),
      m_corrections(deps.corrections),
      m_window(deps.window),
      m_log(deps.log),
      m_annotations(deps.annotations),
      m_banners(deps.banners) {
    paletteChanged();
}

// ---- palette -------------------------------------------------------------------------------

void Waterfall::paletteChanged() {
    if (m_d.Palette.empty())
        m_d.Palette.push_back(0);
    m_paletteRgb.resize(m_d.Palette.size());
    std::transform(m_d.Palette.begin(), m_d.Palette.end(), m_paletteRgb.begin(), rgbFromColourNumber);
    m_d.PaletteScaleAdcRes = -1;
    ensurePalette();
}

void Waterfall::ensurePalette() {
    if (m_paletteRgb.size() != m_d.Palette.size()) {
        paletteChanged();
        return;
    }
    if (m_d.PaletteScaleAdcRes != m_run.ADCres) {
        m_d.PaletteScale =
            paletteScaleFor(static_cast<int>(m_d.Palette.size()), m_run.ADCres, m_d.PaletteScale);
        m_d.PaletteScaleAdcRes = m_run.ADCres;
    }
}

MappingContext Waterfall::mappingContext() const {
    MappingContext c;
    c.adcRes = m_run.ADCres;
    c.mode = m_d.ColorMultiply ? ColourMode::Multiply
             : m_d.NonLinear   ? ColourMode::NonLinear
                               : ColourMode::None;
    c.paletteSize = static_cast<int>(m_d.Palette.size());
    c.paletteScale = m_d.PaletteScale;
    return c;
}

ReceiverMapping Waterfall::mapping(int receiver, bool withCorrection) const {
    ReceiverMapping m;
    const bool top = receiver == 1;
    const auto& corr = top ? m_correction.CorrectionArray : m_correction.CorrectionArray2;
    if (withCorrection && m_correction.ApplyCorrection && m_correction.CorrectionLoaded && !corr.empty()) {
        m.correction = corr.data();
        m.correctionCount = static_cast<int>(corr.size());
    }
    const auto& norm = top ? m_d.NormalizeArray : m_d.NormalizeArray2;
    m.normalize = norm.empty() ? nullptr : norm.data();
    m.normalizeCount = static_cast<int>(norm.size());
    m.offset = top ? m_d.FixedColorOffset : m_d.FixedColorOffset2;
    m.gain = top ? m_d.ColorGain : m_d.ColorGain2;
    return m;
}

// ---- layout and scales ---------------------------------------------------------------------

void Waterfall::takeStoredView(const state::StoredView& view) {
    if (view.displayedSweeps > 0)
        m_d.SW = view.displayedSweeps;
    if (!view.frequencyFormat.isEmpty())
        m_d.FrqFormat = view.frequencyFormat;
    m_d.ShowMilliseconds = view.showMilliseconds;
    m_d.NoDisplay = view.noDisplay;
}

void Waterfall::SetUpCharts() {
    setUpCharts(true);
}

void Waterfall::setUpCharts(bool clearWaterfalls) {
    m_log.setLastNamedRoutine(QStringLiteral("SetUpCharts"));
    if (!m_run.LoadingFile && !m_run.isClientMode() && !m_banners.bannersLocked())
        m_banners.clearBanners();
    m_colourPanel.setOffsetMaximum(1, m_run.ADCres / 2);
    m_colourPanel.setOffsetMaximum(2, m_run.ADCres / 2);
    if (m_controls.hasCaption(ControlId::txtLowF))
        m_run.LowF = common::roundHalfEven(common::ValPoint(m_controls.caption(ControlId::txtLowF)) * 1e6);
    if (m_controls.hasCaption(ControlId::txtHiF))
        m_run.HiF = common::roundHalfEven(common::ValPoint(m_controls.caption(ControlId::txtHiF)) * 1e6);

    const int rows = m_run.geometry.NumChannels;
    m_d.ChartWidth = m_d.SW;  // the inner width of the chart box
    const int columns = m_d.ChartWidth;
    m_picSpec.resize(columns, rows, !clearWaterfalls);
    m_picSpec2.resize(columns, rows, !clearWaterfalls);
    for (ChartCanvas* c : {&m_picScopeDraw1, &m_picScopeDraw2, &m_picAvgTop, &m_picAvgBottom})
        c->resize(columns, rows);
    m_picShowTop.clear();
    m_picShowBottom.clear();
    const double span = m_run.HiF - m_run.LowF;
    m_d.RowsPerHz = span != 0 ? rows / span : 0;

    const QSize gridSize(std::max(columns, 1), std::max(rows, 1));
    if (m_picScopeGrid.size() != gridSize || m_picScopeGrid.format() != QImage::Format_RGB32)
        m_picScopeGrid = QImage(gridSize, QImage::Format_RGB32);
    m_picScopeGrid.fill(kChartBackground);
    m_picVscale = labelPicture(QSize(kScaleWidthPx, std::max(rows, 1)), m_pixelRatio);
    m_picVscale.fill(kChartBackground);
    const QSize strip(m_d.SW + 4 + kScaleWidthPx, kTickStripHeightPx);
    m_picTic = labelPicture(strip, m_pixelRatio);
    m_picTic2 = labelPicture(strip, m_pixelRatio);
    clearStrip(m_picTic);
    clearStrip(m_picTic2);
    m_ticLabels.clear();
    m_tic2Labels.clear();
    m_grid.clear();

    if (span < 1) {
        m_picVscale1 = m_picVscale;
        m_picVscale2 = m_picVscale;
        m_neighbours.chartsChanged();
        return;
    }
    drawScale();
    CopyVscale(0);
    if (m_controls.isChecked(ControlId::mnuHideBottomDisplay))
        HideLowerDisplay();
    else
        ShowLowerDisplay();
    m_neighbours.chartsChanged();
}

void Waterfall::drawScale() {
    const double lowF = m_run.LowF, hiF = m_run.HiF, span = hiF - lowF;
    const int rows = logicalHeight(m_picVscale);
    const int adc = std::max(m_run.ADCres, 1);
    m_grid = gridPasses(lowF, hiF, m_run.ADCres, m_d.FrqFormat);
    const double pxPerUnitX = kScaleWidthPx / 24.0;
    // Row r's top edge lies at the frequency of the value it shows.
    const state::ChannelGrid channels = state::ChannelGrid::of(m_run);
    const double rowsPerRow = channels.channels() > 0 ? static_cast<double>(rows) / channels.channels() : 0;
    auto scaleY = [&](double f) {
        return channels.valid() ? channels.rowOfFrequency(f) * rowsPerRow : (hiF - f) / span * rows;
    };
    auto gridX = [&](double f) { return (f - lowF) / span * m_picScopeGrid.width(); };
    auto gridY = [&](double v) { return (adc - v) / adc * m_picScopeGrid.height(); };

    QPainter scale(&m_picVscale);
    QPainter grid(&m_picScopeGrid);
    scale.setPen(kScaleInk);
    grid.setPen(kGridInk);
    QFont font = scale.font();
    font.setPixelSize(9);
    scale.setFont(font);
    grid.setFont(font);
    const QFontMetricsF metrics(font, &m_picVscale);
    fitScaleLabels(m_grid, lowF, hiF, rows, metrics.ascent(), metrics.descent());
    for (const GridPass& p : m_grid) {
        grid.drawLine(QPointF(gridX(p.frequencyHz), gridY(0)), QPointF(gridX(p.frequencyHz), gridY(adc)));
        grid.drawLine(QPointF(0, gridY(p.levelValue)), QPointF(m_picScopeGrid.width(), gridY(p.levelValue)));
        scale.drawLine(QPointF(0, scaleY(p.frequencyHz)), QPointF(5 * pxPerUnitX, scaleY(p.frequencyHz)));
        grid.drawText(QPointF(gridX(p.frequencyHz), gridY(adc / 20.0) + 9), p.scopeLabel);
        if (p.scaleLabelShown)
            scale.drawText(QPointF(6 * pxPerUnitX, scaleBaselineY(p.labelTopHz, lowF, hiF, rows)),
                           p.scaleLabel);
    }
    scale.drawText(QPointF(6 * pxPerUnitX, scaleCaptionBaselineY(lowF, hiF, rows, metrics.descent())),
                   QStringLiteral("MHz"));
}

void Waterfall::CopyVscale(double f) {
    const int rows = std::min(logicalHeight(m_picVscale),
                              std::max(m_d.ChartWidth > 0 ? m_run.geometry.ChartHeight : 0, 1));
    // copy() counts device pixels.
    const qreal ratio = m_picVscale.devicePixelRatio();
    m_picVscale1 = m_picVscale.copy(0, 0, static_cast<int>(std::ceil(kScaleWidthPx * ratio)),
                                    static_cast<int>(std::ceil(std::max(rows, 1) * ratio)));
    m_picVscale2 = m_picVscale1;
    const state::ChannelGrid channels = state::ChannelGrid::of(m_run);
    if (f > 0 && f <= m_run.HiF && channels.valid()) {
        const double row = channels.rowOfFrequency(f) * rows / channels.channels();
        const int y = static_cast<int>(common::roundHalfEven(row - 5));
        for (QImage* img : {&m_picVscale1, &m_picVscale2}) {
            QPainter p(img);
            p.setPen(kScaleInk);
            p.setBrush(QColor(kScaleInk));
            const QPointF arrow[3] = {QPointF(0, y + 5), QPointF(6, y), QPointF(6, y + 10)};
            p.drawPolygon(arrow, 3);
        }
    }
    m_neighbours.chartsChanged();
}

std::int16_t Waterfall::Freq2Pixel(double f) const {
    return freq2Pixel(f, m_run.LowF, m_run.HiF, m_run.geometry.NumChannels);
}

double Waterfall::GetSweepTime(std::int32_t sweep) const {
    return m_times.sweepTime(sweep, m_home);
}

std::int32_t Waterfall::SweepFromTime(double t) const {
    return sweepFromTime(m_d, m_times, m_home, t);
}

bool Waterfall::SetChartTimes(double& start, double* end) {
    if (!setChartTimes(m_d, m_times, m_home, start, end))
        return false;
    m_controls.setCaption(ControlId::txtSFactor, state::sweepsPerColumnText(m_d.SweepsPerColumn));
    m_chunks.LoadChunk(m_d.LeftSweep);
    DrawScrn();
    return true;
}

void Waterfall::txtSFactorEnter(const QString& text) {
    if (applyScaleFactorText(m_d, m_times.sweeps, text)) {
        m_chunks.LoadChunk(m_d.LeftSweep);
        DrawScrn();
    }
    m_controls.setCaption(ControlId::txtSFactor, common::plainText(m_d.SweepsPerColumn));
}

void Waterfall::clearStrip(QImage& strip) {
    strip.fill(qRgb(192, 192, 192));
}

void Waterfall::drawTickStrip(QImage& strip, std::vector<TickLabel>& labels, double t0, double k,
                              bool clear) {
    if (clear)
        clearStrip(strip);
    labels = tickLabels(t0, k, m_d.SW, m_d.ShowMilliseconds);
    QPainter p(&strip);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    // The strip is drawn again every few sweeps with mostly the same texts: each text is laid
    // out once and kept (baseline at y = 15).
    if (font != m_tickFont || m_tickTexts.size() > 512) {
        m_tickTexts.clear();
        m_tickFont = font;
        m_tickAscent = QFontMetricsF(font).ascent();
    }
    auto text = [&](double x, const QString& s) {
        auto it = m_tickTexts.find(s);
        if (it == m_tickTexts.end()) {
            QStaticText laidOut(s);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(p.transform(), font);
            it = m_tickTexts.insert(s, laidOut);
        }
        p.drawStaticText(QPointF(x, 5 + 10 - m_tickAscent), *it);
    };
    for (const TickLabel& l : labels) {
        p.drawLine(l.x, 0, l.x, 3);
        text(l.textX, l.text);
    }
    text(m_d.SW + 35, QStringLiteral("UTC"));
}

void Waterfall::DrawTic() {
    const bool two = m_run.liveTwoReceivers() || m_run.DualSpecFile;
    const TickPlan plan = runTickPlan(m_d, m_times, m_home, two);
    const bool oneReceiver = !m_run.liveTwoReceivers();
    // Both receivers on one clock: the lower strip becomes the upper one below, so it is let go
    // here and the upper one is cleared in place rather than copied out of the shared pixels.
    if (two && !oneReceiver)
        m_picTic2 = QImage();
    clearStrip(m_picTic);
    clearStrip(m_picTic2);
    m_d.RunStartTime = plan.t0;
    drawTickStrip(m_picTic, m_ticLabels, plan.t0, plan.k, false);
    m_tic2Labels.clear();
    if (two && !oneReceiver) {
        // Both receivers run on the same clock: the lower strip is the upper one again.
        m_picTic2 = m_picTic;
        m_tic2Labels = m_ticLabels;
    } else if (two) {
        drawTickStrip(m_picTic2, m_tic2Labels, plan.t0, plan.k, false);
    }
    if (oneReceiver) {
        const TickPlan avg = runTickPlan(m_d, m_times, m_home, false);
        drawTickStrip(m_picTic2, m_tic2Labels, avg.t0Bottom, avg.kBottom);
    }
    m_neighbours.chartsChanged();
}

void Waterfall::ShowLowerDisplay() {
    m_d.HideLowerDisplay = false;
    m_controls.setChecked(ControlId::mnuHideBottomDisplay, false);
    m_window.relayout();
}

void Waterfall::HideLowerDisplay() {
    m_d.HideLowerDisplay = true;
    m_controls.setChecked(ControlId::mnuHideBottomDisplay, true);
    m_window.relayout();
}

void Waterfall::mnuDisplayedSweepsClick() {
    const auto answer = m_prompts.input(QStringLiteral("Enter number of displayed sweeps. Min. 100 Max 1200"),
                                        QStringLiteral("Sweeps"), QString::number(m_d.SW));
    const auto sw = parseDisplayedSweeps(answer);
    if (!sw)
        return;
    m_d.SW = *sw;
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("SW"), QString::number(m_d.SW));
    m_controls.setCaption(ControlId::mnuDisplayedSweeps,
                          QStringLiteral("Number of Displayed Spectra: ") + QString::number(m_d.SW));
    SetUpCharts();
    m_window.relayout();
}

void Waterfall::mnuSigDigitsClick() {
    const auto answer = m_prompts.input(
        QStringLiteral("Enter the number of significant digits (0-3) for the frequency display.\r\n\r\n"
                       "Examples: 0 = 21, 1 = 21.1, 2 = 21.12, 3 = 21.123"),
        QStringLiteral("Enter Significant Digits 0 to 3"), QString());
    if (const auto format = frqFormatForAnswer(answer))
        m_d.FrqFormat = *format;
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("FrqFormat"), m_d.FrqFormat);
}

void Waterfall::mnuShowMillisecondsClick() {
    m_d.ShowMilliseconds = !m_d.ShowMilliseconds;
    m_controls.setChecked(ControlId::mnuShowMilliseconds, m_d.ShowMilliseconds);
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("ShowMilliseconds"),
                        common::boolText(m_d.ShowMilliseconds));
}

void Waterfall::mnuHideBottomDisplayClick() {
    if (!m_d.HideLowerDisplay) {
        HideLowerDisplay();
        m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("HideLowerDisplay"),
                            common::boolText(true));
    } else {
        ShowLowerDisplay();
        m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("HideLowerDisplay"),
                            common::boolText(false));
    }
}

// ---- screen buffer ---------------------------------------------------------------------------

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

void Waterfall::mnuNoDisplayClick() {
    m_d.NoDisplay = !m_d.NoDisplay;
    m_controls.setChecked(ControlId::mnuNoDisplay, m_d.NoDisplay);
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("NoDisplay"),
                        common::boolText(m_d.NoDisplay));
    if (m_d.NoDisplay) {
        m_log.setStatusText(QStringLiteral("NO DISPLAY"));
        m_controls.setCaption(ControlId::LBLXY, QStringLiteral("DISPLAY OFF"));
    }
}

void Waterfall::logOverflow(int entry, int position, const char* marker, const QByteArray& record) {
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

void Waterfall::logRedrawOverflows(int column, const QByteArray& record, bool two, int& overflowLines) {
    // Most sweeps have no overflow: a quick look over every high byte of the record first.
    if (overflowInSlots(record, two, 0, record.size()))
        logRedrawOverflowLines(column, record, two, overflowLines);
}

void Waterfall::logRedrawOverflowLines(int column, const QByteArray& record, bool two, int& overflowLines) {
    const int channels = m_run.geometry.NumChannels;
    const int step = two ? 4 : 2;
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
    const int lastDataByte = std::min(m_run.geometry.LastDataByte, static_cast<int>(record.size()) - 1);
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
    const std::vector<Waterfall::RedrawColumn>& columns;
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
            const Waterfall::RedrawColumn& col = columns[begin + static_cast<size_t>(j)];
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
            const Waterfall::RedrawColumn& col = columns[begin + static_cast<size_t>(j)];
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

void Waterfall::paintRedraw(const std::vector<RedrawColumn>& columns, bool two, bool everyPixel,
                            const MappingContext& c, const ReceiverMapping& m1, const ReceiverMapping& m2) {
    const int channels = m_run.geometry.NumChannels;
    const int rows = std::min(channels, std::min(m_picSpec.rows(), two ? m_picSpec2.rows() : channels));
    if (rows <= 0 || columns.empty())
        return;
    // The colour of a pixel whose value maps outside the table, or that no value reaches.
    const QRgb unchanged = everyPixel ? kChartBackground : 0;
    m_redrawColours.assign(m_paletteRgb.size() + 1, unchanged);
    std::copy(m_paletteRgb.begin(), m_paletteRgb.end(), m_redrawColours.begin() + 1);
    // Row r of the chart shows channel channels - 1 - r.
    m_redrawRowInputs.resize(static_cast<size_t>(4 * rows));
    double* inputs = m_redrawRowInputs.data();
    for (int row = 0; row < rows; ++row) {
        inputs[row] = detail::correctionOf(m1, channels - 1 - row);
        inputs[rows + row] = detail::normalizeOf(m1, row);
        inputs[2 * rows + row] = detail::correctionOf(m2, channels - 1 - row);
        inputs[3 * rows + row] = detail::normalizeOf(m2, row);
    }
    const bool lookup = m_redrawLookupValid;
    const QRgb* lookup1 = lookup ? m_redrawLookup1.data() : nullptr;
    const QRgb* lookup2 = lookup && two ? m_redrawLookup2.data() : nullptr;
    m_redrawOverflow.assign(columns.size(), 0);
    const RedrawPass pass{
        columns,
        m_picSpec,
        m_picSpec2,
        two,
        everyPixel,
        lookup,
        channels,
        rows,
        m_run.geometry.LastDataByte,
        unchanged,
        two ? 4 : 2,
        two ? 2 : 0,
        two ? 2 : 1,
        RowMapping{m_redrawColours.data(), lookup1, inputs, inputs + rows, &m1, &c},
        RowMapping{m_redrawColours.data(), lookup2, inputs + 2 * rows, inputs + 3 * rows, &m2, &c},
        rowMapper<1>(lookup, c.mode),
        rowMapper<2>(lookup, c.mode),
        lookup1,
        lookup2,
        {m_picSpec.rowPixels(0), two ? m_picSpec2.rowPixels(0) : nullptr},
        {m_picSpec.rowStride(), m_picSpec2.rowStride()},
        static_cast<qsizetype>(kRedrawBlockColumns) * rows,
        m_redrawOverflow.data()};

    // The blocks in a few runs of neighbouring columns, each run on a thread of its own.
    const size_t blocks = (columns.size() + kRedrawBlockColumns - 1) / kRedrawBlockColumns;
    const size_t workers = std::min<size_t>(
        {blocks, kRedrawThreads, std::max<size_t>(1, std::thread::hardware_concurrency() / 2)});
    const size_t blockSize = static_cast<size_t>(pass.charts * pass.chartBlock);
    m_redrawBlock.resize(workers * blockSize);
    onWorkers(workers, [&](size_t worker) {
        QRgb* block = m_redrawBlock.data() + worker * blockSize;
        for (size_t k = blocks * worker / workers; k < blocks * (worker + 1) / workers; ++k)
            pass.paintBlock(k * kRedrawBlockColumns, block);
    });

    // The overflow diagnostics in column order.
    int overflowLines = 0;
    for (size_t j = 0; j < columns.size() && overflowLines < kOverflowLinesPerRedraw; ++j)
        if (m_redrawOverflow[j])
            logRedrawOverflowLines(columns[j].x, *columns[j].record, two, overflowLines);
}

void Waterfall::prepareRedrawLookup(const MappingContext& c, const ReceiverMapping& m1,
                                    const ReceiverMapping& m2, bool two, QRgb unchanged) {
    auto rowFree = [](const ReceiverMapping& m) {
        if (m.correction)
            return false;
        for (int k = 0; k < m.normalizeCount; ++k)
            if (m.normalize[k] != 0)
                return false;
        return true;
    };
    m_redrawLookupValid = rowFree(m1) && (!two || rowFree(m2));
    if (!m_redrawLookupValid)
        return;
    m_redrawColours.assign(m_paletteRgb.size() + 1, unchanged);
    std::copy(m_paletteRgb.begin(), m_paletteRgb.end(), m_redrawColours.begin() + 1);
    // The tables of the last redraw serve again while every input to them is the same.
    const RedrawLookupKey key{c.mode,  c.adcRes,  c.paletteSize, c.paletteScale,    m1.offset,
                              m1.gain, m2.offset, m2.gain,       std::fegetround(), two};
    if (m_redrawLookupMade && key == m_redrawLookupKey && m_redrawLookupColours == m_redrawColours)
        return;
    m_redrawLookupMade = true;
    m_redrawLookupKey = key;
    m_redrawLookupColours = m_redrawColours;
    const QRgb* colours = m_redrawColours.data();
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
    m_redrawLookup1.resize(65536);
    m_redrawLookup2.resize(two ? 65536 : 0);
    rowMapper<1>(false, c.mode)(zero1, values.data(), 0, 65535, 2, 0, m_redrawLookup1.data(), 1);
    if (two)
        rowMapper<2>(false, c.mode)(zero2, values.data(), 0, 65535, 2, 0, m_redrawLookup2.data(), 1);
}

void Waterfall::DrawScrn() {
    if (m_d.NoRedraw || m_run.Scanning)
        return;
    m_annotations.cancelSlopes();
    m_controls.setCaption(ControlId::txtLowF, common::plainText(m_run.LowF / 1e6));
    m_controls.setCaption(ControlId::txtHiF, common::plainText(m_run.HiF / 1e6));
    leaveScopeView();

    // The set-up clears the canvases (the waterfall ones are cleared below unless the redraw
    // writes all their pixels); the buffer order survives it.
    setUpCharts(false);
    m_log.setStatusText(QStringLiteral("Please Wait Drawing "));
    if (m_run.Quitting) {
        m_picSpec.clear();
        m_picSpec2.clear();
        return;
    }

    ensurePalette();
    const bool two = m_run.DualSpecFile;
    const MappingContext c = mappingContext();
    const ReceiverMapping m1 = mapping(1, true);
    const ReceiverMapping m2 = mapping(2, true);
    QByteArray null(m_run.geometry.SweepUBound + 1, '\0');
    null[m_run.geometry.SyncPos] = static_cast<char>(0xFE);
    null[m_run.geometry.SweepUBound] = static_cast<char>(0xFE);
    const int width = std::min(m_d.ChartWidth, kScreenBufferEntries - 1);
    std::vector<RedrawColumn> columns;
    columns.reserve(static_cast<size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x) {
        const int entry = entryForColumn(x);
        // A column with no record past the null one after the last sweep stays empty; in a view
        // of a loaded file that is counted from the view's first sweep.
        const double sweepOfColumn = m_d.LeftSweep >= 0 ? m_d.LeftSweep + x * m_d.SweepsPerColumn : x;
        if (entry < 0 && sweepOfColumn > m_times.sweeps)
            continue;
        columns.push_back({x, entry >= 0 ? &m_screenBuffer[static_cast<size_t>(entry)] : &null});
    }
    // Every column of both canvases is painted, over every row of them.
    const int rows = m_run.geometry.NumChannels;
    const bool everyPixel = rows > 0 && m_picSpec.rows() == rows && m_picSpec2.rows() == rows &&
                            m_picSpec.columns() > 0 &&
                            static_cast<int>(columns.size()) == m_picSpec.columns() &&
                            m_picSpec2.columns() == m_picSpec.columns();
    if (!everyPixel)
        m_picSpec.clear();
    if (!everyPixel || !two)
        m_picSpec2.clear();
    prepareRedrawLookup(c, m1, m2, two, everyPixel ? kChartBackground : 0);
    paintRedraw(columns, two, everyPixel, c, m1, m2);
    m_d.RightSweep = static_cast<std::int32_t>(
        common::roundHalfEven(m_d.ChartWidth * m_d.SweepsPerColumn + m_d.LeftSweep));
    m_picShowTop.show(m_picSpec);
    if (two)
        m_picShowBottom.show(m_picSpec2);

    const double rate = m_times.sweepPeriod(m_home);
    const double t0 = m_times.start + m_d.LeftSweep * rate;
    m_d.RunStartTime = t0;
    drawTickStrip(m_picTic, m_ticLabels, t0, m_d.SweepsPerColumn * rate);
    if (two)
        drawTickStrip(m_picTic2, m_tic2Labels, t0, m_d.SweepsPerColumn * rate);
    // The set-up above cleared the banners; the data's own banners come back dated at the new
    // left edge (a client shows what its server sends).
    if (m_d.ChartHasData && !m_run.isClientMode()) {
        m_banners.DrawBanner(0);
        m_banners.DrawBanner(1);
    }
    m_log.setStatusText(QString());
    if (m_annotations.ShowAnnotations())
        m_annotations.DrawAnnotations();
    m_neighbours.chartsChanged();
}

// ---- scope pictures --------------------------------------------------------------------------

void Waterfall::leaveScopeView() {
    m_d.ScopeView = false;
    m_controls.setChecked(ControlId::mnuScopeView, false);
    m_controls.setVisible(ControlId::PicVscale, true);
    m_controls.setVisible(ControlId::PicTic2, true);
    m_controls.setVisible(ControlId::PicTic, true);
}

void Waterfall::resetScope(ChartCanvas& scope) {
    QImage& img = scope.image();
    if (img.size() == m_picScopeGrid.size())
        img = m_picScopeGrid.copy();
    else
        img.fill(kChartBackground);
}

void Waterfall::scopePoint(ChartCanvas& scope, double f, double v) {
    scopeLine(scope, f, v, f, v);
}

void Waterfall::scopeLine(ChartCanvas& scope, double f0, double v0, double f1, double v1) {
    const double span = m_run.HiF - m_run.LowF;
    const double adc = std::max(m_run.ADCres, 1);
    if (span <= 0)
        return;
    QImage& img = scope.image();
    auto px = [&](double f) { return (f - m_run.LowF) / span * img.width(); };
    auto py = [&](double v) { return (adc - v) / adc * img.height(); };
    QPainter p(&img);
    p.setPen(kScopeInk);
    if (f0 == f1 && v0 == v1)
        p.drawPoint(QPointF(px(f0), py(v0)));
    else
        p.drawLine(QPointF(px(f0), py(v0)), QPointF(px(f1), py(v1)));
}

void Waterfall::scopeTrace(ChartCanvas& scope, const QPolygonF& points) {
    const double span = m_run.HiF - m_run.LowF;
    const double adc = std::max(m_run.ADCres, 1);
    if (span <= 0 || points.isEmpty())
        return;
    QImage& img = scope.image();
    QPolygonF pixels;
    pixels.reserve(points.size());
    for (const QPointF& p : points)
        pixels << QPointF((p.x() - m_run.LowF) / span * img.width(), (adc - p.y()) / adc * img.height());
    QPainter p(&img);
    p.setPen(kScopeInk);
    p.drawPoint(pixels.first());
    if (pixels.size() > 1)
        p.drawPolyline(pixels);
}

// ---- services --------------------------------------------------------------------------------

void WaterfallServices::mnuNoMultiplyClick() {
    m_c.mnuNoMultiplyClick();
}
void WaterfallServices::mnuColorMultiplyClick() {
    m_c.mnuColorMultiplyClick();
}
void WaterfallServices::mnuNonLinearClick() {
    m_c.mnuNonLinearClick();
}

}  // namespace spectrograph::display
