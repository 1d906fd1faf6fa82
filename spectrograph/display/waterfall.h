#pragma once
// The two waterfall charts of FormMain: set-up and scales, the time axis and tick strips,
// the screen buffer, the full redraw, the scrolls, "No Display" and the lower display.
// All pictures are QImage canvases; nothing here touches a widget. The definitions are split
// by job: waterfall.cpp (set-up, scales, full redraw), waterfall_time_axis.cpp,
// waterfall_screen_buffer.cpp, waterfall_scope.cpp and waterfall_view_menu.cpp; the redraw's
// painting is the RedrawPainter's.

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPolygonF>
#include <QStaticText>
#include <QString>
#include <functional>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "spectrograph/display/chart_canvas.h"
#include "spectrograph/display/chart_layout.h"
#include "spectrograph/display/colour_mapping.h"
#include "spectrograph/display/colour_panel.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/display_neighbours.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/display/redraw_painter.h"
#include "spectrograph/state/chart_annotations.h"
#include "spectrograph/state/chart_banners.h"
#include "spectrograph/state/chart_drawing.h"
#include "spectrograph/state/chart_set_up.h"
#include "spectrograph/state/chunk_loader.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_charts.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_corrections.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/session_log.h"

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::display {

struct WaterfallDeps {
    state::RunState& run;
    state::DisplayState& display;
    const state::RunTimes& times;  // the data in hand's
    state::CorrectionState& correction;
    const QString& home;  // station name (HOME)
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    ControlModel& controls;
    DisplayNeighbours& neighbours;
    state::SessionLog& log;
    state::ChartAnnotations& annotations;
    state::ChartBanners& banners;
    // The view of the loaded file, the receiver menus and the correction switches.
    state::ChunkLoader& chunks;
    state::RunCommands& runCommands;
    state::RunCorrections& corrections;
    // The main window, laid out again when the charts change size.
    state::ControlSurface& window;
};

class Waterfall final : public state::ChartSetUp, public state::ChartDrawing, public state::RunCharts {
public:
    using RedrawColumn = display::RedrawColumn;
    static constexpr int kScreenBufferEntries = 2401;
    static constexpr int kScaleWidthPx = 60;
    static constexpr int kTickStripHeightPx = 17;
    static constexpr int kOverflowLinesPerRedraw = RedrawPainter::kOverflowLinesPerRedraw;
    static constexpr int kErrorTextLength = RedrawPainter::kErrorTextLength;

    explicit Waterfall(WaterfallDeps deps);

    // Layout, scales and time axis.
    void takeStoredView(const state::StoredView& view) override;
    void SetUpCharts() override;
    void CopyVscale(double frequencyHz);
    // Device pixels per window pixel of the screen showing the scales and tick strips: their
    // text is drawn at that resolution (from the next set-up on) so it stays sharp when scaled.
    void setPixelRatio(qreal ratio) { m_pixelRatio = ratio > 0 ? ratio : 1.0; }
    std::int16_t Freq2Pixel(double frequencyHz) const;
    double GetSweepTime(std::int32_t sweep) const;
    std::int32_t SweepFromTime(double t) const;
    bool SetChartTimes(double& start, double* end = nullptr);
    void DrawTic() override;
    // Set-up, an empty screen buffer and no column drawn yet (a new run).
    void clearChartPictures() override;
    void ShowLowerDisplay() override;
    void HideLowerDisplay() override;
    void mnuDisplayedSweepsClick();
    void mnuSigDigitsClick();
    void mnuShowMillisecondsClick();
    void mnuHideBottomDisplayClick();
    void txtSFactorEnter(const QString& text);

    // Screen buffer, redraw and scrolls.
    void DrawScrn() override;
    // The scope view switched off: its menu check gone, the bottom chart's scale and both time
    // strips shown again (the charts themselves are the caller's to show).
    void leaveScopeView();
    void ClearScreenBuffer() override;
    void fillScreenBuffer(const QVector<QByteArray>& columns) override;
    bool ChartHasData() const override { return m_d.ChartHasData; }
    void setChartHasData(bool on) override { m_d.ChartHasData = on; }
    void ScrollSpec();
    void ScrollSpec2();
    void ScrollAvgTop();
    void ScrollAvgBottom();
    void mnuNoDisplayClick();
    // Pipeline: stores the record in the next entry and returns that entry (LastColumn).
    int storeInScreenBuffer(const QByteArray& record);
    const QByteArray& screenBufferEntry(int index) const;
    // The entry holding the sweep of chart column x, or -1 when the column has none.
    int entryForColumn(int column) const;

    // Mapping inputs of the moment (the palette scale follows ADCres).
    void ensurePalette();
    MappingContext mappingContext() const;
    ReceiverMapping mapping(int receiver, bool withCorrection) const;
    QRgb paletteRgb(int index) const { return m_paletteRgb[static_cast<size_t>(index)]; }
    const QRgb* paletteColours() const { return m_paletteRgb.data(); }
    void paletteChanged();

    // The pictures.
    ChartCanvas& PicSpec() { return m_picSpec; }
    ChartCanvas& PicSpec2() { return m_picSpec2; }
    ChartCanvas& picAvgTop() { return m_picAvgTop; }
    ChartCanvas& picAvgBottom() { return m_picAvgBottom; }
    ChartCanvas& picScopeDraw1() { return m_picScopeDraw1; }
    ChartCanvas& picScopeDraw2() { return m_picScopeDraw2; }
    const QImage& PicScopeGrid() const { return m_picScopeGrid; }
    ShownChart& picShowTop() { return m_picShowTop; }
    ShownChart& picShowBottom() { return m_picShowBottom; }
    const QImage& PicVscale() const { return m_picVscale; }
    const QImage& PicVscale1() const { return m_picVscale1; }
    const QImage& PicVscale2() const { return m_picVscale2; }
    const QImage& PicTic() const { return m_picTic; }
    const QImage& PicTic2() const { return m_picTic2; }
    const std::vector<TickLabel>& ticLabels() const { return m_ticLabels; }
    const std::vector<TickLabel>& tic2Labels() const { return m_tic2Labels; }
    const std::vector<GridPass>& gridPassesDrawn() const { return m_grid; }

    // Resets a scope picture to the grid.
    void resetScope(ChartCanvas& scope);
    // Scope view: a point or a line on a scope picture, in its scale (Hz, value).
    void scopePoint(ChartCanvas& scope, double frequencyHz, double value);
    void scopeLine(ChartCanvas& scope, double fromHz, double fromValue, double toHz, double toValue);
    // A whole trace: a point at the first (Hz, value), then lines through the others.
    void scopeTrace(ChartCanvas& scope, const QPolygonF& points);

    state::RunState& run() { return m_run; }
    state::DisplayState& state() { return m_d; }
    const state::RunTimes& times() const { return m_times; }
    const QString& home() const { return m_home; }
    DisplayNeighbours& neighbours() { return m_neighbours; }
    state::ChunkLoader& chunks() { return m_chunks; }
    state::RunCommands& runCommands() { return m_runCommands; }
    state::RunCorrections& corrections() { return m_corrections; }
    state::SessionLog& log() { return m_log; }
    platform::SettingsStore& settings() { return m_settings; }
    platform::UserPrompts& prompts() { return m_prompts; }
    const state::CorrectionState& correction() const { return m_correction; }
    ControlModel& controls() { return m_controls; }
    // The colour panels' sliders, boxes and labels.
    ColourPanel& colourPanel() { return m_colourPanel; }

private:
    // clearWaterfalls false: the two waterfall canvases keep their storage uncleared, for a
    // redraw that paints every pixel of them.
    void setUpCharts(bool clearWaterfalls);
    void drawScale();
    void drawTickStrip(QImage& strip, std::vector<TickLabel>& labels, double t0, double k, bool clear = true);
    void clearStrip(QImage& strip);
    int nextColumn(int column) const;

    state::RunState& m_run;
    state::DisplayState& m_d;
    const state::RunTimes& m_times;
    state::CorrectionState& m_correction;
    const QString& m_home;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    ControlModel& m_controls;
    ColourPanel m_colourPanel;
    DisplayNeighbours& m_neighbours;
    state::ChunkLoader& m_chunks;
    state::RunCommands& m_runCommands;
    state::RunCorrections& m_corrections;
    state::ControlSurface& m_window;
    state::SessionLog& m_log;
    state::ChartAnnotations& m_annotations;
    state::ChartBanners& m_banners;

    ChartCanvas m_picSpec, m_picSpec2, m_picAvgTop, m_picAvgBottom, m_picScopeDraw1, m_picScopeDraw2;
    QImage m_picScopeGrid;
    ShownChart m_picShowTop, m_picShowBottom;
    QImage m_picVscale, m_picVscale1, m_picVscale2, m_picTic, m_picTic2;
    qreal m_pixelRatio = 1.0;
    std::vector<TickLabel> m_ticLabels, m_tic2Labels;
    // Tick-strip texts laid out in the strip's font.
    QHash<QString, QStaticText> m_tickTexts;
    QFont m_tickFont;
    qreal m_tickAscent = 0;
    std::vector<GridPass> m_grid;
    std::vector<QRgb> m_paletteRgb;
    RedrawPainter m_painter;

    std::array<QByteArray, kScreenBufferEntries> m_screenBuffer;
    // Order of the stored sweeps since the last reset of LastColumn (load, run start, clear).
    static constexpr int kNoStore = -1000;
    int m_lastStored = kNoStore;
    int m_seqFirst = 0;
    std::int64_t m_seqCount = 0;
};

// DisplayServices over a Waterfall (colour calls go to the colour controls).
class ColourControls;
class WaterfallServices : public DisplayServices {
public:
    WaterfallServices(Waterfall& waterfall, ColourControls& colours) : m_w(waterfall), m_c(colours) {}
    void mnuNoMultiplyClick() override;
    void mnuColorMultiplyClick() override;
    void mnuNonLinearClick() override;
    long LeftSweep() const override { return m_w.state().LeftSweep; }
    void setLeftSweep(long sweep) override { m_w.state().LeftSweep = static_cast<std::int32_t>(sweep); }
    long RightEdgeSweep() const override { return m_w.state().RightSweep; }
    int ChartWidth() const override { return m_w.state().ChartWidth; }
    double SweepsPerColumn() const override { return m_w.state().SweepsPerColumn; }

private:
    Waterfall& m_w;
    ColourControls& m_c;
};

}  // namespace spectrograph::display
