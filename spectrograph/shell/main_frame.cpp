#include "spectrograph/shell/main_frame.h"

#include <algorithm>
#include <tuple>

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/instruments/schedule_settings.h"
#include "spectrograph/network/network_services.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/state/chart_drawing.h"
#include "spectrograph/state/chunk_loader.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/live_recording.h"
#include "spectrograph/state/picture_saves.h"
#include "spectrograph/state/publisher.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/saved_data.h"
#include "spectrograph/state/server_link.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {

namespace {
long nearestSweep(double v) {
    return static_cast<long>(common::roundHalfEven(v));
}

// Design lengths of the window, in pixels.
constexpr int kMargin = 8;
constexpr int kLineHeight = 16;
constexpr int kScaleWidth = 60;   // vertical frequency scale beside each chart
constexpr int kTickHeight = 17;   // time-tick strip below each chart
constexpr int kLimitWidth = 20;   // SliderLimit
constexpr int kPanelWidth = 186;  // FrameControls
constexpr int kPanelTop = 4;
constexpr int kPanelInner = kPanelWidth - 12;
constexpr int kButtonHeight = 24;
constexpr int kBoxHeight = 22;
constexpr int kColourPanelTop1 = 193;
constexpr int kColourPanelHeight = 80;
constexpr int kColourPanelTop2 = kColourPanelTop1 + kColourPanelHeight + 4;
constexpr int kLinkTop = kColourPanelTop2 + kColourPanelHeight + 30;
constexpr int kColourScaleHeight = 20;
constexpr int kColourFileHeight = 16;
constexpr int kBacklogWidth = 60;   // LBLBuff
constexpr int kSnapshotWidth = 44;  // cmdSnapShot

// Controls of one colour panel: offset label and slider, then gain label and slider, each slider
// as long as the other (the typed values' boxes take their sliders' places).
void placeColourPanel(QMap<ControlId, QRect>& p, ControlId offsetLabel, ControlId offset, ControlId gainLabel,
                      ControlId gain) {
    const QRect offsetSlider(6, 18, kPanelInner - 12, 20);
    const QRect gainSlider(6, 56, kPanelInner - 12, 20);
    p.insert(offsetLabel, QRect(6, 2, kPanelInner - 12, kLineHeight));
    p.insert(offset, offsetSlider);
    p.insert(gainLabel, QRect(6, 40, kPanelInner - 12, kLineHeight));
    p.insert(gain, gainSlider);
}

using Places = QMap<ControlId, QRect>;

// Status line and read-outs along the top, the ADC label and the backlog below; the status line's place.
// A status text longer than the room beside the read-outs takes the line up to the snapshot button,
// and the read-outs go on the line below, after the ADC label and the backlog (or after the button).
QRect placeReadOuts(FrameLayout& out, const FrameLayoutInput& in, int chartWidth) {
    Places& p = out.places;
    const QRect status(kMargin, 2, 0, kLineHeight);
    const int statusWidth = chartWidth - (in.sweepsWidth + in.clientsWidth + in.xyWidth + 5);
    QRect cs(status.topLeft(), QSize(std::max(statusWidth, 1), kLineHeight));
    const QRect sweeps(cs.x() + cs.width() + 5, cs.y(), in.sweepsWidth, kLineHeight);
    const QRect adc(kMargin, cs.y() + cs.height() + 1, 220, kLineHeight);
    p.insert(ControlId::LBLADCres, adc);
    // The backlog below the sweep count, right of the ADC label when that is in the way, and
    // within the chart's width (the snapshot button lies beyond it).
    const int backlogLeft =
        std::min(std::max(sweeps.x(), adc.x() + adc.width() + 6), kMargin + chartWidth - kBacklogWidth);
    const QRect backlog(backlogLeft, adc.y(), kBacklogWidth, kLineHeight);
    p.insert(ControlId::LBLBuff, backlog);

    QPoint readOuts = sweeps.topLeft();
    const int snapshotLeft = kMargin + chartWidth + 15;  // cmdSnapShot, right of the top banner
    if (in.statusWidth > cs.width()) {
        out.readOutsBelow = true;
        cs.setWidth(snapshotLeft - 5 - cs.x());
        const int readOutsWidth = in.sweepsWidth + in.clientsWidth + in.xyWidth + 10;
        // Before the snapshot button, else between it and the panel's indicator labels.
        const int indicators = windowWidthFor(in.sw) - (kPanelWidth + 20) - (14 + 5);
        int left = std::max(adc.x() + adc.width(), backlog.x() + backlog.width()) + 5;
        if (left + readOutsWidth > snapshotLeft - 5 &&
            snapshotLeft + kSnapshotWidth + 5 + readOutsWidth <= indicators - 5)
            left = snapshotLeft + kSnapshotWidth + 5;
        readOuts = QPoint(left, adc.y());
    }
    p.insert(ControlId::LBLCS, cs);
    const QRect sweepsPlace(readOuts, QSize(in.sweepsWidth, kLineHeight));
    const QRect clients(sweepsPlace.x() + sweepsPlace.width() + 5, readOuts.y(), in.clientsWidth,
                        kLineHeight);
    p.insert(ControlId::LBLSweeps, sweepsPlace);
    p.insert(ControlId::LBLClients, clients);
    p.insert(ControlId::LBLXY,
             QRect(clients.x() + clients.width() + 5, readOuts.y(), in.xyWidth, kLineHeight));
    return cs;
}

// Both charts with their banners, scales and time ticks; the snapshot button and the "Avg" box.
// With the lower display hidden the box goes under the top chart's time ticks.
void placeCharts(FrameLayout& out, const QRect& cs, int chartWidth, int chartHeight, bool lowerHidden) {
    Places& p = out.places;
    // Top chart: banner, chart, its scale and limit slider, the time ticks.
    const QRect banner0(kMargin, 38, chartWidth, kLineHeight);
    const QRect top(kMargin, banner0.y() + banner0.height(), chartWidth, chartHeight);
    const QRect vscale1(top.x() + top.width(), top.y(), kScaleWidth, chartHeight);
    const QRect tic(kMargin, top.y() + chartHeight, chartWidth + kScaleWidth, kTickHeight);
    out.banners[0] = banner0;
    p.insert(ControlId::picShowTop, top);
    p.insert(ControlId::picAvgTop, top);
    p.insert(ControlId::PicVscale1, vscale1);
    p.insert(ControlId::SliderLimit,
             QRect(vscale1.x() + vscale1.width(), vscale1.y(), kLimitWidth, vscale1.height()));
    p.insert(ControlId::PicTic, tic);

    // Bottom chart, the same way.
    const QRect banner1(kMargin, tic.y() + tic.height() + 3, chartWidth, kLineHeight);
    const QRect bottom(kMargin, banner1.y() + banner1.height(), chartWidth, chartHeight);
    const QRect tic2(kMargin, bottom.y() + chartHeight, chartWidth + kScaleWidth, kTickHeight);
    out.banners[1] = banner1;
    p.insert(ControlId::picShowBottom, bottom);
    p.insert(ControlId::picAvgBottom, bottom);
    p.insert(ControlId::PicVscale, QRect(bottom.x() + bottom.width(), bottom.y(), kScaleWidth, chartHeight));
    p.insert(ControlId::PicTic2, tic2);

    p.insert(ControlId::cmdSnapShot,
             QRect(banner0.x() + banner0.width() + 15, cs.y(), kSnapshotWidth, kButtonHeight - 2));
    const QRect lowestTic = lowerHidden ? tic : tic2;
    p.insert(ControlId::chkAvg,
             QRect(banner0.x() + banner0.width() + 5, lowestTic.y() + lowestTic.height() + 5, 70, 18));
    // Room for the top chart's parts and the navigation frame under its time ticks.
    out.hiddenLowerHeight = banner1.y() + 45;
}

// The run buttons, the frequency boxes under their captions and the scale factor box.
void placeRunControls(Places& p) {
    const int half = (kPanelInner - 6) / 2;
    p.insert(ControlId::cmdStart, QRect(6, 6, half, kButtonHeight));
    p.insert(ControlId::cmdConnect, QRect(6 + half + 6, 6, half, kButtonHeight));
    p.insert(ControlId::cmdXsave, QRect(6, 34, kPanelInner, kButtonHeight));
    const int freqWidth = (kPanelInner - 6) / 2;
    p.insert(ControlId::LBLLowF, QRect(6, 62, freqWidth, kLineHeight - 2));
    p.insert(ControlId::LBLHiF, QRect(6 + freqWidth + 6, 62, freqWidth, kLineHeight - 2));
    p.insert(ControlId::txtLowF, QRect(6, 76, freqWidth, kBoxHeight));
    p.insert(ControlId::txtHiF, QRect(6 + freqWidth + 6, 76, freqWidth, kBoxHeight));
    p.insert(ControlId::LBLSFactor, QRect(6, 104, kPanelInner - 56, kBoxHeight));
    p.insert(ControlId::txtSFactor, QRect(kPanelInner - 44, 104, 50, kBoxHeight));
}

// The receiver panel in the place of the first colour panel: frequency box, "MHz" and
// "Set DDS Freq" below its caption, then "Read Input" with its result and "Reset DDS".
void placeReceiverPanel(Places& p, const QRect& colours1) {
    p.insert(ControlId::FrameFS200, colours1);
    p.insert(ControlId::txtDDSFreq, QRect(6, 16, 60, kBoxHeight));
    p.insert(ControlId::LBLMHz, QRect(68, 16, 26, kBoxHeight));
    p.insert(ControlId::cmdSetDDStoF, QRect(96, 16, kPanelInner - 102, kBoxHeight));
    p.insert(ControlId::cmdReadInput, QRect(6, 40, 60, kBoxHeight));
    p.insert(ControlId::LBLiNPUT, QRect(68, 40, 26, kBoxHeight));
    p.insert(ControlId::cmdResetDDS, QRect(96, 40, kPanelInner - 102, kBoxHeight));
}

// The SDR-14 panel over both colour panels (one receiver): FFT size and averages, gain and
// input source, the dB range, the IF offset and the inversion, a row each.
void placeSdr14Panel(Places& p) {
    p.insert(ControlId::FrameSDR14, QRect(6, kColourPanelTop1, kPanelInner, 2 * kColourPanelHeight + 4));
    p.insert(ControlId::ComboFFTSize, QRect(6, 16, 74, kBoxHeight));
    p.insert(ControlId::LBLFFTAvgs, QRect(86, 19, 30, kLineHeight));
    p.insert(ControlId::txtFFTAvgs, QRect(118, 16, kPanelInner - 124, kBoxHeight));
    p.insert(ControlId::ComboHFGain, QRect(6, 41, 46, kBoxHeight));
    p.insert(ControlId::OptSDR14Src0, QRect(54, 41, 42, kBoxHeight));
    p.insert(ControlId::OptSDR14Src1, QRect(96, 41, kPanelInner - 98, kBoxHeight));
    for (const auto& [label, box, rowTop] :
         {std::tuple{ControlId::LBLSDRMaxDB, ControlId::txtSDRMaxDB, 66},
          std::tuple{ControlId::LBLSDRMinDB, ControlId::txtSDRMinDB, 91},
          std::tuple{ControlId::LBLSDR14offset, ControlId::txtSDR14offset, 116}}) {
        p.insert(label, QRect(6, rowTop + 3, 60, kLineHeight));
        p.insert(box, QRect(70, rowTop, kPanelInner - 76, kBoxHeight));
    }
    p.insert(ControlId::ChkSDR14invert, QRect(6, 140, kPanelInner - 12, kBoxHeight));
}
}  // namespace

