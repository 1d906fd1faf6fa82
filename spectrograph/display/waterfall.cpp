#include "spectrograph/display/waterfall.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/date_value.h"
#include "common/lat_lng.h"
#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/colour_table.h"

namespace spectrograph::display {
namespace {

const QRgb kScaleInk = qRgb(255, 255, 255);
const QRgb kGridInk = qRgb(96, 96, 96);
const QRgb kScopeInk = qRgb(255, 255, 0);  // light yellow of the basic palette

QString yesText(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

Waterfall::Waterfall(WaterfallDeps deps)
    : m_run(deps.run),
      m_d(deps.display),
      m_correction(deps.correction),
      m_home(deps.home),
      m_settings(deps.settings),
      m_prompts(deps.prompts),
      m_controls(deps.controls),
      m_neighbours(deps.neighbours) {
    paletteChanged();
}

// ---- palette -------------------------------------------------------------------------------

void Waterfall::paletteChanged() {
    if (m_d.Palette.empty()) m_d.Palette.push_back(0);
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
        m_d.PaletteScale = paletteScaleFor(static_cast<int>(m_d.Palette.size()), m_run.ADCres, m_d.PaletteScale);
        m_d.PaletteScaleAdcRes = m_run.ADCres;
    }
}

MappingContext Waterfall::mappingContext() const {
    MappingContext c;
    c.adcRes = m_run.ADCres;
    c.mode = m_d.ColorMultiply ? ColourMode::Multiply : m_d.NonLinear ? ColourMode::NonLinear : ColourMode::None;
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

void Waterfall::SetUpCharts() {
    m_neighbours.setLastNamedRoutine(QStringLiteral("SetUpCharts"));
    if (!m_run.LoadingFile && !m_run.isClientMode() && !m_neighbours.bannersLocked()) m_neighbours.clearBanners();
    m_controls.setValue(QStringLiteral("Slider1:max"), m_run.ADCres / 2);
    m_controls.setValue(QStringLiteral("Slider2:max"), m_run.ADCres / 2);
    if (m_controls.hasCaption(QStringLiteral("txtLowF")))
        m_run.LowF = common::roundHalfEven(common::ValPoint(m_controls.caption(QStringLiteral("txtLowF"))) * 1e6);
    if (m_controls.hasCaption(QStringLiteral("txtHiF")))
        m_run.HiF = common::roundHalfEven(common::ValPoint(m_controls.caption(QStringLiteral("txtHiF"))) * 1e6);

    const int rows = m_run.geometry.NumChannels;
    m_d.ChartWidth = m_d.SW;  // the inner width of the chart box
    const int columns = m_d.ChartWidth;
    for (ChartCanvas* c : {&m_picSpec, &m_picSpec2, &m_picScopeDraw1, &m_picScopeDraw2, &m_picAvgTop, &m_picAvgBottom})
        c->resize(columns, rows);
    m_picShowTop.clear();
    m_picShowBottom.clear();
    const double span = m_run.HiF - m_run.LowF;
    m_d.RowsPerHz = span != 0 ? rows / span : 0;

    m_picScopeGrid = QImage(std::max(columns, 1), std::max(rows, 1), QImage::Format_RGB32);
    m_picScopeGrid.fill(kChartBackground);
    m_picVscale = QImage(kScaleWidthPx, std::max(rows, 1), QImage::Format_RGB32);
    m_picVscale.fill(kChartBackground);
    const QSize strip(m_d.SW + 4 + kScaleWidthPx, kTickStripHeightPx);
    m_picTic = QImage(strip, QImage::Format_RGB32);
    m_picTic2 = QImage(strip, QImage::Format_RGB32);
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
    if (m_controls.isChecked(QStringLiteral("mnuHideBottomDisplay")))
        HideLowerDisplay();
    else
        ShowLowerDisplay();
    m_neighbours.chartsChanged();
}

void Waterfall::drawScale() {
    const double lowF = m_run.LowF, hiF = m_run.HiF, span = hiF - lowF;
    const int rows = m_picVscale.height();
    const int adc = std::max(m_run.ADCres, 1);
    m_grid = gridPasses(lowF, hiF, m_run.ADCres, m_d.FrqFormat);
    const double pxPerUnitX = kScaleWidthPx / 24.0;
    auto scaleY = [&](double f) { return (hiF - f) / span * rows; };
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
    for (const GridPass& p : m_grid) {
        grid.drawLine(QPointF(gridX(p.frequencyHz), gridY(0)), QPointF(gridX(p.frequencyHz), gridY(adc)));
        grid.drawLine(QPointF(0, gridY(p.levelValue)), QPointF(m_picScopeGrid.width(), gridY(p.levelValue)));
        scale.drawLine(QPointF(0, scaleY(p.frequencyHz)), QPointF(5 * pxPerUnitX, scaleY(p.frequencyHz)));
        grid.drawText(QPointF(gridX(p.frequencyHz), gridY(adc / 20.0) + 9), p.scopeLabel);
        if (p.scaleLabelShown)
            scale.drawText(QPointF(6 * pxPerUnitX, scaleY(p.labelTopHz) + 9), p.scaleLabel);
    }
    scale.drawText(QPointF(6 * pxPerUnitX, scaleY(lowF + span / 20) + 9), QStringLiteral("MHz"));
}

void Waterfall::CopyVscale(double f) {
    const int rows = std::min(m_picVscale.height(), std::max(m_d.ChartWidth > 0 ? m_run.geometry.ChartHeight : 0, 1));
    m_picVscale1 = m_picVscale.copy(0, 0, kScaleWidthPx, std::max(rows, 1));
    m_picVscale2 = m_picVscale1;
    if (f > 0 && f <= m_run.HiF) {
        const int y = static_cast<int>(common::roundHalfEven((m_run.HiF - f) * m_d.RowsPerHz - 5));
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

double Waterfall::GetSweepTime(std::int32_t sweep) const { return getSweepTime(m_d, m_home, sweep); }

std::int32_t Waterfall::SweepFromTime(double t) const { return sweepFromTime(m_d, m_home, t); }

bool Waterfall::SetChartTimes(double& start, double* end) {
    if (!setChartTimes(m_d, m_home, start, end)) return false;
    m_controls.setCaption(QStringLiteral("txtSFactor"), common::formatNumber(m_d.SweepsPerColumn, u"####.##"));
    m_neighbours.LoadChunk(m_d.LeftSweep);
    DrawScrn();
    return true;
}

void Waterfall::txtSFactorEnter(const QString& text) {
    if (applyScaleFactorText(m_d, text)) {
        m_neighbours.LoadChunk(m_d.LeftSweep);
        DrawScrn();
    }
    m_controls.setCaption(QStringLiteral("txtSFactor"), common::plainText(m_d.SweepsPerColumn));
}

void Waterfall::clearStrip(QImage& strip) { strip.fill(qRgb(192, 192, 192)); }

void Waterfall::drawTickStrip(QImage& strip, std::vector<TickLabel>& labels, double t0, double k, bool clear) {
    if (clear) clearStrip(strip);
    labels = tickLabels(t0, k, m_d.SW, m_d.ShowMilliseconds);
    QPainter p(&strip);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    for (const TickLabel& l : labels) {
        p.drawLine(l.x, 0, l.x, 3);
        p.drawText(QPointF(l.textX, 5 + 10), l.text);
    }
    p.drawText(QPointF(m_d.SW + 35, 5 + 10), QStringLiteral("UTC"));
}

void Waterfall::DrawTic() {
    const bool two = m_run.RCVR == 5 || m_run.RCVR == 8 || m_run.NetworkRcvrIsDual || m_run.DualSpecFile;
    const TickPlan plan = runTickPlan(m_d, m_home, two);
    clearStrip(m_picTic);
    clearStrip(m_picTic2);
    m_d.RunStartTime = plan.t0;
    drawTickStrip(m_picTic, m_ticLabels, plan.t0, plan.k, false);
    m_tic2Labels.clear();
    const bool oneReceiver = m_run.RCVR != 5 && m_run.RCVR != 8 && !m_run.NetworkRcvrIsDual;
    if (two) drawTickStrip(m_picTic2, m_tic2Labels, plan.t0, plan.k, false);
    if (oneReceiver) {
        const TickPlan avg = runTickPlan(m_d, m_home, false);
        drawTickStrip(m_picTic2, m_tic2Labels, avg.t0Bottom, avg.kBottom);
    }
    m_neighbours.chartsChanged();
}

void Waterfall::ShowLowerDisplay() {
    m_d.HideLowerDisplay = false;
    m_controls.setChecked(QStringLiteral("mnuHideBottomDisplay"), false);
    m_neighbours.lowerDisplayLayout(true);
    m_neighbours.FormResize();
}

void Waterfall::HideLowerDisplay() {
    m_d.HideLowerDisplay = true;
    m_controls.setChecked(QStringLiteral("mnuHideBottomDisplay"), true);
    m_neighbours.lowerDisplayLayout(false);
}

void Waterfall::mnuDisplayedSweepsClick() {
    const auto answer = m_prompts.input(QStringLiteral("Enter number of displayed sweeps. Min. 100 Max 1200"),
                                        QStringLiteral("Sweeps"), QString::number(m_d.SW));
    const auto sw = parseDisplayedSweeps(answer);
    if (!sw) return;
    m_d.SW = *sw;
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("SW"), QString::number(m_d.SW));
    m_controls.setCaption(QStringLiteral("mnuDisplayedSweeps"),
                          QStringLiteral("Number of Displayed Spectra: ") + QString::number(m_d.SW));
    SetUpCharts();
    m_neighbours.FormResize();
}

void Waterfall::mnuSigDigitsClick() {
    const auto answer = m_prompts.input(
        QStringLiteral("Enter the number of significant digits (0-3) for the frequency display.\r\n\r\n"
                       "Examples: 0 = 21, 1 = 21.1, 2 = 21.12, 3 = 21.123"),
        QStringLiteral("Enter Significant Digits 0 to 3"), QString());
    if (const auto format = frqFormatForAnswer(answer)) m_d.FrqFormat = *format;
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("FrqFormat"), m_d.FrqFormat);
}

void Waterfall::mnuShowMillisecondsClick() {
    m_d.ShowMilliseconds = !m_d.ShowMilliseconds;
    m_controls.setChecked(QStringLiteral("mnuShowMilliseconds"), m_d.ShowMilliseconds);
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("ShowMilliseconds"), yesText(m_d.ShowMilliseconds));
}

void Waterfall::mnuHideBottomDisplayClick() {
    if (!m_d.HideLowerDisplay) {
        HideLowerDisplay();
        m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("HideLowerDisplay"), yesText(true));
    } else {
        ShowLowerDisplay();
        m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("HideLowerDisplay"), yesText(false));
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
    for (QByteArray& entry : m_screenBuffer) entry = null;
    m_lastStored = kNoStore;
    m_seqCount = 0;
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
    if (column < 0 || column >= width || m_seqCount <= 0) return -1;
    std::int64_t i = 0;  // position in store order since the reset
    if (m_seqCount >= width)
        i = m_seqCount - width + column;
    else if (m_d.LeftSweep < 0)  // a run that has not filled the chart: newest at the right edge
        i = column - (width - m_seqCount);
    else
        i = column;
    if (i < 0 || i >= m_seqCount) return -1;
    return static_cast<int>((m_seqFirst + i) % width);
}

void Waterfall::ScrollSpec() {
    m_d.ChartWidth = m_picSpec.columns();
    m_picSpec.scrollLeft();
}
void Waterfall::ScrollSpec2() { m_picSpec2.scrollLeft(); }
void Waterfall::ScrollAvgTop() { m_picAvgTop.scrollLeft(); }
void Waterfall::ScrollAvgBottom() { m_picAvgBottom.scrollLeft(); }

void Waterfall::mnuNoDisplayClick() {
    m_d.NoDisplay = !m_d.NoDisplay;
    m_controls.setChecked(QStringLiteral("mnuNoDisplay"), m_d.NoDisplay);
    m_settings.setValue(kDisplayApp, kDisplaySection, QStringLiteral("NoDisplay"), yesText(m_d.NoDisplay));
    if (m_d.NoDisplay) {
        m_controls.setStatus(QStringLiteral("NO DISPLAY"));
        m_controls.setCaption(QStringLiteral("LBLXY"), QStringLiteral("DISPLAY OFF"));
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
    m_neighbours.AddtoLog(text);
}

void Waterfall::paintRedrawColumn(int column, const QByteArray& record, bool two, const MappingContext& c,
                                  const ReceiverMapping& m1, const ReceiverMapping& m2, int& overflowLines) {
    const int channels = m_run.geometry.NumChannels;
    const int step = two ? 4 : 2;
    const auto* b = reinterpret_cast<const std::uint8_t*>(record.constData());
    const int lastDataByte = std::min(m_run.geometry.LastDataByte, static_cast<int>(record.size()) - 1);
    // Without per-row correction or normalisation a value's colour depends on the value alone.
    const bool lookup = m_redrawLookupValid;
    for (int i = 1; i <= lastDataByte; i += step) {
        const int row = channels - 1 - i / step;
        if (row < 0) break;
        // Receiver 1: bytes 2r, 2r+1 (one receiver) or 4r+2, 4r+3 (two).
        const int hi1 = two ? 4 * row + 2 : 2 * row;
        if (hi1 + 1 >= record.size()) continue;
        if (redrawOverflow(1, b[hi1]) && overflowLines < kOverflowLinesPerRedraw) {
            ++overflowLines;
            logOverflow(column, i, " t ", record);
        }
        const int idx1 = lookup ? m_redrawLookup1[static_cast<size_t>((b[hi1] << 8) | b[hi1 + 1])]
                                : redrawIndex(1, b[hi1], b[hi1 + 1], row, channels, m1, c);
        if (idx1 >= 0) m_picSpec.setPixel(column, row, m_paletteRgb[static_cast<size_t>(idx1)]);
        if (two) {
            const int hi2 = 4 * row;
            if (redrawOverflow(2, b[hi2]) && overflowLines < kOverflowLinesPerRedraw) {
                ++overflowLines;
                logOverflow(column, i, " b ", record);
            }
            const int idx2 = lookup ? m_redrawLookup2[static_cast<size_t>((b[hi2] << 8) | b[hi2 + 1])]
                                    : redrawIndex(2, b[hi2], b[hi2 + 1], row, channels, m2, c);
            if (idx2 >= 0) m_picSpec2.setPixel(column, row, m_paletteRgb[static_cast<size_t>(idx2)]);
        }
    }
}

void Waterfall::prepareRedrawLookup(const MappingContext& c, const ReceiverMapping& m1, const ReceiverMapping& m2,
                                    bool two) {
    auto rowFree = [](const ReceiverMapping& m) {
        if (m.correction) return false;
        for (int k = 0; k < m.normalizeCount; ++k)
            if (m.normalize[k] != 0) return false;
        return true;
    };
    m_redrawLookupValid = rowFree(m1) && (!two || rowFree(m2));
    if (!m_redrawLookupValid) return;
    m_redrawLookup1.resize(65536);
    m_redrawLookup2.resize(two ? 65536 : 0);
    for (int v = 0; v < 65536; ++v) {
        const auto hi = static_cast<std::uint8_t>(v >> 8), lo = static_cast<std::uint8_t>(v & 0xFF);
        m_redrawLookup1[static_cast<size_t>(v)] = static_cast<std::int16_t>(redrawIndex(1, hi, lo, 0, 1, m1, c));
        if (two) m_redrawLookup2[static_cast<size_t>(v)] = static_cast<std::int16_t>(redrawIndex(2, hi, lo, 0, 1, m2, c));
    }
}

void Waterfall::DrawScrn() {
    if (m_d.NoRedraw || m_run.Scanning) return;
    m_neighbours.cancelSlopes();
    m_controls.setCaption(QStringLiteral("txtLowF"), common::plainText(m_run.LowF / 1e6));
    m_controls.setCaption(QStringLiteral("txtHiF"), common::plainText(m_run.HiF / 1e6));
    m_d.ScopeView = false;
    m_controls.setChecked(QStringLiteral("mnuScopeView"), false);

    // The set-up clears the canvases; the buffer order survives it.
    SetUpCharts();
    m_controls.setStatus(QStringLiteral("Please Wait Drawing "));
    if (m_run.Quitting) return;

    ensurePalette();
    const bool two = m_run.DualSpecFile;
    const MappingContext c = mappingContext();
    const ReceiverMapping m1 = mapping(1, true);
    const ReceiverMapping m2 = mapping(2, true);
    QByteArray null(m_run.geometry.SweepUBound + 1, '\0');
    null[m_run.geometry.SyncPos] = static_cast<char>(0xFE);
    null[m_run.geometry.SweepUBound] = static_cast<char>(0xFE);
    int overflowLines = 0;
    prepareRedrawLookup(c, m1, m2, two);
    const int width = std::min(m_d.ChartWidth, kScreenBufferEntries - 1);
    for (int x = 0; x < width; ++x) {
        const int entry = entryForColumn(x);
        if (entry < 0 && x > m_d.NumSweeps) continue;
        paintRedrawColumn(x, entry >= 0 ? m_screenBuffer[static_cast<size_t>(entry)] : null, two, c, m1, m2,
                          overflowLines);
    }
    m_d.RightSweep = static_cast<std::int32_t>(common::roundHalfEven(m_d.ChartWidth * m_d.SweepsPerColumn + m_d.LeftSweep));
    m_picShowTop.show(m_picSpec);
    if (two) m_picShowBottom.show(m_picSpec2);

    const double rate = calcRate(m_d, m_home);
    const double t0 = m_d.StartObTime + m_d.LeftSweep * rate;
    m_d.RunStartTime = t0;
    drawTickStrip(m_picTic, m_ticLabels, t0, m_d.SweepsPerColumn * rate);
    if (two) drawTickStrip(m_picTic2, m_tic2Labels, t0, m_d.SweepsPerColumn * rate);
    m_controls.setStatus(QString());
    if (m_neighbours.ShowAnnotations()) m_neighbours.DrawAnnotations();
    m_neighbours.chartsChanged();
}

// ---- scope pictures --------------------------------------------------------------------------

void Waterfall::resetScope(ChartCanvas& scope) {
    QImage& img = scope.image();
    if (img.size() == m_picScopeGrid.size()) img = m_picScopeGrid.copy();
    else img.fill(kChartBackground);
}

void Waterfall::scopePoint(ChartCanvas& scope, double f, double v) { scopeLine(scope, f, v, f, v); }

void Waterfall::scopeLine(ChartCanvas& scope, double f0, double v0, double f1, double v1) {
    const double span = m_run.HiF - m_run.LowF;
    const double adc = std::max(m_run.ADCres, 1);
    if (span <= 0) return;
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
    if (span <= 0 || points.isEmpty()) return;
    QImage& img = scope.image();
    QPolygonF pixels;
    pixels.reserve(points.size());
    for (const QPointF& p : points)
        pixels << QPointF((p.x() - m_run.LowF) / span * img.width(), (adc - p.y()) / adc * img.height());
    QPainter p(&img);
    p.setPen(kScopeInk);
    p.drawPoint(pixels.first());
    if (pixels.size() > 1) p.drawPolyline(pixels);
}

// ---- services --------------------------------------------------------------------------------

void WaterfallServices::ResetColorOffset(int which) { m_c.ResetColorOffset(which); }
void WaterfallServices::mnuNoMultiplyClick() { m_c.mnuNoMultiplyClick(); }
void WaterfallServices::mnuColorMultiplyClick() { m_c.mnuColorMultiplyClick(); }
void WaterfallServices::mnuNonLinearClick() { m_c.mnuNonLinearClick(); }
void WaterfallServices::LoadColorFile(QString& file) { m_c.LoadColorFile(file); }

}  // namespace spectrograph::display
