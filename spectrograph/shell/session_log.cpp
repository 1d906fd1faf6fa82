/*
 * Turns each message into a time-stamped line and passes it to the log file, to the text kept in
 * the shared shell state and to the attached window. The file name also lives in that state: the
 * first entry chooses it, and the path methods build on it. makeLogFolder stands apart and
 * prepares a folder per local year, reporting failure to its caller.
 */
#include "spectrograph/shell/session_log.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include "common/text_1252.h"
#include "platform/clock.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell {

SessionLog::SessionLog(state::ShellState& state, const state::RunState& run, const state::UtTime& ut,
                       const platform::Clock& clock)
    : m_state(state), m_run(run), m_ut(ut), m_clock(clock) {}

QString SessionLog::sessionLogFolder() const {
    return m_state.DataDirectory + QStringLiteral("/Logs/SessionLogs/");
}

QString SessionLog::sessionLogFilePath() const {
    return sessionLogFolder() + m_state.SessionLogName;
}

QString SessionLog::addToLog(const QString& text) {
    const QDateTime now = m_ut.utNow();
    const QDateTime whole(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()),
                          Qt::UTC);
    // The date follows the default locale's short form, while the time is fixed as HH:mm:ss.
    const QLocale locale;
    const QString line = locale.toString(whole.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         whole.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" : ") + text +
                         QStringLiteral("\r\n");

    if (m_state.SessionLogName.isEmpty())
        m_state.SessionLogName = sessionLogFileName();

    // mkpath would build the data folder too, so its existence is tested first and a missing one
    // is not brought back by logging.
    if (m_state.AutoSaveSessionLog && !m_state.DataDirectory.isEmpty() &&
        QDir(m_state.DataDirectory).exists()) {
        checkLogsDir();
        QDir().mkpath(sessionLogFolder());
        QFile file(sessionLogFilePath());
        // A file that cannot be written must not stop the caller; the entry still reaches memory.
        if (file.open(QIODevice::Append)) {
            // The line already ends in a line break, so the second one leaves a blank line between
            // entries in the file; the text in memory has none.
            file.write(common::toWindows1252(line + QStringLiteral("\r\n")));
            file.close();
        }
    }

    m_state.SessionLogText += line;
    // At 12001 characters the text drops to its last 11000, so trimming is not repeated for each
    // line. The cut counts characters and can fall inside a line.
    if (m_state.SessionLogText.size() > kTrimAbove)
        m_state.SessionLogText = m_state.SessionLogText.right(kKeepAfterTrim);

    if (!m_run.Quitting && m_view)
        m_view->showLogText(m_state.SessionLogText);
    return line;
}

QString SessionLog::sessionLogFileName() const {
    const QDateTime now = m_ut.utNow();
    // In yyMMddHHmmss the two characters from index 4 are the day. An empty name gives 0, which is
    // no day of a month.
    const int storedDay = m_state.SessionLogName.mid(4, 2).toInt();
    if (!m_state.SessionLogName.isEmpty() && storedDay == now.date().day())
        return m_state.SessionLogName;
    return now.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral("SLog.txt");
}

void SessionLog::checkLogsDir() const {
    const QString logs = m_state.DataDirectory + QStringLiteral("/Logs");
    // mkdir makes one level only, so the data folder must exist already.
    if (!QDir(logs).exists())
        QDir().mkdir(logs);
}

common::Result<QString> SessionLog::makeLogFolder(const QString& name) const {
    if (m_state.DataDirectory.isEmpty() || !QDir(m_state.DataDirectory).exists())
        return common::Result<QString>::failure(QStringLiteral("Path not found: ") + m_state.DataDirectory);
    QString path = m_state.DataDirectory + QStringLiteral("/Logs/") +
                   QString::number(m_clock.localNow().date().year()) + QLatin1Char('/');
    if (!name.isEmpty())
        path += name + QLatin1Char('/');
    if (!QDir().mkpath(path))
        return common::Result<QString>::failure(QStringLiteral("Cannot create ") + path);
    return path;
}

void SessionLog::clear() {
    m_state.SessionLogText.clear();
    if (m_view)
        m_view->showLogText(QString());
}

}  // namespace spectrograph::shell
