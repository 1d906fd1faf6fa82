// Downloads, verifies and runs an update installer.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "common/program_info.h"
#include "platform/clock.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "platform/quit_on_signal.h"
#include "platform/settings_store.h"
#include "platform/ui/qt_user_prompts.h"
#include "updater/command_line.h"
#include "updater/ui/form_updater.h"
#include "updater/update_downloader.h"

// Puts the arguments back into one command line, builds the downloader on the real platform
// services and leaves the rest to the window, whose finished signal ends the event loop.
int main(int argc, char** argv) {
    // Answered before the window system is opened: they work without a display.
    if (const auto rc = common::answerInfoOption(
            argc, argv,
            {"updater", SUITE_VERSION, "downloads an update installer, verifies its signature and runs it",
             "usage: updater |U ADDRESS [|L LENGTH]\n\n"
             "  |U ADDRESS  the installer to fetch, verify against the public key and run\n"
             "  |L LENGTH   a length that is only shown\n"}))
        return *rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("updater"));
    platform::quitOnTerminationSignals();

    platform::QtUserPrompts qtPrompts;
    platform::UserPrompts& prompts = qtPrompts;
    QStringList words = QCoreApplication::arguments();
    words.removeFirst();
    const QString commandLine = words.join(QLatin1Char(' '));
    if (commandLine.trimmed().isEmpty()) {
        prompts.message(QStringLiteral("No Update File Specified."), QString(), platform::MsgButtons::Ok);
        return 0;
    }
    const updater::UpdaterCommands commands = updater::ProcessCmd(commandLine);

    // Locals are destroyed in reverse order, so these services outlive the downloader, and the
    // downloader outlives the window.
    platform::SystemClock clock;
    const auto settings = platform::makeIniSettingsStore();
    const auto launcher = platform::makeProcessLauncher();
    const auto http = platform::makeHttpGet();
    // The generic location has no program name in it, so the folder is added by hand; the
    // downloads and the per-user key both lie below it.
    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/" SUITE_SHARE_NAME);
    updater::DownloaderConfig config;
    config.updatesDir = dataRoot + QStringLiteral("/Updates");
    // The installed key beside the program (build tree or prefix), then the per-user one.
    const QString appDir = QCoreApplication::applicationDirPath();
    // Relative to the program's own folder: a program in /usr/bin looks below /usr/share.
    config.keyFiles = {appDir + QStringLiteral("/../share/" SUITE_SHARE_NAME "/updater/update_key.pub"),
                       dataRoot + QStringLiteral("/updater/update_key.pub")};
    updater::UpdateDownloader downloader(*http, clock, *launcher, *settings, config);
    updater::FormUpdater window(downloader, prompts, commands);
    // Queued, so that quit() runs from the event loop after the code that sent the signal has
    // returned.
    QObject::connect(&window, &updater::FormUpdater::finished, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    // quit() has no effect before exec() is entered, so a request that came during set-up has to
    // be looked up here.
    if (platform::terminationRequested())
        return 0;
    return app.exec();
}
