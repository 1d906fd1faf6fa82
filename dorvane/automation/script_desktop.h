#pragma once
// The desktop as scripts reach it: keys in the send-keys notation, windows by title and
// programs by command line, on the platform's desktop and process launcher.

#include "dorvane/automation/script_services.h"

#include <QString>

namespace platform {
class Desktop;
class ProcessLauncher;
}  // namespace platform

namespace dorvane::automation {

class ScriptDesktop : public DesktopControl {
public:
    // programFolder: where bare program names are looked for before the PATH (the suite's own
    // programs).
    ScriptDesktop(platform::Desktop& desktop, platform::ProcessLauncher& launcher, QString programFolder);

    common::Status sendKeys(const QString& keys, bool waitProcessed) override;
    bool windowExists(const QString& titlePart) override;
    common::Status activateWindow(const QString& titlePart) override;
    common::Status startProgram(const QString& commandLine, bool takeFocus) override;

private:
    // The first top-level title holding the text without regard to case; empty when none does.
    QString matchingTitle(const QString& titlePart) const;

    platform::Desktop& m_desktop;
    platform::ProcessLauncher& m_launcher;
    QString m_programFolder;
};

}  // namespace dorvane::automation
