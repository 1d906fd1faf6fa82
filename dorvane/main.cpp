// The Jupiter observation planner.
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "common/program_info.h"
#include "dorvane/automation/bus_dde_client.h"
#include "dorvane/automation/planner_automation.h"
#include "dorvane/automation/script_desktop.h"
#include "dorvane/automation/system_io_ports.h"
#include "dorvane/automation/ui/automation_windows.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/planner_settings.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/planner/ui/planner_outputs.h"
#include "dorvane/skyviews/ui/chart_window_set.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/document_viewer.h"
#include "platform/process.h"
#include "platform/quit_on_signal.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/ui/qt_printer.h"
#include "platform/ui/qt_user_prompts.h"
#include "platform/x11/x11_desktop.h"

namespace {

// The planner's own folder of files (observer, mode and place files), seeded with the
// installed copies of files it does not hold yet.
QString programFolder(const QString& shareFolder) {
    // The planner's writable folder sits under the user's generic data folder. The suite's share
    // name is joined into the literal at compile time, so changing that macro moves the folder and
    // leaves earlier files where they were.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/" SUITE_SHARE_NAME "/dorvane");
    QDir().mkpath(folder);
    // A missing seed folder does no harm: its listing is empty, the loop does nothing, and the
    // planner starts with whatever its own folder holds.
    const QDir seeds(shareFolder + QStringLiteral("/dorvane"));
    const QStringList names = seeds.entryList(
        {QStringLiteral("*.txt"), QStringLiteral("*.obs"), QStringLiteral("*.jmf"), QStringLiteral("*.JMF")},
        QDir::Files);
    for (const QString& name : names) {
        const QString target = folder + QLatin1Char('/') + name;
        // A file already in the folder is left alone, so the user's edits survive a newer
        // installed copy. A seed file the user deletes comes back at the next start.
        if (!QFile::exists(target))
            QFile::copy(seeds.filePath(name), target);
    }
    return folder;
}

}  // namespace

// Builds the program from the bottom up as locals that refer to one another: services, state,
// core, charts, automation, then the main window. C++ destroys them in reverse, so an object
// handed to a later constructor by reference outlives the one that received it; keep that in mind
// when moving a declaration.
int main(int argc, char** argv) {
    // Answered before the window system is opened: they work without a display.
    if (const auto rc = common::answerInfoOption(argc, argv,
                                                 {"dorvane", SUITE_VERSION, "the Jupiter observation planner",
                                                  "usage: dorvane\n\n"
                                                  "  The planner takes no arguments of its own.\n"}))
        return *rc;
    // Must come before the clipboard, the printer, the prompts and the windows, because Qt's GUI
    // classes need a living application object.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane"));
    platform::quitOnTerminationSignals();

    // Taken from where the executable lies, so the installed tree can be moved as a whole: a
    // program in /opt/suite/bin looks under /opt/suite/share. applicationDirPath needs the
    // application object made above.
    const QString shareFolder = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                                QStringLiteral("/../share/" SUITE_SHARE_NAME));
    platform::SystemClock clock;
    auto settings = platform::makeIniSettingsStore();
    platform::QtUserPrompts prompts;
    const auto clipboard = platform::makeSystemClipboard();

    // Without a printer, printouts go to PDF files in the documents folder.
    platform::QtPrinter printer(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));

    dorvane::engine::PlannerState state;
    dorvane::planner::PlannerCore core(state, {*settings,
                                               prompts,
                                               clock,
                                               programFolder(shareFolder),
                                               [] { return platform::makeTcpListener(); },
                                               {}});
    // Follows the core because it takes the core's clock and its program folder. It gets two
    // folders, the user's own and the installed one.
    dorvane::skyviews::ui::ChartWindowSet charts(
        {state,
         *settings,
         prompts,
         clipboard.get(),
         core.plannerClock(),
         {core.programFolder(), shareFolder + QStringLiteral("/dorvane")}});
    // Scripts and automation: the serial port (closed, port 1, 9600 baud), x86 I/O ports,
    // keys and windows through X11, programs by argument list, DDE pokes on the session bus.
    auto serial = dorvane::planner::makePlannerSerialPort(settings.get());
    serial->setPortNumber(1);
    (void)serial->setSettings(QStringLiteral("9600,n,8,1"));
    dorvane::automation::SystemIoPorts ioPorts;
    auto launcher = platform::makeProcessLauncher();
    // Declared ahead of the script desktop, which is built on a reference to it, so that the X11
    // connection is released after its user.
    const std::unique_ptr<platform::Desktop> x11 = platform::makeX11Desktop();
    dorvane::automation::ScriptDesktop desktop(*x11, *launcher, QCoreApplication::applicationDirPath());
    dorvane::automation::BusDdeClient dde(QDBusConnection::sessionBus());
    dorvane::automation::PlannerAutomation automation(
        core, {*serial, ioPorts, desktop, dde, [] { QApplication::beep(); }});
    // Until an automation is set, the planner runs no task and lets the activity alert through, so
    // this comes before the window starts up.
    core.setAutomation(&automation);
    dorvane::planner::ui::Form1 window(core, shareFolder, &charts);
    // The window takes the charts in its constructor, so the charts can learn their owner only
    // afterwards.
    charts.setOwner(&window);
    dorvane::automation::ui::AutomationWindows automationWindows(window, core, automation);
    window.setPrinter(&printer);
    window.setLauncher(*launcher);
    // The printer was made before there was a window; its dialogs get their parent now, as the
    // prompts do below.
    printer.setDialogParent(&window);
    const std::unique_ptr<platform::DocumentViewer> viewer = platform::makeDocumentViewer();
    window.outputs().setServices(&printer, viewer.get());
    prompts.setParent(&window);
    // Comes after the printer, launcher, viewer and prompt parent are in place, so start-up code
    // can already use them.
    window.startUp();
    window.show();
    // Qt ignores a quit request made before the event loop runs. A termination signal that arrived
    // during start-up is therefore checked here; without this test the program would go on
    // running.
    const int result = platform::terminationRequested() ? 0 : app.exec();
    // Runs once the event loop has ended, while the core, serial port and desktop that the
    // automation was given still exist.
    automation.shutDown();
    // Comes after the automation's shutdown, so that settings changed up to that point are written
    // too.
    settings->sync();
    return result;
}