int windowWidthFor(int sw) {
    return 900 + (sw > 600 ? sw - 600 : 0);
}

int minimumWindowHeight(int menuBarHeight, int chartHeight, bool lowerHidden) {
    // The colour scale and its file label must stay below "Link Controls", and the charts with
    // the "Avg" box must fit under the menu bar.
    const int panel = kLinkTop + 20 + 4 + kColourFileHeight + kColourScaleHeight + 15 + 75;
    FrameLayoutInput in;
    in.chartHeight = chartHeight;
    in.lowerHidden = lowerHidden;
    const QRect avg = layoutFrame(in).places.value(ControlId::chkAvg);
    return std::max(panel, menuBarHeight + avg.y() + avg.height() + 2);
}

FrameLayout layoutFrame(const FrameLayoutInput& in) {
    FrameLayout out;
    auto& p = out.places;
    const int width = std::max(windowWidthFor(in.sw), in.menuWidth);
    out.windowWidth = width;
    const int chartWidth = std::max(in.sw, 1) + 4;
    const int chartHeight = std::max(in.chartHeight, 1);

    const QRect cs = placeReadOuts(out, in, chartWidth);
    placeCharts(out, cs, chartWidth, chartHeight, in.lowerHidden);

    // The control panel at the right edge, and the indicator labels left of it.
    const QRect panel(width - (kPanelWidth + 20), kPanelTop, kPanelWidth, std::max(in.windowHeight - 75, 0));
    p.insert(ControlId::FrameControls, panel);
    p.insert(ControlId::LBLCorrectionArray, QRect(panel.x() - (14 + 5), 2, 14, kLineHeight));
    p.insert(ControlId::LBLnormalize, QRect(panel.x() - (14 + 5), 20, 14, kLineHeight));

    placeRunControls(p);

    const QRect colours1(6, kColourPanelTop1, kPanelInner, kColourPanelHeight);
    const QRect colours2(6, kColourPanelTop2, kPanelInner, kColourPanelHeight);
    p.insert(ControlId::FrameColorControls1, colours1);
    p.insert(ControlId::FrameColorControls2, colours2);
    placeReceiverPanel(p, colours1);
    placeSdr14Panel(p);
    placeColourPanel(p, ControlId::LBLCO, ControlId::Slider1, ControlId::LBLColorGain,
                     ControlId::SliderColorGain);
    // The non-linear gain notice where the top gain's caption and slider are (both hidden then).
    p.insert(ControlId::LBLNLCG, QRect(6, 40, kPanelInner - 12, 36));
    placeColourPanel(p, ControlId::LBLCO2, ControlId::Slider2, ControlId::LBLColorGain2,
                     ControlId::SliderColorGain2);
    const QRect link(6, colours2.y() + colours2.height() + 30, kPanelInner, 20);
    p.insert(ControlId::chkLinkControls, link);
    p.insert(ControlId::cmdShowRTLWconfig,
             QRect(6, colours1.y() - (kButtonHeight + 25), kPanelInner, kButtonHeight));

    // Colour scale and colour-file name at the panel's foot (the scale on the window's surface).
    const QRect scale(panel.x() + 6,
                      panel.y() + panel.height() - (kColourFileHeight + kColourScaleHeight + 15), kPanelInner,
                      kColourScaleHeight);
    p.insert(ControlId::PicColorScale, scale);
    p.insert(ControlId::LBLColorFile,
             QRect(6, panel.height() - (kColourFileHeight + 10), kPanelInner, kColourFileHeight));

    if (colours2.y() + colours2.height() + 25 > in.windowHeight) {
        out.colourScaleShown = false;
        out.secondColourPanelShown = false;
    } else {
        // Never over "Link Controls": in a window too low for it the scale stays hidden.
        out.colourScaleShown = scale.y() - panel.y() >= link.y() + link.height();
        // Data of one receiver puts the panel away again (a two-receiver file loaded before).
        if (in.twoReceivers)
            out.secondColourPanelShown = *in.twoReceivers;
    }
    return out;
}

