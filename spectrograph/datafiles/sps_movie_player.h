#pragma once
// "Load Data as Movie": a loaded file's sweeps replayed through the per-sweep pipeline at the
// chosen speed, with its keys (P pause, Left slower, Right faster, Escape quits) and the main
// window locked while it runs.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_state.h"

#include <QByteArray>
#include <QString>

namespace spectrograph::datafiles {

// Keys of the main window during a replay.
enum class MovieKey { P, Left, Right, Other };

class SpsMoviePlayer {
public:
    // times: the data in hand's, whose count the replay advances.
    SpsMoviePlayer(state::RunState& run, state::ShellState& shell, state::DisplayState& chart,
                   state::RunTimes& times, state::SessionLog& log, state::ControlSurface& controls,
                   platform::UiWait& wait, state::RunCommands& commands);

    bool MovieMode() const { return m_movieMode; }
    void setMovieMode(bool on) { m_movieMode = on; }

    // The main window as a replay starts: menus locked, the keys on the status line.
    void showStarting();
    void showSpeed();
    // One column's record replayed as a sweep, after any pause and before the speed's wait;
    // false (nothing replayed) once Escape was pressed.
    bool playSweep(const QByteArray& record);
    // The end of a replay: the menus back, the chart empty.
    void finish();
    // Key release during a replay; false when no replay runs.
    bool movieKeyUp(MovieKey key);

private:
    state::RunState& m_run;
    state::ShellState& m_shell;
    state::DisplayState& m_chart;
    state::RunTimes& m_times;
    state::SessionLog& m_log;
    state::ControlSurface& m_controls;
    // The per-sweep wait and the pause.
    platform::UiWait& m_wait;
    state::RunCommands& m_commands;
    bool m_movieMode = false;
};

}  // namespace spectrograph::datafiles
