/*
 * Replays sweep records one at a time at an adjustable pace and turns key releases into pauses and
 * speed changes. playSweep and movieKeyUp meet in the shared shell state: the key handler writes
 * MoviePaused and MovieSpeed, and playSweep reads them around each record. The movie mode flag is
 * set from outside through setMovieMode, showStarting locks the controls, and finish clears the
 * flag and unlocks the menus.
 */
#include "spectrograph/datafiles/sps_movie_player.h"

#include "common/number_text.h"

#include <algorithm>
#include <utility>

namespace spectrograph::datafiles {

namespace {

// MovieSpeed counts delay, so it is turned round for display: 0 (no delay) shows as 10 and 9 (the
// longest) as 1.
QString speedText(int movieSpeed) {
    return QStringLiteral("Speed ") + common::strText(10 - movieSpeed) +
           QStringLiteral("     Left Slow     Right Fast      P Pause     Esc Quit");
}

}  // namespace

SpsMoviePlayer::SpsMoviePlayer(state::RunState& run, state::ShellState& shell, state::DisplayState& chart,
                               state::RunTimes& times, state::SessionLog& log,
                               state::ControlSurface& controls, platform::UiWait& wait,
                               state::RunCommands& commands)
    : m_run(run),
      m_shell(shell),
      m_chart(chart),
      m_times(times),
      m_log(log),
      m_controls(controls),
      m_wait(wait),
      m_commands(commands) {}

void SpsMoviePlayer::showStarting() {
    m_controls.setVisible(ControlId::FrameView, false);
    m_log.setStatusText(QStringLiteral("Movie Mode... P to Pause   Escape to Quit"));
    m_shell.MoviePaused = false;
    m_controls.setEnabled(ControlId::mnuFile, false);
    m_controls.setEnabled(ControlId::mnuOptions, false);
    m_controls.setEnabled(ControlId::cmdConnect, false);
    m_controls.setEnabled(ControlId::mnuChartNavigation, false);
    m_controls.setChecked(ControlId::mnuChartNavigation, false);
    showSpeed();
}

void SpsMoviePlayer::showSpeed() {
    m_log.setStatusText(speedText(m_shell.MovieSpeed));
}

bool SpsMoviePlayer::playSweep(const QByteArray& record) {
    if (m_run.EscPressed)
        return false;
    // Escape and quitting end the pause too; otherwise a paused replay could not be left.
    while (m_shell.MoviePaused && !m_run.EscPressed && !m_run.Quitting)
        (void)m_wait.wait(10);
    // The replay's count is the one place the sweeps shown are counted; the pipeline leaves it.
    ++m_times.sweeps;
    m_commands.replaySweep(record);
    (void)m_wait.wait(m_shell.MovieSpeed * 10);
    return true;
}

void SpsMoviePlayer::finish() {
    m_log.setStatusText(QStringLiteral("Movie Ended"));
    m_movieMode = false;
    m_chart.ChartHasData = false;
    m_controls.setEnabled(ControlId::mnuFile, true);
    m_controls.setEnabled(ControlId::mnuOptions, true);
    m_controls.setEnabled(ControlId::cmdConnect, true);
}

bool SpsMoviePlayer::movieKeyUp(MovieKey key) {
    if (!m_movieMode)
        return false;
    // A released key first ends a pause, and P then sets it again, so P holds the pause while
    // another key resumes the replay.
    if (m_shell.MoviePaused && !m_run.EscPressed)
        m_shell.MoviePaused = false;
    if (key == MovieKey::P) {
        if (!m_run.EscPressed)
            m_shell.MoviePaused = true;
    } else if (key == MovieKey::Left || key == MovieKey::Right) {
        // Left lengthens the wait and Right shortens it: from 9, Left stays at 9 and Right gives
        // 8.
        m_shell.MovieSpeed = std::clamp(m_shell.MovieSpeed + (key == MovieKey::Left ? 1 : -1), 0, 9);
        showSpeed();
    }
    return true;
}

}  // namespace spectrograph::datafiles
