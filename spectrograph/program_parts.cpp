/*
 * Builds the program's long-lived objects and ties each feature to its menu entries through
 * callbacks. Control starts at a Qt signal, runs a small lambda here and ends in the feature's own
 * method, often followed by an update of the entry's check mark. The features in Peers are made
 * before the core, so they reach it through a pointer that stays null until attach(), and Forms
 * later gives them the chart pointer. Lambdas hold references or raw pointers to these parts, so
 * the parts, and whatever a binder returns, have to outlive the signals. Bound carries the objects
 * of five binders on to shellServices() and afterStart().
 */
#include "spectrograph/program_parts.h"
#include "spectrograph/acquisition/serial_settings.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "common/process_priority.h"
#include "common/window_search.h"
#include "desktop/help_page.h"
#include "desktop/os_services.h"
#include "platform/quit_on_signal.h"
#include "platform/secret_store.h"
#include "platform/serial_port.h"
#include "platform/tcp_socket.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/ui/form_combine_files.h"
#include "spectrograph/datafiles/web_image_index.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/ui/annotation_windows.h"
#include "spectrograph/display/ui/banner_view.h"
#include "spectrograph/display/ui/frm_banner.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/ui/form_date_entry.h"
#include "spectrograph/instruments/ui/form_run_from_sched_file.h"
#include "spectrograph/network/antenna_link.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_services.h"
#include "spectrograph/network/uds_settings.h"
#include "spectrograph/network/ui/form_antenna_link.h"
#include "spectrograph/network/ui/form_hvm.h"
#include "spectrograph/network/ui/form_jis_options.h"
#include "spectrograph/network/ui/form_local_connection.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/banner_sources.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/help_settings.h"
#include "spectrograph/shell/identity.h"
#include "spectrograph/shell/news_settings.h"
#include "spectrograph/shell/program_priority.h"
#include "spectrograph/shell/sntp_client.h"
#include "spectrograph/shell/ui/form_about.h"
#include "spectrograph/shell/ui/form_session_log.h"
#include "spectrograph/shell/ui/station_windows.h"
#include "spectrograph/shell/wiring_schedule.h"

namespace spectrograph::program {

namespace {

// A menu entry made usable and connected to a command.
QAction* bindEntry(Program& p, ControlId id, std::function<void()> click) {
    // The form is the context object of the connection, so Qt drops the connection when the form
    // is destroyed. The lambda takes no argument, which discards the checked flag of triggered();
    // a command that needs that flag has to connect by itself, as bindSchedules() does.
    QAction* entry = p.window.form.action(id);
    entry->setEnabled(true);
    QObject::connect(entry, &QAction::triggered, &p.window.form, [click = std::move(click)] { click(); });
    return entry;
}

}  // namespace

// The three paths build on one another, so their order matters: dataFolder is derived from
// ProgramDir, and the antenna list lies in dataFolder. The application object must already exist,
// because applicationDirPath() depends on it.
State::State() {
    // cleanPath() folds the ".." away: a program in /usr/bin gives /usr/bin/../share/NAME, which
    // becomes /usr/share/NAME, where NAME is the suite's share name.
    shell.ProgramDir = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") +
                                       QStringLiteral(SUITE_SHARE_NAME));
    dataFolder = shell::spectrographDataFolder(shell.ProgramDir);
    shell.AntennaListPath = QDir(dataFolder).filePath(shell::kAntennaListName);
}

// Members are made in the order the class declares them, whatever the order here: controlState and
// form first, then controls and prompts over them, then ut, log and logAndStatus. Moving a
// declaration could hand a constructor a reference to a member that is not built yet.
Window::Window(Platform& platform, State& state)
    : ut(platform.clock, state.shell),
      log(state.shell, state.run, ut, platform.clock),
      logAndStatus(log, controls, state.shell) {
    // The log is constructed without its view and receives the form here, once all members exist.
    log.setView(&form);
}