MainFrame::MainFrame(ShellServices& services, state::ShellState& state, state::ShellOptions& options,
                     ClockSync* clockSync)
    : m_services(services), m_state(state), m_options(options), m_clockSync(clockSync) {}

void MainFrame::escapePressed() {
    m_services.run.EscPressed = true;
    m_state.UseManualIP = false;
    if (!m_options.DorvaneDoSchedule)
        return;

    // The key is used up by cancelling the armed planner-report schedule.
    m_services.log.setStatusText(QStringLiteral(" Schedule CANCELED by lifeform!"));
    m_services.controls.setChecked(ControlId::mnuRunFromScheduleFile, false);
    m_options.DorvaneDoSchedule = false;
    m_services.run.EscPressed = false;
    m_services.controls.unloadWindows(state::WindowGroup::Dorvane);
    instruments::storeReportScheduleArmed(m_services.settings, false);
    if (m_services.run.CalibrationRunning)
        m_services.instruments.calibratorCancel();
}

void MainFrame::keyReleased(FrameKey key, bool shift) {
    auto& files = m_services.datafiles;
    if (m_services.charts.drawing.ChartHasData() && !m_services.run.Scanning && !files.MovieMode())
        navigate(key, shift);
    if (files.MovieMode())
        movieKeys(key);

    // The function keys copy a picture to the clipboard.
    auto copyPicture = [this](int chart) { m_services.pictures.SaveAPicture(chart, 1, 0); };
    switch (key) {
        case FrameKey::F2:
            copyPicture(-1);
            break;
        case FrameKey::F3:
            copyPicture(-2);
            break;
        case FrameKey::F4:
            copyPicture(-3);
            break;
        case FrameKey::F5:
            copyPicture(-4);
            break;
        case FrameKey::A: {
            bool& averaged = m_services.displayState.ShowAvg;
            averaged = !averaged;
            m_services.controls.setChecked(ControlId::chkAvg, averaged);
            break;
        }
        default:
            break;
    }
}

