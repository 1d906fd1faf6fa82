/*
 * Builds the path of an installed help page and opens a page through the launcher. A failure is
 * shown to the user with the page's location, so callers need no message of their own.
 */
#include "desktop/help_page.h"

#include <QFileInfo>

#include "platform/process.h"
#include "platform/user_prompts.h"

namespace desktop {

QString installedHelpPage(const QString& shareFolder, const QString& program) {
    return shareFolder + QStringLiteral("/help/") + program + QStringLiteral(".html");
}

bool ShowHelpPage(platform::ProcessLauncher& launcher, platform::UserPrompts& prompts, const QString& page) {
    // A page with "://" counts as an address and skips the file check, which would fail for it.
    const bool local = !page.contains(QLatin1String("://"));
    if (local && !QFileInfo(page).isFile()) {
        prompts.message(QStringLiteral("The help page is not installed:\r\n") + page, QStringLiteral("Help"),
                        platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return false;
    }
    // A true result means that the launcher accepted the page.
    if (launcher.openUrl(page))
        return true;
    prompts.message(QStringLiteral("No program on this computer could open the help page.\r\n"
                                   "Open it in a web browser:\r\n") +
                        page,
                    QStringLiteral("Help"), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    return false;
}

}  // namespace desktop