// The lambdas capture this and look at charts and chartPointer when they are called, not now, so
// the features can be built while both are still null. Before attach() the chart lookups return
// null or an empty name, and the change requests do nothing. References to sibling members rely on
// declaration order: jisPeer comes before annotationTable, and annotations and banners come before
// informationStream.
Peers::Peers(Platform& platform, State& s, Window& w)
    : window(w),
      state(s),
      publisherObject(QDBusConnection::sessionBus(), *platform.launcher,
                      QCoreApplication::applicationDirPath() + QStringLiteral("/velisto"), platform.uiWait),
      publisherWindow(w.form.widget<QListWidget>(ControlId::List1), w.form.action(ControlId::mnuMakePublic),
                      w.form.action(ControlId::mnuShowPublisher)),
      publisher(network::BusPublisherLink::Services{s.run, s.options, s.shell, *platform.settings, w.prompts,
                                                    w.logAndStatus, platform.uiWait, publisherObject,
                                                    publisherWindow, platform.clock}),
      annotationTable(display::AnnotationServices{
          s.run, s.options, *platform.settings, w.prompts, platform.uiWait, jisPeer,
          [this]() -> display::Waterfall* { return charts ? &charts->waterfall() : nullptr; },
          [this]() -> display::ChartPointer* { return chartPointer; }, w.logAndStatus,
          [this] { return charts ? charts->save().LiveSaveFile : QString(); },
          [this] { return charts ? charts->spsFile().LoadedFileName() : QString(); },
          [this](double start) {
              // The charts are told to refresh only when SetChartTimes() returns true; a start
              // time it turns down changes nothing else.
              if (charts && charts->waterfall().SetChartTimes(start))
                  charts->chartsChanged();
          },
          [this] {
              if (charts)
                  charts->chartsChanged();
          }}),
      bannerPictures(display::BannerServices{
          s.run, s.options, *platform.settings, w.prompts,
          QDir(s.dataFolder).filePath(QStringLiteral("Banners.txt")),
          [this] {
              // The charts pointer is passed on as it is, so bannerValues() receives null when it
              // is called before attach(). The same holds for bannerTimes() below.
              return shell::bannerValues(charts, state.options, jisPeer.bannerText(state.options.JISrequest));
          },
          [this] { return shell::bannerTimes(charts); }, w.ut,
          [this](int which, const QByteArray& text) {
              // Banner text that arrives before the core is attached is dropped, not queued.
              if (charts)
                  charts->server().sendBanner(which, text);
          },
          [this] {
              // Each entry is a QPointer, which turns null when its view is destroyed, hence the
              // test before update(). The list is filled later by bindBanners(), so until then
              // this loop has nothing to do. as_const keeps the loop from detaching the shared
              // list.
              for (const auto& view : std::as_const(bannerViews))
                  if (view)
                      view->update();
          }}),
      annotations(annotationTable, [&w] { w.form.unloadWindows(state::WindowGroup::DateEntry); }),
      banners(bannerPictures),
      informationStream(network::JisReader::Services{
          s.run, s.options, s.shell, *platform.settings, platform.clock, w.logAndStatus, platform.uiWait,
          [] { return platform::makeTcpSocket(); }, annotations, banners}),
      stripChart(network::StripChartSource::Services{s.options, *platform.settings, w.ut,
                                                     [] { return platform::makeTcpListener(); }}),
      messenger(network::MessengerLink::Services{s.run, s.options, s.shell, w.logAndStatus, platform.uiWait,
                                                 [] { return platform::makeTcpSocket(); }}) {
    // This closes a circle of dependencies: the annotations need jisPeer, the reader needs the
    // annotation and banner links, and jisPeer needs the reader. jisPeer is therefore made first
    // without a reader and given one here.
    jisPeer.setReader(&informationStream);
}

shell::FeatureLinks Peers::links() {
    return shell::FeatureLinks{annotations, banners,    bannerPictures, informationStream,
                               publisher,   stripChart, messenger};
}

void Peers::showUdsForm() {
    // The QPointer is null before the first use and again after the form has been destroyed, so
    // this test covers both cases. The main form is the parent and deletes the window if it still
    // exists at the end.
    if (!udsForm)
        udsForm = new network::UDSForm(stripChart, state.options, &window.form);
    udsForm->show();
}

// The result borrows from all four arguments, so they must outlive whatever is built from it.
// Peers has to be complete by now, since links() hands out its members.
shell::CoreServices coreServices(Platform& platform, State& state, Window& window, Peers& peers) {
    // A static outlives this call, so the returned services can go on referring to it; a plain
    // local would leave them dangling.
    static common::NoWindowTitles windowTitles;
    // The raw pointer is copied into the serial port lambda below, which may run long after this
    // function has returned. It stays valid as long as platform owns the settings store.
    auto* settings = platform.settings.get();
    return shell::CoreServices{state.run,
                               state.shell,
                               state.options,
                               *platform.settings,
                               window.prompts,
                               platform.clock,
                               platform.uiWait,
                               window.controls,
                               window.logAndStatus,
                               window.ut,
                               *platform.launcher,
                               *platform.finder,
                               windowTitles,
                               [settings] { return acquisition::makeStoredSerialPort(settings); },
                               [] { return platform::makeTcpSocket(); },
                               [] { return platform::makeTcpListener(); },
                               {},
                               peers.links(),
                               *platform.clipboard};
}

