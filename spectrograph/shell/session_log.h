#pragma once
// The session log: time-stamped lines in memory (trimmed to the last 11000 characters once
// longer than 12000), in the session-log window and, while AutoSaveSessionLog is on, in a file
// under the data folder's Logs/SessionLogs/, named after the UT moment of the first entry.

#include <QString>

#include "common/result.h"
#include "spectrograph/state/ut_time.h"

namespace platform {
class Clock;
}

namespace spectrograph::state {
struct RunState;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

// The session-log window's text box (loaded hidden on first use).
class SessionLogView {
public:
    virtual ~SessionLogView() = default;
    virtual void showLogText(const QString& text) = 0;
};

class SessionLog {
public:
    static constexpr int kTrimAbove = 12000;
    static constexpr int kKeepAfterTrim = 11000;

    SessionLog(state::ShellState& state, const state::RunState& run, const state::UtTime& ut,
               const platform::Clock& clock);

    void setView(SessionLogView* view) { m_view = view; }

    // AddtoLog: appends one line "<UT> : <text>\r\n" and returns it.
    QString addToLog(const QString& text);
    // The file name to use now: the current one while its day digits match the UT day.
    QString sessionLogFileName() const;
    // Creates DataDirectory/Logs when missing.
    void checkLogsDir() const;
    // Creates DataDirectory/Logs/<local year>/<name>/ when missing; fails when the data folder is missing.
    common::Result<QString> makeLogFolder(const QString& name) const;
    // "Clear" of the session-log window: empties the text, leaves the file.
    void clear();

    QString sessionLogFolder() const;
    QString sessionLogFilePath() const;

private:
    state::ShellState& m_state;
    const state::RunState& m_run;
    const state::UtTime& m_ut;
    const platform::Clock& m_clock;
    SessionLogView* m_view = nullptr;
};

}  // namespace spectrograph::shell
