/*
 * Carries out what a script asks of the desktop, using the platform's desktop and process
 * launcher. Key text is parsed in full before any key is pressed. Testing for a window and
 * activating one share a single title search, so both settle on the same window as long as the
 * open titles do not change in between. Programs start detached, and each failure comes back as a
 * status.
 */
#include "dorvane/automation/script_desktop.h"

#include "common/window_search.h"
#include "dorvane/automation/send_keys.h"
#include "platform/desktop.h"
#include "platform/process.h"

#include <QFileInfo>
#include <QProcess>

namespace dorvane::automation {

ScriptDesktop::ScriptDesktop(platform::Desktop& desktop, platform::ProcessLauncher& launcher,
                             QString programFolder)
    : m_desktop(desktop), m_launcher(launcher), m_programFolder(std::move(programFolder)) {}

common::Status ScriptDesktop::sendKeys(const QString& keys, bool waitProcessed) {
    const auto strokes = parseSendKeys(keys);
    if (!strokes.ok())
        return strokes.error();
    const common::Status pressed = m_desktop.pressKeys(*strokes, waitProcessed);
    // Only the missing-key failure is reworded, as an invalid call that quotes the whole key text;
    // other failures pass through with their own code.
    if (!pressed.ok() && pressed.error().code == platform::kDesktopNoSuchKey)
        return common::Status::failure(QStringLiteral("Invalid key text: no key for a character of ") + keys,
                                       failure::kInvalidCall);
    return pressed;
}

QString ScriptDesktop::matchingTitle(const QString& titlePart) const {
    for (const QString& title : m_desktop.topLevelTitles()) {
        const QString shown = common::WindowText(title);
        if (shown.contains(titlePart, Qt::CaseInsensitive))
            return shown;
    }
    return {};
}

bool ScriptDesktop::windowExists(const QString& titlePart) {
    return !matchingTitle(titlePart).isEmpty();
}

common::Status ScriptDesktop::activateWindow(const QString& titlePart) {
    // The desktop matches titles exactly, so it is handed the title as the window shows it.
    const QString title = matchingTitle(titlePart);
    // Without a match the caller's text goes on unchanged and the desktop decides the outcome.
    return m_desktop.activateWindow(title.isEmpty() ? titlePart : title);
}

common::Status ScriptDesktop::startProgram(const QString& commandLine, bool) {
    QStringList parts = QProcess::splitCommand(commandLine);
    if (parts.isEmpty())
        return common::Status::failure(QStringLiteral("File not found"), failure::kFileNotFound);
    QString program = parts.takeFirst();
    // A bare name is one of the suite's programs when it lies beside this one.
    if (!program.contains(QLatin1Char('/')) && !m_programFolder.isEmpty()) {
        // For the bare name "foo" and the folder "/opt/x" this tests "/opt/x/foo"; if that is no
        // executable file, the launcher gets "foo" as written.
        const QFileInfo beside(m_programFolder + QLatin1Char('/') + program);
        if (beside.isFile() && beside.isExecutable())
            program = beside.absoluteFilePath();
    }
    const auto started = m_launcher.startDetached(program, parts);
    if (!started.ok())
        return common::Status::failure(QStringLiteral("File not found: ") + program, failure::kFileNotFound);
    return {};
}

}  // namespace dorvane::automation
