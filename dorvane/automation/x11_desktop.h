#pragma once
// Keys, windows and programs on the Linux desktop: keystrokes through XTest to the focused
// window, window search and activation through the window manager's hints (EWMH) or, without
// one, straight on the X server; programs started with argument lists, never through a shell.
// Without an X display every key and window operation fails with a clear reason.

#include "common/window_search.h"
#include "dorvane/automation/script_services.h"

#include <QString>

namespace platform {
class ProcessLauncher;
}

namespace dorvane::automation {

// The titles of the top-level windows of an X display.
class X11WindowTitles : public common::WindowTitleSource {
public:
    explicit X11WindowTitles(QString display = QString()) : m_display(std::move(display)) {}
    QStringList topLevelTitles() const override;

private:
    QString m_display;
};

class X11Desktop : public DesktopControl {
public:
    // display: the X display name (empty: $DISPLAY); programFolder: where bare program names
    // are looked for before the PATH (the suite's own programs).
    X11Desktop(platform::ProcessLauncher& launcher, QString programFolder, QString display = QString());

    common::Status sendKeys(const QString& keys, bool waitProcessed) override;
    bool windowExists(const QString& titlePart) override;
    common::Status activateWindow(const QString& title) override;
    common::Status startProgram(const QString& commandLine, bool takeFocus) override;

private:
    platform::ProcessLauncher& m_launcher;
    QString m_programFolder;
    QString m_display;
};

}  // namespace dorvane::automation
