// The waterfall's set-up: the palette and mapping inputs, the chart sizes and the frequency
// scales, the lower display shown or hidden, and the full redraw from the screen buffer.
// The time axis, the screen buffer, the redraw's painting, the scope pictures and the View
// menu's options are in the waterfall_*.cpp files beside this one.
#include "spectrograph/display/waterfall.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/colour_table.h"
#include "spectrograph/state/channel_grid.h"

namespace spectrograph::display {
namespace {

// A picture of text and ticks, size in window pixels, drawn at the screen's resolution.
QImage labelPicture(const QSize& size, qreal ratio) {
    // The image has size * ratio device pixels, but painters on it work in window pixels: 60 x 17
    // at ratio 2 is stored as 120 x 34. QImage leaves new pixels uninitialised, so each caller
    // must fill the picture before drawing.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

int logicalHeight(const QImage& image) {
    // Rounded because the stored height was rounded too: 17 rows at ratio 1.25 are stored as 21,
    // and 21 / 1.25 = 16.8 has to come back as 17.
    return static_cast<int>(std::lround(image.height() / image.devicePixelRatio()));
}

const QRgb kScaleInk = qRgb(255, 255, 255);
const QRgb kGridInk = qRgb(96, 96, 96);

}  // namespace

// Keeps references to what deps names, so those objects must outlive the Waterfall; the deps
// struct itself need not.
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
      m_banners(deps.banners),
      m_painter(deps.log) {
    paletteChanged();
}

// ---- palette -------------------------------------------------------------------------------

void Waterfall::paletteChanged() {
    // One entry at least, so that palette index 0 exists for whoever looks up a colour.
    if (m_d.Palette.empty())
        m_d.Palette.push_back(0);
    m_paletteRgb.resize(m_d.Palette.size());
    std::transform(m_d.Palette.begin(), m_d.Palette.end(), m_paletteRgb.begin(), rgbFromColourNumber);
    // Marks the scale as out of date, so ensurePalette rebuilds it even when ADCres is unchanged.
    // The sizes already match by now, which keeps ensurePalette from calling back here.
    m_d.PaletteScaleAdcRes = -1;
    ensurePalette();
}

// Notices a changed palette by its size alone; after colours are replaced by the same number of
// others, paletteChanged must be called directly.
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

// Copies PaletteScale as it stands, so ensurePalette has to run first. Multiply wins when both
// colour switches are on.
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

// Receiver 1 is the top chart, and any other number takes the second receiver's arrays. The result
// points into those arrays and is valid only until they are resized or replaced.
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
    setUpCharts(true);
}

// Order matters: the band edges and sizes come first, then the canvases, then the scales drawn
// from them. With clearWaterfalls false the caller must clear or fully paint the two waterfall
// canvases itself.
void Waterfall::setUpCharts(bool clearWaterfalls) {
    m_log.setLastNamedRoutine(QStringLiteral("SetUpCharts"));
    if (!m_run.LoadingFile && !m_run.isClientMode() && !m_banners.bannersLocked())
        m_banners.clearBanners();
    m_colourPanel.setOffsetMaximum(1, m_run.ADCres / 2);
    m_colourPanel.setOffsetMaximum(2, m_run.ADCres / 2);
    m_run.LowF = common::roundHalfEven(m_run.band.lowHz());
    m_run.HiF = common::roundHalfEven(m_run.band.highHz());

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
    // An empty band gives 0 instead of a division by zero; 200 rows over 4 MHz give 0.00005.
    m_d.RowsPerHz = span != 0 ? rows / span : 0;

    const QSize gridSize(std::max(columns, 1), std::max(rows, 1));
    // The grid image is allocated again only when its size or format changes; the fill below wipes
    // the old grid either way.
    if (m_picScopeGrid.size() != gridSize || m_picScopeGrid.format() != QImage::Format_RGB32)
        m_picScopeGrid = QImage(gridSize, QImage::Format_RGB32);
    m_picScopeGrid.fill(kChartBackground);
    m_picVscale = labelPicture(QSize(kScaleWidthPx, std::max(rows, 1)), m_pixelRatio);
    m_picVscale.fill(kChartBackground);
    // With SW at 600 the strip is 600 + 4 + 60 = 664 window pixels wide.
    const QSize strip(m_d.SW + 4 + kScaleWidthPx, kTickStripHeightPx);
    m_picTic = labelPicture(strip, m_pixelRatio);
    m_picTic2 = labelPicture(strip, m_pixelRatio);
    clearStrip(m_picTic);
    clearStrip(m_picTic2);
    m_ticLabels.clear();
    m_tic2Labels.clear();
    m_grid.clear();

    // drawScale divides by the span, so a band under 1 Hz, or one with its edges reversed, gets
    // blank scales and no grid, and the window is not laid out again.
    if (span < 1) {
        m_picVscale1 = m_picVscale;
        m_picVscale2 = m_picVscale;
        m_neighbours.chartsChanged();
        return;
    }
    drawScale();
    // Follows drawScale because it copies that picture; frequency 0 asks for no arrow.
    CopyVscale(0);
    // Either branch sets the same flag again, for the sake of the menu check and the new layout
    // that come with it.
    if (m_d.HideLowerDisplay)
        HideLowerDisplay();
    else
        ShowLowerDisplay();
    m_neighbours.chartsChanged();
}

// Draws the frequency scale beside the charts and the scope grid in one loop, as both use the same
// passes. Expects the two pictures to be filled already and the span to be at least 1 Hz.
void Waterfall::drawScale() {
    const double lowF = m_run.LowF, hiF = m_run.HiF, span = hiF - lowF;
    const int rows = logicalHeight(m_picVscale);
    const int adc = std::max(m_run.ADCres, 1);
    m_grid = gridPasses(lowF, hiF, m_run.ADCres, m_d.FrqFormat);
    // The scale is laid out in 24 units across 60 pixels, 2.5 each: ticks are 5 units long (12.5
    // pixels) and labels start at 6 units (15 pixels).
    const double pxPerUnitX = kScaleWidthPx / 24.0;
    // Row r's top edge lies at the frequency of the value it shows.
    const state::ChannelGrid channels = state::ChannelGrid::of(m_run);
    const double rowsPerRow = channels.channels() > 0 ? static_cast<double>(rows) / channels.channels() : 0;
    auto scaleY = [&](double f) {
        // Without a valid channel grid the frequency is placed linearly, with HiF at row 0 and
        // LowF at the bottom.
        return channels.valid() ? channels.rowOfFrequency(f) * rowsPerRow : (hiF - f) / span * rows;
    };
    auto gridX = [&](double f) { return (f - lowF) / span * m_picScopeGrid.width(); };
    // Levels run upwards: the value adc lies at row 0 and the value 0 at the bottom edge.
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
    // Comes before the loop, which uses each pass's label position and its shown flag.
    fitScaleLabels(m_grid, lowF, hiF, rows, metrics.ascent(), metrics.descent());
    for (const GridPass& p : m_grid) {
        grid.drawLine(QPointF(gridX(p.frequencyHz), gridY(0)), QPointF(gridX(p.frequencyHz), gridY(adc)));
        grid.drawLine(QPointF(0, gridY(p.levelValue)), QPointF(m_picScopeGrid.width(), gridY(p.levelValue)));
        scale.drawLine(QPointF(0, scaleY(p.frequencyHz)), QPointF(5 * pxPerUnitX, scaleY(p.frequencyHz)));
        // Puts the label just inside the bottom edge: in a grid 200 rows high, adc / 20 lies at
        // row 190 and the 9 pixel font brings the baseline to 199.
        grid.drawText(QPointF(gridX(p.frequencyHz), gridY(adc / 20.0) + 9), p.scopeLabel);
        if (p.scaleLabelShown)
            scale.drawText(QPointF(6 * pxPerUnitX, scaleBaselineY(p.labelTopHz, lowF, hiF, rows)),
                           p.scaleLabel);
    }
    scale.drawText(QPointF(6 * pxPerUnitX, scaleCaptionBaselineY(lowF, hiF, rows, metrics.descent())),
                   QStringLiteral("MHz"));
}

// Copies the scale to both charts' pictures and, for a frequency above 0 and up to HiF, marks it
// with an arrow. Starting from the unmarked m_picVscale removes the previous arrow.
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
        // The arrow is 10 pixels high with its tip halfway down the left edge, so for row 100 it
        // starts at y = 95 and points at 100.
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

void Waterfall::ShowLowerDisplay() {
    // The flag and the menu check are set before relayout, so the layout finds the new state.
    m_d.HideLowerDisplay = false;
    m_controls.setChecked(ControlId::mnuHideBottomDisplay, false);
    m_window.relayout();
}

void Waterfall::HideLowerDisplay() {
    m_d.HideLowerDisplay = true;
    m_controls.setChecked(ControlId::mnuHideBottomDisplay, true);
    m_window.relayout();
}

// Rebuilds both waterfalls from the screen buffer, then the time strips, banners and annotations.
// Does nothing while redraws are off or a scan is running.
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
        // The set-up left these two uncleared, so stopping here without a clear would leave stale
        // pixels in them.
        m_picSpec.clear();
        m_picSpec2.clear();
        return;
    }

    // Has to precede mappingContext, which copies the palette scale.
    ensurePalette();
    const bool two = m_run.DualSpecFile;
    const MappingContext c = mappingContext();
    const ReceiverMapping m1 = mapping(1, true);
    const ReceiverMapping m2 = mapping(2, true);
    // Stands in for a column with no stored sweep: all zeros but for 0xFE at SyncPos and at the
    // last byte. SweepUBound is an inclusive index, hence the + 1.
    QByteArray null(m_run.geometry.SweepUBound + 1, '\0');
    null[m_run.geometry.SyncPos] = static_cast<char>(0xFE);
    null[m_run.geometry.SweepUBound] = static_cast<char>(0xFE);
    // One less than the buffer holds, so 2400 columns at most.
    const int width = std::min(m_d.ChartWidth, kScreenBufferEntries - 1);
    std::vector<RedrawColumn> columns;
    columns.reserve(static_cast<size_t>(std::max(width, 0)));
    for (int x = 0; x < width; ++x) {
        const int entry = entryForColumn(x);
        // A column with no record past the null one after the last sweep stays empty; in a view
        // of a loaded file that is counted from the view's first sweep.
        const double sweepOfColumn = m_d.LeftSweep >= 0 ? m_d.LeftSweep + x * m_d.SweepsPerColumn : x;
        // With LeftSweep 100 and 2 sweeps per column, column 5 stands for sweep 110; having no
        // entry, it is skipped when sweeps is below 110 and otherwise drawn from the null record.
        if (entry < 0 && sweepOfColumn > m_times.sweeps)
            continue;
        // The columns hold pointers into the screen buffer and to the local null record, so
        // neither may change until paint has returned.
        columns.push_back({x, entry >= 0 ? &m_screenBuffer[static_cast<size_t>(entry)] : &null});
    }
    // Every column of both canvases is painted, over every row of them.
    const int rows = m_run.geometry.NumChannels;
    const bool everyPixel = rows > 0 && m_picSpec.rows() == rows && m_picSpec2.rows() == rows &&
                            m_picSpec.columns() > 0 &&
                            static_cast<int>(columns.size()) == m_picSpec.columns() &&
                            m_picSpec2.columns() == m_picSpec.columns();
    // Skipped columns, or a chart wider than 2400, make everyPixel false, and the clear then
    // covers what the painter does not reach.
    if (!everyPixel)
        m_picSpec.clear();
    // With a single receiver the lower canvas is emptied even when the upper one is painted in
    // full.
    if (!everyPixel || !two)
        m_picSpec2.clear();
    m_painter.prepare(m_paletteRgb, c, m1, m2, two, everyPixel ? kChartBackground : 0);
    m_painter.paint(columns, m_picSpec, m_picSpec2, m_run.geometry, m_paletteRgb, two, everyPixel, c, m1, m2);
    // The sweep at the right edge: 600 columns of 2 sweeps from LeftSweep 100 give 1300.
    m_d.RightSweep = static_cast<std::int32_t>(
        common::roundHalfEven(m_d.ChartWidth * m_d.SweepsPerColumn + m_d.LeftSweep));
    m_picShowTop.show(m_picSpec);
    if (two)
        m_picShowBottom.show(m_picSpec2);

    const double rate = m_times.sweepPeriod(m_home);
    const double t0 = m_times.start + m_d.LeftSweep * rate;
    // Holds the time at the chart's left edge, which is the start of the data only when LeftSweep
    // is 0.
    m_d.RunStartTime = t0;
    // The last argument is the time one column covers, so the strip follows the horizontal scale
    // of the chart.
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