// Qt runs the slots of a signal in the order they were connected. annotationCheck is the first
// member declared, so making the connection in its initialiser puts it ahead of those made by the
// later members. The bool only records whether the connection succeeded; moving the member further
// down would change the slot order.
Forms::Forms(State& state, Window& window, Peers& peers, shell::SpectrographCore& core)
    : annotationCheck(static_cast<bool>(
          QObject::connect(window.form.action(ControlId::mnuLoadDataFile), &QAction::triggered, &window.form,
                           [&peers] { peers.annotationTable.CheckForAnnotationChange(); }))),
      wiring(window.form, core),
      // The chart pop-up's planner-chart and strip-chart channel entries.
      chartLinks(network::ChartLinks::Services{
          core.display(), state.run, peers.informationStream, peers.stripChart,
          [&core](std::int32_t sweep) { return core.waterfall().GetSweepTime(sweep); },
          [&core] { return core.spsFile().CalcRate(); }}),
      chartWiring(window.form, core, wiring,
                  shell::ChartOwners{peers.annotationTable, core.corrections(), core.corrections(),
                                     chartLinks, core.icom(), peers.messenger}),
      dataFileForms(window.prompts, &window.form) {
    // Until this line the annotations' chart pointer callback returns null. The pointer belongs to
    // chartWiring, so it may not be used after Forms is gone.
    peers.chartPointer = &chartWiring.pointer();
    core.setDataFileWindows(dataFileForms);
}

// Annotations: the notepad and label windows, the View menu entries.
std::shared_ptr<void> bindAnnotations(Program& p) {
    // The returned shared_ptr<void> still deletes the object as AnnotationWindows, because the
    // deleter is fixed here. It is the only owner; the notepad entry below holds just a raw
    // pointer, so the caller has to keep the result for as long as the menu can be used.
    auto windows = std::make_shared<display::AnnotationWindows>(
        p.peers.annotationTable, p.window.prompts,
        QDir(p.state.dataFolder).filePath(QStringLiteral("Annotations.txt")), &p.window.form);
    auto& table = p.peers.annotationTable;
    bindEntry(p, ControlId::mnuShowAnnotations, [&p, &table] {
        table.mnuShowAnnotations_Click();
        // The check mark is read back from the table after the click has been handled, so it shows
        // the state the table ended in rather than the one Qt toggled to.
        p.window.controls.setChecked(ControlId::mnuShowAnnotations, table.ShowAnnotations());
    });
    bindEntry(p, ControlId::mnuShowAnnotationsWindow, [w = windows.get()] { w->showNotePad(); });
    return windows;
}

// Banners: the two pictures, a click opens the banner window (not in client mode).
std::shared_ptr<void> bindBanners(Program& p) {
    auto& form = p.window.form;
    // Several frames can share the one object name, so findChildren() collects them and the index
    // property tells them apart. A frame without that property counts as 0, since toInt() on an
    // invalid variant gives 0.
    for (QFrame* frame : form.findChildren<QFrame*>(controlName(ControlId::PicBanner))) {
        const int which = frame->property("index").toInt();
        auto* view = new display::BannerView(p.peers.bannerPictures.PicBanner(which), which, frame);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        // Registering the view here is what lets the update callback given to bannerPictures in
        // Peers repaint it. A view left out of the list would miss those repaints.
        p.peers.bannerViews << view;
        QObject::connect(view, &display::BannerView::clicked, &form, [&p] {
            if (p.state.run.isClientMode())
                return;
            // Every click makes a new window, which receives the two banner texts held by the
            // options at that moment. Its delete-on-close attribute frees it at closing, before
            // the parent form would.
            auto* window = new display::frmBanner(p.peers.bannerPictures, p.state.options.BannerText[0],
                                                  p.state.options.BannerText[1], &p.window.form);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
        });
    }
    // There is nothing to keep alive: the views and layouts belong to their frames by Qt
    // parentage.
    return nullptr;
}

