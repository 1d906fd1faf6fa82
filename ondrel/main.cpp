// Bridge from an rtl_tcp IQ stream to averaged spectra.
#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include "common/process_priority.h"
#include "common/program_info.h"
#include "desktop/help_page.h"
#include "ondrel/bridge.h"
#include "ondrel/ui/frm_main.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/quit_on_signal.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/ui/qt_user_prompts.h"

// Builds the platform services, hands them to the bridge, puts the main window on top and runs the
// Qt event loop. The bridge gets raw pointers to objects owned here, so these are declared before
// it and, destroyed in reverse order, outlive both window and bridge. Information options return
// before QApplication exists.
int main(int argc, char** argv) {
    // Answered before the window system is opened: they work without a display.
    if (const auto rc = common::answerInfoOption(
            argc, argv,
            {"ondrel", SUITE_VERSION, "turns an rtl_tcp IQ stream into averaged spectra for the spectrograph",
             "usage: ondrel\n\n"
             "  The bridge takes no arguments of its own.\n"}))
        return *rc;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ondrel"));
    platform::quitOnTerminationSignals();

    auto settings = platform::makeIniSettingsStore();
    platform::QtUserPrompts prompts;
    platform::SystemClock clock;
    auto launcher = platform::makeProcessLauncher();

    ondrel::BridgeServices services;
    services.settings = settings.get();
    services.prompts = &prompts;
    services.clock = &clock;
    services.launcher = launcher.get();
    // Sockets and listeners are passed as factories, so the bridge can make them when it needs
    // them.
    services.makeSocket = [] { return platform::makeTcpSocket(); };
    services.makeListener = [] { return platform::makeTcpListener(); };
    services.dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/radiosuite/ondrel");
    services.helpPage =
        desktop::installedHelpPage(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                   QStringLiteral("/../share/" SUITE_SHARE_NAME)),
                                   QStringLiteral("ondrel"));
    services.versionMajor = SUITE_VERSION_MAJOR;
    services.versionMinor = SUITE_VERSION_MINOR;
    services.versionRevision = SUITE_VERSION_PATCH;
    // The bridge runs at high priority; an unprivileged user keeps the class it has.
    services.raisePriority = [] { common::SetProcessPriority(0, 0, common::kPriorityHigh); };

    // services is moved from here, so every field must be set above this line.
    ondrel::Bridge bridge(std::move(services));
    ondrel::ui::FrmMain window(bridge);
    prompts.setParent(&window);
    // Runs once the window has been built on the bridge, but before it is shown.
    bridge.formLoad();
    window.show();
    // A quit asked for before exec would have no effect on a loop not yet running, so a
    // termination request during start-up skips the loop and returns 0.
    const int rc = platform::terminationRequested() ? 0 : app.exec();
    // Also reached when the loop was skipped or ended by a signal, so the window gets its close
    // event on those paths too.
    window.close();
    return rc;
}
