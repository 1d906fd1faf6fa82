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

    // The program's map: each feature hooked to its menu entries and windows, in this order. The
    // parts the frame and the start-up call come back typed from their binders; all are kept in
    // `bound`, which ends them in the order they were made.
    program::Program p{platform, state, window, peers, core, forms};
    std::vector<std::shared_ptr<void>> bound;
    const auto keep = [&bound](auto part) {
        bound.push_back(part);
        return part;
    };
    // View: annotations and their notepad
    bound.push_back(program::bindAnnotations(p));
    // the banner pictures; a click opens the banner window
    bound.push_back(program::bindBanners(p));
    // Timer1, timed sweeps, schedule files, planner reports
    const auto schedules = keep(program::bindSchedules(p));
    // the runs' clock synchronisation, the atomic clock
    const auto clockSync = keep(program::bindClock(p));
    // the Priority menu
    const auto priority = keep(program::bindPriority(p));
    // the help pages and About
    bound.push_back(program::bindHelp(p));
    // Combine Data Files
    bound.push_back(program::bindCombine(p));
    // Make Public, the publisher, the local connection
    bound.push_back(program::bindPublisher(p));
    // the strip chart's data source and its window
    bound.push_back(program::bindStripChart(p));
    // the planner's information stream
    bound.push_back(program::bindInformationStream(p));
    // the recorder's messenger window
    bound.push_back(program::bindMessenger(p));
    // the antenna controller
    const auto antenna = keep(program::bindAntenna(p));
    // identity, news and image auto-save windows
    const auto station = keep(program::bindStation(p));
    // the session log window
    bound.push_back(program::bindSessionLog(p));
    // closing ends the waits; a signal closes the window
    bound.push_back(program::bindQuit(p));
    const program::Bound parts{.schedules = *schedules,
                               .clockSync = *clockSync,
                               .priority = *priority,
                               .antenna = *antenna,
                               .station = *station};

    shell::ShellServices services = program::shellServices(p, parts);
    shell::MainFrame frame(services, state.shell, state.options, &parts.clockSync);
    window.form.setFrame(&frame);
    shell::Startup startup(services, state.shell, state.options, window.log);
    startup.run(shell::commandLineText(QCoreApplication::arguments()), program::kVersion);
    program::afterStart(p, parts);
    window.form.show();
    const int rc = platform::terminationRequested() ? 0 : app.exec();
    window.form.close();
    platform.settings->sync();
    return rc;
}