// Schedules: Timer1, the timed observation, schedule files and planner reports.
std::shared_ptr<shell::ScheduleWiring> bindSchedules(Program& p) {
    // The callbacks need the wiring that is only made from them. They therefore capture h, the
    // address of the holder, and read h->wiring when they run, by which time it has been assigned.
    // h is raw on purpose: a shared_ptr inside the callbacks would make the wiring own its own
    // holder, and neither would ever be freed.
    auto& form = p.window.form;
    // The report windows reach the schedules they are made for.
    struct Schedules {
        std::unique_ptr<shell::ScheduleWiring> wiring;
    };
    auto held = std::make_shared<Schedules>();
    Schedules* h = held.get();
    held->wiring = std::make_unique<shell::ScheduleWiring>(shell::ScheduleWiringServices{
        p.core, p.window.log, p.window.ut, *p.platform.launcher, *p.platform.finder, p.core.calibrator(),
        [&p, h] {
            auto* window = new instruments::FormRunFromSchedFile(
                instruments::ReportWindowServices{p.state.options, h->wiring->loader(), h->wiring->timer(),
                                                  p.window.prompts, *p.platform.settings,
                                                  p.state.shell.ProgramDir},
                &p.window.form);
            window->show();
        },
        [&p, h] {
            // Date entry windows that are already open are unloaded first, then a single one runs
            // modally from the stack. exec() blocks this callback until the user finishes, and the
            // entry is destroyed on return.
            p.window.form.unloadWindows(state::WindowGroup::DateEntry);
            instruments::FormDateEntry entry(h->wiring->data(), p.window.prompts, p.window.ut,
                                             &p.window.form);
            entry.exec();
        },
        [&p] {
            auto* message = new shell::FormMsg(&p.window.form);
            message->setAttribute(Qt::WA_DeleteOnClose);
            message->txt()->setPlainText(QStringLiteral("The Schedule Has Expired."));
            message->show();
        }});
    shell::ScheduleWiring* s = held->wiring.get();
    QObject::connect(form.widget<QTimer>(ControlId::Timer1), &QTimer::timeout, &form,
                     [s] { s->timer().Timer1_Timer(); });
    // The first element spells out the pair type; the two braced ones after it are converted to
    // that type.
    for (const auto& [name, click] :
         {std::pair<ControlId, std::function<void()>>{ControlId::mnuRunTimedSweep,
                                                      [s] { s->commands().mnuRunTimedSweep_Click(); }},
          {ControlId::mnuRunFromScheduleFile, [s] { s->commands().mnuRunFromScheduleFile_Click(); }},
          {ControlId::mnuDorvane, [s] { s->showRunFromSchedFile(); }}}) {
        QAction* entry = form.action(name);
        entry->setEnabled(true);
        // Qt has already toggled a checkable entry when triggered() arrives, so the mark is put
        // back before the command runs. For an unchecked entry, the click delivers checked = true
        // and setChecked(name, false) restores it; the command then sets the mark if it wants to.
        // Setting a mark does not emit triggered(), so this does not call itself again.
        QObject::connect(entry, &QAction::triggered, &form,
                         [&p, name = name, entry, click = click](bool checked) {
                             // The command itself decides the check mark.
                             if (entry->isCheckable())
                                 p.window.controls.setChecked(name, !checked);
                             click();
                         });
    }
    // The aliasing constructor returns a pointer to the wiring that shares ownership of the whole
    // holder. Keeping this one pointer therefore keeps h valid for the callbacks above.
    return {held, s};
}