void MainFrame::navigate(FrameKey key, bool shift) {
    auto& display = m_services.display;
    auto& files = m_services.datafiles;
    const double perColumn = display.SweepsPerColumn();
    const int chartWidth = display.ChartWidth();
    const long numSweeps = files.NumSweeps();
    long left = display.LeftSweep();
    const long right = display.RightEdgeSweep();
    const double viewEnd = static_cast<double>(left) + chartWidth * perColumn;

    auto& drawing = m_services.charts.drawing;
    if (key == FrameKey::F12) {
        drawing.DrawScrn();
    } else if (key == FrameKey::Right) {
        if (viewEnd >= static_cast<double>(numSweeps))
            return;
        left = shift ? right : nearestSweep((right - left) / 2.0 + left);
        // Never past the end: step back until the view ends at the last sweep.
        int guard = 0;
        while (static_cast<double>(left) + chartWidth * perColumn > static_cast<double>(numSweeps) &&
               left > 0 && perColumn > 0 && ++guard < 10000000)
            left = nearestSweep(static_cast<double>(left) - perColumn);
        display.setLeftSweep(left);
        m_services.chunks.LoadChunk(left);
        drawing.DrawScrn();
    } else if (key == FrameKey::Left) {
        if (left <= 0)
            return;
        left = shift ? left - (right - left) : nearestSweep(left - (right - left) / 2.0);
        left = std::max<long>(left, 0);
        display.setLeftSweep(left);
        m_services.chunks.LoadChunk(left);
        drawing.DrawScrn();
    }
}

