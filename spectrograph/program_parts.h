#pragma once
// The program's parts in the order main() makes them: the platform's services, the state, the
// main window with the shell's services over it, the features made before the core, the forms;
// then the per-feature binders, each hooking one feature to its menu entries and windows.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "common/program_info.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/ui/qt_user_prompts.h"
#include "platform/ui_wait.h"
#include "spectrograph/datafiles/ui/data_file_forms.h"
#include "spectrograph/display/annotations.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/ui/feature_links.h"
#include "spectrograph/network/bus_publisher_object.h"
#include "spectrograph/network/chart_links.h"
#include "spectrograph/network/jis_peer.h"
#include "spectrograph/network/jis_reader.h"
#include "spectrograph/network/messenger_link.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/network/strip_chart_source.h"
#include "spectrograph/network/ui/publisher_window.h"
#include "spectrograph/network/ui/uds_form.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_wiring.h"
#include "spectrograph/shell/window_controls.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell {
class ClockSync;
class ProgramPriority;
class ScheduleWiring;
class StationWindows;
}  // namespace spectrograph::shell
namespace spectrograph::network {
class AntennaLink;
}

namespace spectrograph::program {

inline constexpr shell::ProgramVersion kVersion{SUITE_VERSION_MAJOR, SUITE_VERSION_MINOR,
                                                SUITE_VERSION_PATCH};
// What --help and --version print.
inline constexpr common::ProgramInfo kInfo{
    "spectrograph", SUITE_VERSION,
    "acquires receiver sweeps, shows them as waterfalls and records .sps data files",
    "usage: spectrograph [FILE.sps | FILE.spt]\n\n"
    "  FILE.sps   open this data file at start (stand-alone mode)\n"
    "  FILE.spt   rebuild a data file from this live sweep file, then open it\n"
    "  The whole command line is taken as the one file name.\n"};

struct Platform {
    platform::SystemClock clock;
    std::unique_ptr<platform::SettingsStore> settings = platform::makeIniSettingsStore();
    std::unique_ptr<platform::ProcessLauncher> launcher = platform::makeProcessLauncher();
    std::unique_ptr<platform::ProcessFinder> finder = platform::makeProcessFinder();
    std::unique_ptr<platform::Clipboard> clipboard = platform::makeSystemClipboard();
    platform::UiWait uiWait{clock};
};

struct State {
    State();
    state::RunState run;
    state::ShellState shell;
    state::ShellOptions options;
    // The per-user folder of the station's lists (antennas, annotation labels, banners).
    QString dataFolder;
};

// The main window and the shell's services over it.
struct Window {
    Window(Platform& platform, State& state);
    // The window's control state, which the window mirrors (it outlives the window).
    display::ControlModel controlState;
    shell::FormMain form;
    // The window as the logic sees it: its control state and the window's own members.
    shell::WindowControls controls{controlState, form};
    platform::QtUserPrompts prompts{&form};
    state::UtTime ut;
    shell::SessionLog log;
    shell::LogAndStatus logAndStatus;
};

// The features the run control and the network code ask for, made before the core; the
// annotations and banners reach the charts once the core is attached.
struct Peers {
    Peers(Platform& platform, State& state, Window& window);
    void attach(shell::SpectrographCore& core) { charts = &core; }
    shell::FeatureLinks links();
    // Shows the strip chart's data-source window, made on first use.
    void showUdsForm();

    Window& window;
    State& state;
    shell::SpectrographCore* charts = nullptr;
    display::ChartPointer* chartPointer = nullptr;
    // The publisher program on the session bus, started by the bus or from beside this program.
    network::BusPublisherObject publisherObject;
    network::ListPublisherWindow publisherWindow;
    network::BusPublisherLink publisher;
    network::JisPeer jisPeer;
    display::Annotations annotationTable;
    QList<QPointer<QWidget>> bannerViews;
    display::Banners bannerPictures;
    display::AnnotationLinks annotations;
    display::BannerLinks banners;
    // The planner's information server.
    network::JisReader informationStream;
    // The strip-chart recorder's data source; its window serves while it is loaded.
    network::StripChartSource stripChart;
    // The recorder's messenger, connected at run start when asked for.
    network::MessengerLink messenger;
    QPointer<network::UDSForm> udsForm;
};

shell::CoreServices coreServices(Platform& platform, State& state, Window& window, Peers& peers);

// The forms over the core: the charts' controls and pop-up, the data-file windows.
struct Forms {
    Forms(State& state, Window& window, Peers& peers, shell::SpectrographCore& core);
    // Changed annotations are offered for saving before another data file is chosen: this
    // connection is made before the loader's.
    bool annotationCheck;
    shell::FormWiring wiring;
    network::ChartLinks chartLinks;
    shell::ChartWiring chartWiring;
    datafiles::DataFileForms dataFileForms;
};

// What the binders share.
struct Program {
    Platform& platform;
    State& state;
    Window& window;
    Peers& peers;
    shell::SpectrographCore& core;
    Forms& forms;
};

// A binder hooks one feature up and returns what must live as long as the program.

// The parts some binders make that the frame and the start-up call; each binder returns its part.
std::shared_ptr<shell::ScheduleWiring> bindSchedules(Program& p);
std::shared_ptr<shell::ClockSync> bindClock(Program& p);
std::shared_ptr<shell::ProgramPriority> bindPriority(Program& p);
std::shared_ptr<network::AntennaLink> bindAntenna(Program& p);
std::shared_ptr<shell::StationWindows> bindStation(Program& p);

struct Bound {
    shell::ScheduleWiring& schedules;
    shell::ClockSync& clockSync;
    shell::ProgramPriority& priority;
    network::AntennaLink& antenna;
    shell::StationWindows& station;
};

std::shared_ptr<void> bindAnnotations(Program& p);
std::shared_ptr<void> bindBanners(Program& p);
std::shared_ptr<void> bindHelp(Program& p);
std::shared_ptr<void> bindCombine(Program& p);
std::shared_ptr<void> bindPublisher(Program& p);
std::shared_ptr<void> bindStripChart(Program& p);
std::shared_ptr<void> bindInformationStream(Program& p);
std::shared_ptr<void> bindMessenger(Program& p);
std::shared_ptr<void> bindSessionLog(Program& p);
std::shared_ptr<void> bindQuit(Program& p);

// The services the frame and the start-up call, once the binders have run.
shell::ShellServices shellServices(Program& p, const Bound& bound);
// After the start-up has read the options.
void afterStart(Program& p, const Bound& bound);

}  // namespace spectrograph::program