// The clock synchronisation the runs use, and the atomic clock entries.
std::shared_ptr<shell::ClockSync> bindClock(Program& p) {
    // Members are destroyed in reverse order, so sync goes before the setter that its client
    // factory points to. Keep setter declared first.
    struct Clock {
        std::unique_ptr<shell::ClockSetter> setter = shell::makeSystemClockSetter();
        std::unique_ptr<shell::ClockSync> sync;
    };
    auto c = std::make_shared<Clock>();
    // Each call builds a new client and reads its configuration from the settings again, so a
    // changed setting takes effect with the next client, without a restart.
    shell::ClockClientFactory factory =
        [&p, setter = c->setter.get()]() -> common::Result<std::unique_ptr<shell::ClockClient>> {
        return std::unique_ptr<shell::ClockClient>(std::make_unique<shell::SntpClockClient>(
            shell::SntpClockClient::configFromSettings(*p.platform.settings), p.platform.clock, *setter));
    };
    c->sync = std::make_unique<shell::ClockSync>(p.state.shell, p.window.logAndStatus, p.window.ut,
                                                 p.window.controls, p.state.run, *p.platform.settings,
                                                 factory, p.platform.uiWait);
    shell::ClockSync* sync = c->sync.get();
    // The core gets a plain pointer without ownership. The result of this function has to be held
    // for as long as the core may ask for a synchronisation.
    p.core.setClockSync(sync);
    QObject::connect(p.window.form.action(ControlId::mnuAtomicClock), &QAction::triggered, &p.window.form,
                     [sync] { sync->mnuAtomicClockClick(); });
    QObject::connect(p.window.form.action(ControlId::mnuShowAtomicClock), &QAction::triggered, &p.window.form,
                     [sync] { sync->mnuShowAtomicClockClick(); });
    return {c, sync};
}

// nice is declared before priority because ProgramPriority is given a reference to it and must be
// destroyed first. The four entries differ only in the member function they call, so the loop
// pairs each entry with a pointer to member and applies it to the one shared object.
std::shared_ptr<shell::ProgramPriority> bindPriority(Program& p) {
    struct Priority {
        common::SystemNiceControl nice;
        std::unique_ptr<shell::ProgramPriority> priority;
    };
    auto c = std::make_shared<Priority>();
    c->priority =
        std::make_unique<shell::ProgramPriority>(p.state.shell, p.window.controls, p.window.logAndStatus,
                                                 *p.platform.settings, p.window.prompts, c->nice);
    shell::ProgramPriority* priority = c->priority.get();
    for (const auto& [name, click] :
         {std::pair{ControlId::mnuPriorityNormal, &shell::ProgramPriority::mnuPriorityNormalClick},
          std::pair{ControlId::mnuPriorityAboveNormal, &shell::ProgramPriority::mnuPriorityAboveNormalClick},
          std::pair{ControlId::mnuPriorityHigh, &shell::ProgramPriority::mnuPriorityHighClick},
          std::pair{ControlId::mnuPriorityRealTime, &shell::ProgramPriority::mnuPriorityRealTimeClick}})
        bindEntry(p, name, [priority, click = click] { (priority->*click)(); });
    return {c, priority};
}

// The help document (the installed page unless the setting names another) and About.
std::shared_ptr<void> bindHelp(Program& p) {
    auto& form = p.window.form;
    // The help address and the home page are read once, here, and copied into the lambdas. A
    // setting changed while the program runs shows its effect only after the next start.
    const QString helpUrl = shell::storedHelpUrl(
        *p.platform.settings,
        desktop::installedHelpPage(p.state.shell.ProgramDir, QStringLiteral("spectrograph")));
    const QString homePage = shell::storedHomePage(*p.platform.settings);
    QObject::connect(form.action(ControlId::mnuOnLineHelp), &QAction::triggered, &form, [&p, helpUrl] {
        desktop::ShowHelpPage(*p.platform.launcher, p.window.prompts, helpUrl);
    });
    QObject::connect(form.action(ControlId::mnuSDRPlayHelp), &QAction::triggered, &form, [&p] {
        // Here ProgramDir is read at the click, and the result is a plain file path rather than an
        // address taken from the settings.
        p.platform.launcher->openUrl(p.state.shell.ProgramDir +
                                     QStringLiteral("/SDRPlay/doc/SDRPlay2FSG.html"));
    });
    QObject::connect(form.action(ControlId::mnuAbout), &QAction::triggered, &form, [&p, homePage] {
        auto* about = new shell::FormAbout(
            kVersion.major, kVersion.minor, kVersion.revision, homePage,
            [&p](const QString& url) { p.platform.launcher->openUrl(url); }, &p.window.form);
        about->show();
    });
    return nullptr;
}

std::shared_ptr<void> bindCombine(Program& p) {
    // The services are put together at each click, so the command works with the data directory
    // that is current then, not the one from program start.
    bindEntry(p, ControlId::mnuCombineDataFiles, [&p] {
        datafiles::mnuCombineDataFiles_Click(
            datafiles::CombineServices{*p.platform.settings,
                                       p.window.prompts,
                                       p.platform.clock,
                                       *p.platform.launcher,
                                       p.state.shell.DataDirectory,
                                       [&p](const QString& name) { return p.window.log.makeLogFolder(name); },
                                       {}},
            &p.window.form);
    });
    return nullptr;
}

