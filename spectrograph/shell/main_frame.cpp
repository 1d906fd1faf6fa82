#include "spectrograph/shell/main_frame.h"

#include <algorithm>

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/network_services.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/control_surface.h"
#include "spectrograph/shell/option_reader.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/state/shell_options.h"
#include "spectrograph/shell/state/run_state.h"
#include "spectrograph/shell/state/shell_state.h"

namespace spectrograph::shell {

namespace {
long nearestSweep(double v) { return static_cast<long>(common::roundHalfEven(v)); }
}  // namespace

MainFrame::MainFrame(ShellServices& services, state::ShellState& state, state::ShellOptions& options,
                     OptionReader& reader, ClockSync* clockSync)
    : m_services(services), m_state(state), m_options(options), m_reader(reader), m_clockSync(clockSync) {}

void MainFrame::escapePressed() {
    m_services.run.EscPressed = true;
    m_state.UseManualIP = false;
    if (!m_options.DorvaneDoSchedule) return;

    // The key is used up by cancelling the armed planner-report schedule.
    m_services.controls.setStatus(QStringLiteral(" Schedule CANCELED by lifeform!"));
    m_services.controls.setChecked(QStringLiteral("mnuRunFromScheduleFile"), false);
    m_options.DorvaneDoSchedule = false;
    m_services.run.EscPressed = false;
    m_services.controls.unloadWindows(QStringLiteral("Dorvane"));
    m_reader.store(QStringLiteral("DorvaneDoSchedule"), QStringLiteral("False"));
    if (m_services.run.CalibrationRunning) m_services.instruments.calibratorCancel();
}

void MainFrame::keyReleased(FrameKey key, bool shift) {
    auto& files = m_services.datafiles;
    if (files.ChartHasData() && !m_services.run.Scanning && !files.MovieMode()) navigate(key, shift);
    if (files.MovieMode()) movieKeys(key);

    auto& display = m_services.display;
    switch (key) {
    case FrameKey::F2:
        display.SaveAPicture(-1, 1, 0);
        break;
    case FrameKey::F3:
        display.SaveAPicture(-2, 1, 0);
        break;
    case FrameKey::F4:
        display.SaveAPicture(-3, 1, 0);
        break;
    case FrameKey::F5:
        display.SaveAPicture(-4, 1, 0);
        break;
    case FrameKey::A: {
        const bool ticked = m_services.controls.isChecked(QStringLiteral("chkAvg"));
        m_services.controls.setChecked(QStringLiteral("chkAvg"), !ticked);
        break;
    }
    default:
        break;
    }
}

void MainFrame::navigate(FrameKey key, bool shift) {
    auto& display = m_services.display;
    auto& files = m_services.datafiles;
    const double perColumn = m_state.SweepsPerColumn;
    const long numSweeps = files.NumSweeps();
    long left = display.LeftSweep();
    const long right = display.RightEdgeSweep();
    const double viewEnd = static_cast<double>(left) + m_state.ChartWidth * perColumn;

    if (key == FrameKey::F12) {
        display.DrawScrn();
    } else if (key == FrameKey::Right) {
        if (viewEnd >= static_cast<double>(numSweeps)) return;
        left = shift ? right : nearestSweep((right - left) / 2.0 + left);
        // Never past the end: step back until the view ends at the last sweep.
        int guard = 0;
        while (static_cast<double>(left) + m_state.ChartWidth * perColumn > static_cast<double>(numSweeps) &&
               left > 0 && perColumn > 0 && ++guard < 10000000)
            left = nearestSweep(static_cast<double>(left) - perColumn);
        display.setLeftSweep(left);
        files.LoadChunk(left);
        display.DrawScrn();
    } else if (key == FrameKey::Left) {
        if (left <= 0) return;
        left = shift ? left - (right - left) : nearestSweep(left - (right - left) / 2.0);
        left = std::max<long>(left, 0);
        display.setLeftSweep(left);
        files.LoadChunk(left);
        display.DrawScrn();
    }
}

void MainFrame::movieKeys(FrameKey key) {
    if (!m_services.run.EscPressed && m_state.MoviePaused) m_state.MoviePaused = false;
    if (key == FrameKey::P && !m_services.run.EscPressed) m_state.MoviePaused = true;
    if (key == FrameKey::Left) ++m_state.MovieSpeed;
    if (key == FrameKey::Right) --m_state.MovieSpeed;
    m_state.MovieSpeed = std::clamp(m_state.MovieSpeed, 0, 9);
    m_services.controls.setStatus(QStringLiteral("Speed  ") + QString::number(10 - m_state.MovieSpeed) +
                                  QStringLiteral("     Left Slow     Right Fast      P Pause     Esc Quit"));
}

void MainFrame::shutdown() {
    auto& ui = m_services.controls;
    auto& files = m_services.datafiles;
    auto& net = m_services.network;

    m_services.run.Quitting = true;                                                  // 1
    ui.setTimerEnabled(QStringLiteral("Timer1"), false);                      // 2
    ui.setTimerEnabled(QStringLiteral("Timer2"), false);
    if (m_services.publisher.PublisherLoaded()) m_services.publisher.ShutDown();  // 3
    if (m_state.AtomicClockAlive && m_clockSync) m_clockSync->shutDownAtExit();   // 4
    if (m_services.run.OpMode == 3) net.SayGoodByeToClients();                     // 5
    if (net.clientConnected()) {                                              // 6
        net.disconnectClient();
        ui.processEvents();
        m_services.run.Scanning = false;
    }
    if (files.LiveSaving() && files.LiveSaveFileNum() >= 0) {                 // 7
        files.closeLiveSaveFile();
        m_state.LiveSaveFileNum = -1;
        const QString name = files.NameDataFile(files.LoadedFileName(), QStringLiteral("sps"));
        files.SaveDataFile(name);
        files.setLiveSaving(false);
    }
    m_services.publisher.release();                                           // 8
    if (m_services.run.Scanning) m_services.acquisition.StopChart();   // 9
    if (m_services.run.OpMode == 3 && net.NumClients() > 0) net.disconnectServerSockets(m_options.MaxClients);  // 10
    m_services.run.EscPressed = true;                                                // 11
    if (files.ChartHasData() && files.LoadedHeaderChanged()) {               // 12
        const auto answer = m_services.prompts.message(
            QStringLiteral("The header was manually modified. Do you want to save the changes?"),
            QStringLiteral("Header Changed"), platform::MsgButtons::YesNo, platform::MsgIcon::Question);
        if (answer == platform::MsgResult::Yes) files.SaveDataFile(files.LoadedFileName());
    }
    ui.unloadWindows();                                                       // 13
}

}  // namespace spectrograph::shell