void MainFrame::movieKeys(FrameKey key) {
    if (!m_services.run.EscPressed && m_state.MoviePaused)
        m_state.MoviePaused = false;
    if (key == FrameKey::P && !m_services.run.EscPressed)
        m_state.MoviePaused = true;
    if (key == FrameKey::Left)
        ++m_state.MovieSpeed;
    if (key == FrameKey::Right)
        --m_state.MovieSpeed;
    m_state.MovieSpeed = std::clamp(m_state.MovieSpeed, 0, 9);
    m_services.log.setStatusText(QStringLiteral("Speed  ") + QString::number(10 - m_state.MovieSpeed) +
                                 QStringLiteral("     Left Slow     Right Fast      P Pause     Esc Quit"));
}

void MainFrame::shutdown() {
    auto& ui = m_services.controls;
    auto& files = m_services.datafiles;
    auto& net = m_services.network;

    m_services.run.Quitting = true;
    ui.setTimerEnabled(ControlId::Timer1, false);
    ui.setTimerEnabled(ControlId::Timer2, false);
    if (m_services.publisher.PublisherLoaded())
        m_services.publisher.ShutDown();
    if (m_state.AtomicClockAlive && m_clockSync)
        m_clockSync->shutDownAtExit();
    // Clients hear the goodbye before any socket closes under them.
    if (m_services.run.isServerMode())
        net.SayGoodByeToClients();
    if (m_services.server.clientConnected()) {
        m_services.server.disconnectClient();
        m_services.run.Scanning = false;
    }
    // A live recording ends as a named data file, not as recovery files.
    if (m_services.recording.LiveSaving() && m_services.recording.liveFileOpen()) {
        m_services.recording.closeLiveSaveFile();
        m_state.LiveSaveFileNum = -1;
        const QString name = files.NameDataFile(QStringLiteral("sps"));
        files.SaveDataFile(name);
        m_services.recording.setLiveSaving(false);
    }
    m_services.publisher.release();
    if (m_services.run.Scanning)
        m_services.runCommands.StopChart();
    if (m_services.run.isServerMode() && m_services.clients.NumClients() > 0)
        net.disconnectServerSockets(m_options.MaxClients);
    m_services.run.EscPressed = true;
    if (m_services.charts.drawing.ChartHasData() && m_services.saved.LoadedHeaderChanged()) {
        const auto answer = m_services.prompts.message(
            QStringLiteral("The header was manually modified. Do you want to save the changes?"),
            QStringLiteral("Header Changed"), platform::MsgButtons::YesNo, platform::MsgIcon::Question);
        if (answer == platform::MsgResult::Yes)
            files.SaveDataFile(files.LoadedFileName());
    }
    ui.unloadWindows();
}

}  // namespace spectrograph::shell