// Making the station public, the publisher's window and the local connection window.
std::shared_ptr<void> bindPublisher(Program& p) {
    auto& publisher = p.peers.publisher;
    // This entry is connected directly instead of through bindEntry(), so its enabled state is
    // left as it is. Peers has given the same action to publisherWindow.
    QObject::connect(p.window.form.action(ControlId::mnuMakePublic), &QAction::triggered, &p.window.form,
                     [&publisher] { publisher.mnuMakePublic_Click(); });
    bindEntry(p, ControlId::mnuShowPublisher, [&publisher] { publisher.mnuShowPublisher_Click(); });
    bindEntry(p, ControlId::mnuLocalConnection, [&p] {
        // Server mode is sampled when the window is made; a window that is already open keeps the
        // value it was given.
        auto* window = new network::FormLocalConnection(
            p.state.options, p.state.run.isServerMode(), *p.platform.settings, p.window.prompts,
            p.peers.publisher, desktop::systemNetworkLinks(), &p.window.form);
        window->show();
    });
    return nullptr;
}

// Acting as the strip chart's data source, and its connection window.
std::shared_ptr<void> bindStripChart(Program& p) {
    bindEntry(p, ControlId::mnuActAsHalvikUDS, [&p] {
        // The return value, not the toggled menu entry, says whether the source is now on, and
        // both the check mark and the window follow it. When it is off, the form is closed only if
        // it exists, as it may never have been opened or may have been destroyed since.
        const bool on = p.peers.stripChart.mnuActAsHalvikUDS_Click();
        p.window.controls.setChecked(ControlId::mnuActAsHalvikUDS, on);
        if (on)
            p.peers.showUdsForm();
        else if (p.peers.udsForm)
            p.peers.udsForm->close();
    });
    bindEntry(p, ControlId::mnuHalvikUDSConnection, [&p] { p.peers.showUdsForm(); });
    return nullptr;
}

// The planner's information stream: its options and the connection.
std::shared_ptr<void> bindInformationStream(Program& p) {
    bindEntry(p, ControlId::mnuDorvane_JIS_Options, [&p] {
        // The options window lives on the stack and runs modally, so it is gone before the menu
        // handler returns.
        network::FormJISoptions window(p.state.options, *p.platform.settings, &p.window.form);
        window.exec();
    });
    bindEntry(p, ControlId::mnuConnectToDorvane, [&p] {
        p.peers.informationStream.mnuConnectToDorvane_Click();
        // The mark follows JISstreamOn as the click handler left it, so it does not depend on how
        // Qt toggled the entry.
        p.window.controls.setChecked(ControlId::mnuConnectToDorvane, p.state.options.JISstreamOn);
    });
    return nullptr;
}

// The recorder's messenger window: a second click raises the open one.
std::shared_ptr<void> bindMessenger(Program& p) {
    // The QPointer sits in shared storage because the menu lambda has to remember the window from
    // one click to the next. It turns null when the form is destroyed, and the next click then
    // makes a new one; the form itself belongs to the main window.
    auto window = std::make_shared<QPointer<network::FormHVM>>();
    bindEntry(p, ControlId::mnuHVMLink, [&p, window] {
        if (!*window)
            *window = new network::FormHVM(p.state.options, *p.platform.settings, &p.window.form);
        (*window)->show();
        (*window)->raise();
    });
    return window;
}

// The antenna controller; its password lives in the secret store, apart from the settings.
std::shared_ptr<network::AntennaLink> bindAntenna(Program& p) {
    // secrets stands before link because the link is built on a reference to it and must be
    // destroyed first. The window is only tracked here; the main form owns it.
    struct Antenna {
        std::unique_ptr<platform::SecretStore> secrets;
        std::unique_ptr<network::AntennaLink> link;
        QPointer<network::FormAntennaLink> window;
    };
    auto a = std::make_shared<Antenna>();
    a->secrets = platform::makeSecretStore(QStringLiteral("Zidizedaduve"));
    a->link = std::make_unique<network::AntennaLink>(
        network::AntennaLink::Services{p.state.options, *p.platform.settings, *a->secrets});
    // The lambda holds the holder's raw address, so the menu does not keep the link alive. That is
    // the task of the aliased pointer returned below, which the caller must keep.
    bindEntry(p, ControlId::mnuAntennaLink, [&p, a = a.get()] {
        if (!a->window)
            a->window = new network::FormAntennaLink(*a->link, p.window.prompts, &p.window.form);
        a->window->show();
        a->window->raise();
    });
    return {a, a->link.get()};
}

