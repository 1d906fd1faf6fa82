#pragma once
// The programs' own help pages, installed under share/ and opened by the desktop's handler.

#include <QString>

namespace platform {
class ProcessLauncher;
class UserPrompts;
}  // namespace platform

namespace desktop {

// The installed help page of a program: <shareFolder>/help/<program>.html.
QString installedHelpPage(const QString& shareFolder, const QString& program);

// Opens a help page (a local file or a web address) with the desktop's handler. When the local
// page is missing or nothing opens it, the user is told where the page is; returns whether it opened.
bool ShowHelpPage(platform::ProcessLauncher& launcher, platform::UserPrompts& prompts, const QString& page);

}  // namespace desktop
