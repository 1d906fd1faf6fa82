// The spectrograph: acquires sweeps and shows them as waterfall charts.
#include <QApplication>

#include <vector>

#include "platform/quit_on_signal.h"
#include "spectrograph/program_parts.h"
#include "spectrograph/shell/command_line.h"
#include "spectrograph/shell/main_frame.h"
#include "spectrograph/shell/startup.h"

int main(int argc, char** argv) {
    using namespace spectrograph;
    // Answered before the window system is opened: they work without a display.
    if (const auto rc = common::answerInfoOption(argc, argv, program::kInfo))
        return *rc;
    // The plain Unix event dispatcher: the glib one costs time that grows with the square of the
    // number of sockets, and a server keeps up to 999 clients.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("spectrograph"));
    platform::quitOnTerminationSignals();

    program::Platform platform;
    program::State state;
    program::Window window(platform, state);
    program::Peers peers(platform, state, window);
    shell::SpectrographCore core(program::coreServices(platform, state, window, peers));
    peers.attach(core);
    program::Forms forms(state, window, peers, core);

    // The program's map: each feature hooked to its menu entries and windows.
    program::Program p{platform, state, window, peers, core, forms, nullptr, nullptr, nullptr, {}, {}};
    std::vector<std::shared_ptr<void>> bound;
    for (const program::Binder bind : {
             program::bindAnnotations,        // View: annotations and their notepad
             program::bindBanners,            // the banner pictures; a click opens the banner window
             program::bindSchedules,          // Timer1, timed sweeps, schedule files, planner reports
             program::bindClock,              // the runs' clock synchronisation, the atomic clock
             program::bindPriority,           // the Priority menu
             program::bindHelp,               // the help pages and About
             program::bindCombine,            // Combine Data Files
             program::bindPublisher,          // Make Public, the publisher, the local connection
             program::bindStripChart,         // the strip chart's data source and its window
             program::bindInformationStream,  // the planner's information stream
             program::bindMessenger,          // the recorder's messenger window
             program::bindAntenna,            // the antenna controller
             program::bindStation,            // identity, news and image auto-save windows
             program::bindSessionLog,         // the session log window
             program::bindQuit,               // closing ends the waits; a signal closes the window
         })
        bound.push_back(bind(p));

    shell::ShellServices services = program::shellServices(p);
    shell::MainFrame frame(services, state.shell, state.options, window.reader, p.clockSync);
    window.form.setFrame(&frame);
    shell::Startup startup(services, state.shell, state.options, window.log, window.reader);
    startup.run(shell::commandLineText(QCoreApplication::arguments()), program::kVersion);
    program::afterStart(p);
    window.form.show();
    const int rc = platform::terminationRequested() ? 0 : app.exec();
    window.form.close();
    platform.settings->sync();
    return rc;
}