// Identity, news and image auto-save windows; the news check at start runs in the background.
std::shared_ptr<shell::StationWindows> bindStation(Program& p) {
    // http is declared first because the windows are given a reference to it, so it is created
    // before them and destroyed after them.
    struct Station {
        std::unique_ptr<platform::HttpGet> http = platform::makeHttpGet();
        std::unique_ptr<shell::StationWindows> windows;
    };
    auto s = std::make_shared<Station>();
    auto& state = p.state;
    // The services are filled in once, when the binder runs: the stored news host is looked up
    // here, and the updater is expected beside the program's own executable.
    s->windows = std::make_unique<shell::StationWindows>(shell::StationServices{
        p.window.form, state.options, state.shell, state.run, *p.platform.settings, p.window.prompts,
        p.platform.clock, *p.platform.launcher, *s->http, p.core.webIndex(), state.shell.AntennaListPath,
        QCoreApplication::applicationDirPath() + QStringLiteral("/updater"),
        shell::storedNewsHost(*p.platform.settings), kVersion, p.window.logAndStatus});
    return {s, s->windows.get()};
}

std::shared_ptr<void> bindSessionLog(Program& p) {
    // The form receives a factory instead of a finished window, so no log window is built before
    // the form asks for one, and each call creates another. The launcher and clipboard are passed
    // as raw pointers that stay owned by Platform.
    p.window.form.setSessionLogWindowFactory([&p] {
        return new shell::FormSessionLog(p.window.log, p.state.shell, *p.platform.settings, p.window.prompts,
                                         p.platform.launcher.get(), p.platform.clipboard.get());
    });
    return nullptr;
}

// Closing the window ends every wait; a termination signal closes the window by its own path.
std::shared_ptr<void> bindQuit(Program& p) {
    QObject::connect(&p.window.form, &shell::FormMain::closing, &p.window.form,
                     [&p] { p.platform.uiWait.quitAll(); });
    // aboutToQuit comes when the event loop is about to end, so a quit that did not start at the
    // window still passes through close().
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &p.window.form, [&p] { p.window.form.close(); });
    return nullptr;
}

// The two lambdas over bound capture references to the objects themselves, not to bound, so the
// Bound struct may go out of scope afterwards. The objects behind it may not: the pointers
// returned by the binders must still be held. Designated initialisers have to keep the order in
// which ShellServices declares its fields.
shell::ShellServices shellServices(Program& p, const Bound& bound) {
    return shell::ShellServices{
        .run = p.state.run,
        .settings = *p.platform.settings,
        .prompts = p.window.prompts,
        .clock = p.platform.clock,
        .controls = p.core.controls(),
        .log = p.window.logAndStatus,
        .acquisition = p.core.acquisitionHooks(),
        .display = p.core.displayServices(),
        .displayState = p.core.display(),
        .datafiles = p.core.datafileServices(),
        .network = p.core.networkServices(),
        .publisher = p.peers.publisher,
        .instruments = bound.schedules,
        .setPriority = [&priority =
                            bound.priority](int priorityClass) { priority.SetPriority(priorityClass); },
        .checkForNews = [&station = bound.station](int howto) { station.CheckForNews(howto); },
        .showUDSForm = [&p] { p.peers.showUdsForm(); },
        .clients = p.core.server(),
        .server = p.core.client(),
        .charts = shell::ShellCharts(p.core.waterfall()),
        .chartColours = p.core.colours(),
        .pictures = p.core.pictures(),
        .runCommands = p.core.runController(),
        .corrections = shell::ShellCorrections(p.core.corrections()),
        .chunks = p.core.spsFile(),
        .runButtons = p.core.runController().runButtons(),
        .recording = p.core.live(),
        .saved = p.core.saveCommands()};
}

// Bavg and SW are passed on by value at this moment. Called before the options have been read,
// this would hand the chart controls and the form whatever the options held until then, and
// nothing here would correct it later.
void afterStart(Program& p, const Bound& bound) {
    bound.antenna.takeOverPlainPassword();
    p.forms.chartWiring.useStoredBavg(p.state.options.Bavg);
    p.window.form.setDisplayedSweeps(p.state.options.SW);
}

}  // namespace spectrograph::program
