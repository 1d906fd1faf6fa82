// The spectrograph: acquires sweeps and shows them as waterfall charts.
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "common/process_priority.h"
#include "common/program_info.h"
#include "common/window_search.h"
#include "desktop/help_page.h"
#include "desktop/os_services.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "platform/quit_on_signal.h"
#include "platform/secret_store.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/ui/qt_user_prompts.h"
#include "platform/ui_wait.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/datafiles/datafile_services.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/ui/data_file_forms.h"
#include "spectrograph/datafiles/ui/form_combine_files.h"
#include "spectrograph/display/annotations.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/display_services.h"
#include "spectrograph/display/ui/annotation_windows.h"
#include "spectrograph/display/ui/banner_view.h"
#include "spectrograph/display/ui/feature_links.h"
#include "spectrograph/display/ui/frm_banner.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/ui/form_date_entry.h"
#include "spectrograph/instruments/ui/form_run_from_sched_file.h"
#include "spectrograph/network/antenna_link.h"
#include "spectrograph/network/bus_publisher_object.h"
#include "spectrograph/network/chart_links.h"
#include "spectrograph/network/jis_peer.h"
#include "spectrograph/network/jis_reader.h"
#include "spectrograph/network/messenger_link.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_services.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/network/strip_chart_source.h"
#include "spectrograph/network/ui/form_antenna_link.h"
#include "spectrograph/network/ui/form_hvm.h"
#include "spectrograph/network/ui/form_jis_options.h"
#include "spectrograph/network/ui/form_local_connection.h"
#include "spectrograph/network/ui/publisher_window.h"
#include "spectrograph/network/ui/uds_form.h"
#include "spectrograph/shell/acquisition_hooks.h"
#include "spectrograph/shell/banner_sources.h"
#include "spectrograph/shell/clock_sync.h"
#include "spectrograph/shell/command_line.h"
#include "spectrograph/shell/identity.h"
#include "spectrograph/shell/log_and_status.h"
#include "spectrograph/shell/main_frame.h"
#include "spectrograph/shell/option_reader.h"
#include "spectrograph/shell/program_priority.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/sntp_client.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/shell/ui/form_about.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_session_log.h"
#include "spectrograph/shell/ui/form_wiring.h"
#include "spectrograph/shell/ui/station_windows.h"
#include "spectrograph/shell/ut_time.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/shell/wiring_schedule.h"
#include "spectrograph/state/reply_wait.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace {
constexpr spectrograph::shell::ProgramVersion kVersion{0, 1, 0};
}

int main(int argc, char** argv) {
    using namespace spectrograph;
    // Answered before the window system is opened: they work without a display.
    if (const auto rc = common::answerInfoOption(
            argc, argv,
            {"spectrograph", SUITE_VERSION,
             "acquires receiver sweeps, shows them as waterfalls and records .sps data files",
             "usage: spectrograph [FILE.sps | FILE.spt]\n\n"
             "  FILE.sps   open this data file at start (stand-alone mode)\n"
             "  FILE.spt   rebuild a data file from this live sweep file, then open it\n"
             "  The whole command line is taken as the one file name.\n"}))
        return *rc;
    // The plain Unix event dispatcher: the glib one costs time that grows with the square of the
    // number of sockets, and a server keeps up to 999 clients.
    qputenv("QT_NO_GLIB", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("spectrograph"));
    platform::quitOnTerminationSignals();

    platform::SystemClock clock;
    auto settings = platform::makeIniSettingsStore();
    auto launcher = platform::makeProcessLauncher();
    auto clipboard = platform::makeSystemClipboard();
    platform::UiWait uiWait(clock);

    state::RunState run;
    state::ShellState shellState;
    state::ShellOptions options;
    shellState.ProgramDir = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                            QStringLiteral("/../share/") + QStringLiteral(SUITE_SHARE_NAME));
    // The per-user folder of the station's lists (antennas, annotation labels, banners).
    const QString dataFolder = shell::spectrographDataFolder(shellState.ProgramDir);
    shellState.AntennaListPath = QDir(dataFolder).filePath(shell::kAntennaListName);

    shell::FormMain form;
    platform::QtUserPrompts prompts(&form);
    shell::OptionReader reader(*settings);
    shell::UtTime ut(clock, shellState);
    shell::SessionLog log(shellState, run, ut, clock);
    log.setView(&form);

    // The publisher program on the session bus, started by the bus or from beside this program when absent.
    shell::LogAndStatus logAndStatus(log, form, shellState);
    state::UiReplyWait replyWait(uiWait);
    network::BusPublisherObject publisherObject(
        QDBusConnection::sessionBus(), *launcher,
        QCoreApplication::applicationDirPath() + QStringLiteral("/velisto"), replyWait);
    network::ListPublisherWindow publisherWindow(form.widget<QListWidget>(spectrograph::ControlId::List1),
                                                 form.action(spectrograph::ControlId::mnuMakePublic),
                                                 form.action(spectrograph::ControlId::mnuShowPublisher));
    network::BusPublisherLink publisher(
        network::BusPublisherLink::Services{run, options, shellState, *settings, prompts, logAndStatus,
                                            replyWait, publisherObject, publisherWindow, clock});
    // The annotations and banners reach the charts once the core that owns them exists.
    shell::SpectrographCore* charts = nullptr;
    display::ChartPointer* chartPointer = nullptr;
    network::JisPeer jisPeer;
    display::Annotations annotationTable(display::AnnotationServices{
        run, options, *settings, prompts, replyWait, jisPeer,
        [&]() -> display::Waterfall* { return charts ? &charts->waterfall() : nullptr; },
        [&]() -> display::ChartPointer* { return chartPointer; },
        [&](const QString& text) { form.setStatus(text); }, [&](const QString& text) { log.addToLog(text); },
        [&] { return charts ? charts->save().LiveSaveFile : QString(); },
        [&] { return charts ? charts->spsFile().LoadedFileName() : QString(); },
        [&](double start) {
            if (charts && charts->waterfall().SetChartTimes(start))
                charts->chartsChanged();
        },
        [&] {
            if (charts)
                charts->chartsChanged();
        }});
    QList<QPointer<QWidget>> bannerViews;
    display::Banners bannerPictures(display::BannerServices{
        run, options, *settings, prompts, QDir(dataFolder).filePath(QStringLiteral("Banners.txt")),
        [&] { return shell::bannerValues(charts, options, jisPeer.bannerText(options.JISrequest)); },
        [&] { return shell::bannerTimes(charts); }, [&] { return ut.correctedNow(); },
        [&](int which, const QByteArray& text) {
            if (charts)
                charts->server().sendBanner(which, text);
        },
        [&] {
            for (const auto& view : std::as_const(bannerViews))
                if (view)
                    view->update();
        }});
    display::AnnotationLinks annotations(annotationTable,
                                         [&] { form.unloadWindows(QStringLiteral("DateEntry")); });
    display::BannerLinks banners(bannerPictures);

    // The planner's information server.
    network::JisReader informationStream(
        network::JisReader::Services{run, options, shellState, *settings, clock, logAndStatus, replyWait,
                                     [] { return platform::makeTcpSocket(); }, annotations, banners});
    jisPeer.setReader(&informationStream);

    // The strip-chart recorder's data source; its window serves while it is loaded.
    network::StripChartSource stripChart(network::StripChartSource::Services{
        options, *settings, [&] { return ut.correctedNow(); }, [] { return platform::makeTcpListener(); }});
    // The recorder's messenger, connected at run start when asked for.
    network::MessengerLink messenger(network::MessengerLink::Services{
        run, options, shellState, logAndStatus, replyWait, [] { return platform::makeTcpSocket(); }});
    QPointer<network::UDSForm> udsForm;
    const auto showUdsForm = [&] {
        if (!udsForm)
            udsForm = new network::UDSForm(stripChart, options, &form);
        udsForm->show();
    };

    auto finder = platform::makeProcessFinder();
    common::NoWindowTitles windowTitles;
    const QString appName = spectrograph::display::kDisplayApp;
    shell::SpectrographCore core(shell::CoreServices{
        run,
        shellState,
        options,
        *settings,
        prompts,
        clock,
        uiWait,
        form,
        log,
        ut,
        *launcher,
        *finder,
        windowTitles,
        [&] { return platform::makeSerialPort(settings.get(), appName); },
        [] { return platform::makeTcpSocket(); },
        [] { return platform::makeTcpListener(); },
        {},
        shell::FeatureLinks{annotations, annotations, banners, banners, bannerPictures, informationStream,
                            publisher, publisher, stripChart, messenger},
        *clipboard});
    charts = &core;
    // Changed annotations are offered for saving before another data file is chosen (this
    // connection runs before the loader's).
    QObject::connect(form.action(spectrograph::ControlId::mnuLoadDataFile), &QAction::triggered, &form,
                     [&] { annotationTable.CheckForAnnotationChange(); });
    shell::FormWiring wiring(form, core);
    // The chart pop-up's planner-chart and strip-chart channel entries.
    network::ChartLinks chartLinks(network::ChartLinks::Services{
        core.display(), run, informationStream, stripChart,
        [&](std::int32_t sweep) { return core.waterfall().GetSweepTime(sweep); },
        [&] { return core.spsFile().CalcRate(); }});
    shell::ChartWiring chartWiring(
        form, core, wiring,
        shell::ChartOwners{annotationTable, core.corrections(), core.corrections(), chartLinks, core.icom(),
                           [&] { return messenger.connected(); },
                           [&](const QString& text) { messenger.SendToHVM(text); }});
    chartPointer = &chartWiring.pointer();

    // Annotations: the notepad and label windows, the View menu entries.
    display::AnnotationWindows annotationWindows(
        annotationTable, prompts, QDir(dataFolder).filePath(QStringLiteral("Annotations.txt")), &form);
    QAction* showAnnotations = form.action(spectrograph::ControlId::mnuShowAnnotations);
    showAnnotations->setEnabled(true);
    QObject::connect(showAnnotations, &QAction::triggered, &form, [&] {
        annotationTable.mnuShowAnnotations_Click();
        showAnnotations->setChecked(annotationTable.ShowAnnotations());
    });
    QAction* showAnnotationWindow = form.action(spectrograph::ControlId::mnuShowAnnotationsWindow);
    showAnnotationWindow->setEnabled(true);
    QObject::connect(showAnnotationWindow, &QAction::triggered, &form,
                     [&] { annotationWindows.showNotePad(); });
    // Banners: the two pictures, a click opens the banner window (not in client mode).
    for (QFrame* frame : form.findChildren<QFrame*>(QStringLiteral("PicBanner"))) {
        const int which = frame->property("index").toInt();
        auto* view = new display::BannerView(bannerPictures.PicBanner(which), which, frame);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        bannerViews << view;
        QObject::connect(view, &display::BannerView::clicked, &form, [&] {
            if (run.OpMode == 2)
                return;
            auto* window =
                new display::frmBanner(bannerPictures, options.BannerText[0], options.BannerText[1], &form);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->show();
        });
    }
    datafiles::DataFileForms dataFileForms(prompts, &form);
    core.setDataFileWindows(dataFileForms);

    // Schedules: Timer1, the timed observation, schedule files and planner reports.
    shell::ScheduleWiring* schedule = nullptr;
    shell::ScheduleWiring schedules(shell::ScheduleWiringServices{
        core, log, ut, *launcher, *finder, core.calibrator(),
        [&] {
            auto* window = new instruments::FormRunFromSchedFile(
                instruments::ReportWindowServices{options, schedule->loader(), schedule->timer(), prompts,
                                                  *settings, shellState.ProgramDir},
                &form);
            window->show();
        },
        [&] {
            form.unloadWindows(QStringLiteral("DateEntry"));
            instruments::FormDateEntry entry(
                schedule->data(), prompts, [&] { return ut.correctedNow(); }, &form);
            entry.exec();
        },
        [&] {
            auto* message = new shell::FormMsg(&form);
            message->setAttribute(Qt::WA_DeleteOnClose);
            message->txt()->setPlainText(QStringLiteral("The Schedule Has Expired."));
            message->show();
        }});
    schedule = &schedules;
    QObject::connect(form.widget<QTimer>(spectrograph::ControlId::Timer1), &QTimer::timeout, &form,
                     [&] { schedules.timer().Timer1_Timer(); });
    for (const auto& [name, click] :
         {std::pair<const char*, std::function<void()>>{
              "mnuRunTimedSweep", [&] { schedules.commands().mnuRunTimedSweep_Click(); }},
          {"mnuRunFromScheduleFile", [&] { schedules.commands().mnuRunFromScheduleFile_Click(); }},
          {"mnuDorvane", [&] { schedules.showRunFromSchedFile(); }}}) {
        QAction* entry = form.action(QString::fromLatin1(name));
        entry->setEnabled(true);
        QObject::connect(entry, &QAction::triggered, &form, [entry, click = click](bool checked) {
            // The command itself decides the check mark.
            if (entry->isCheckable())
                entry->setChecked(!checked);
            click();
        });
    }

    shell::ShellServices services{run,
                                  *settings,
                                  prompts,
                                  clock,
                                  core.controls(),
                                  core.acquisitionHooks(),
                                  core.displayServices(),
                                  core.datafileServices(),
                                  core.networkServices(),
                                  publisher,
                                  schedules,
                                  {},
                                  {},
                                  showUdsForm};

    auto clockSetter = shell::makeSystemClockSetter();
    shell::ClockClientFactory clockFactory = [&]() -> common::Result<std::unique_ptr<shell::ClockClient>> {
        return std::unique_ptr<shell::ClockClient>(std::make_unique<shell::SntpClockClient>(
            shell::SntpClockClient::configFromOptions(reader), clock, *clockSetter));
    };
    shell::WaitFn wait = [&](int timeoutMs, const std::function<bool()>& condition) {
        return uiWait.wait(timeoutMs, condition);
    };
    shell::ClockSync clockSync(shellState, log, ut, form, run, reader, clockFactory, wait);
    core.setClockSync(&clockSync);
    common::SystemNiceControl nice;
    shell::ProgramPriority priority(shellState, form, reader, prompts, nice);
    services.setPriority = [&](int priorityClass) { priority.SetPriority(priorityClass); };
    for (const auto& [name, click] :
         {std::pair{"mnuPriorityNormal", &shell::ProgramPriority::mnuPriorityNormalClick},
          std::pair{"mnuPriorityAboveNormal", &shell::ProgramPriority::mnuPriorityAboveNormalClick},
          std::pair{"mnuPriorityHigh", &shell::ProgramPriority::mnuPriorityHighClick},
          std::pair{"mnuPriorityRealTime", &shell::ProgramPriority::mnuPriorityRealTimeClick}}) {
        QAction* entry = form.action(QString::fromLatin1(name));
        entry->setEnabled(true);
        QObject::connect(entry, &QAction::triggered, &form,
                         [&priority, click = click] { (priority.*click)(); });
    }
    shell::MainFrame frame(services, shellState, options, reader, &clockSync);
    form.setFrame(&frame);
    form.setSessionLogWindowFactory([&] {
        return new shell::FormSessionLog(log, shellState, reader, prompts, launcher.get(), clipboard.get());
    });

    // The help document: the installed page unless the setting names another.
    const QString helpUrl =
        reader.raw(QStringLiteral("HelpURL"),
                   desktop::installedHelpPage(shellState.ProgramDir, QStringLiteral("spectrograph")));
    const QString homePage =
        reader.raw(QStringLiteral("HomePageURL"), QStringLiteral("https://www.example.org/"));
    QObject::connect(form.action(spectrograph::ControlId::mnuOnLineHelp), &QAction::triggered, &form,
                     [&] { desktop::ShowHelpPage(*launcher, prompts, helpUrl); });
    QObject::connect(form.action(spectrograph::ControlId::mnuSDRPlayHelp), &QAction::triggered, &form, [&] {
        launcher->openUrl(shellState.ProgramDir + QStringLiteral("/SDRPlay/doc/SDRPlay2FSG.html"));
    });
    QObject::connect(form.action(spectrograph::ControlId::mnuAbout), &QAction::triggered, &form, [&] {
        auto* about = new shell::FormAbout(
            kVersion.major, kVersion.minor, kVersion.revision, homePage,
            [&](const QString& url) { launcher->openUrl(url); }, &form);
        about->show();
    });
    QAction* combine = form.action(spectrograph::ControlId::mnuCombineDataFiles);
    combine->setEnabled(true);
    QObject::connect(combine, &QAction::triggered, &form, [&] {
        datafiles::mnuCombineDataFiles_Click(
            datafiles::CombineServices{*settings,
                                       prompts,
                                       clock,
                                       *launcher,
                                       shellState.DataDirectory,
                                       [&](const QString& name) { return log.makeLogFolder(name); },
                                       {}},
            &form);
    });
    QObject::connect(form.action(spectrograph::ControlId::mnuMakePublic), &QAction::triggered, &form,
                     [&] { publisher.mnuMakePublic_Click(); });
    QAction* showPublisher = form.action(spectrograph::ControlId::mnuShowPublisher);
    showPublisher->setEnabled(true);
    QObject::connect(showPublisher, &QAction::triggered, &form, [&] { publisher.mnuShowPublisher_Click(); });
    QAction* localConnection = form.action(spectrograph::ControlId::mnuLocalConnection);
    localConnection->setEnabled(true);
    QObject::connect(localConnection, &QAction::triggered, &form, [&] {
        auto* window = new network::FormLocalConnection(options, run.OpMode == 3, *settings, prompts,
                                                        publisher, desktop::systemNetworkLinks(), &form);
        window->show();
    });
    QAction* actAsUds = form.action(spectrograph::ControlId::mnuActAsHalvikUDS);
    actAsUds->setEnabled(true);
    QObject::connect(actAsUds, &QAction::triggered, &form, [&] {
        options.ActAsHalvikUDS = !options.ActAsHalvikUDS;
        actAsUds->setChecked(options.ActAsHalvikUDS);
        if (options.ActAsHalvikUDS)
            showUdsForm();
        else if (udsForm)
            udsForm->close();
        settings->setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                           QStringLiteral("ActAsHalvikUDS"),
                           options.ActAsHalvikUDS ? QStringLiteral("True") : QStringLiteral("False"));
    });
    QAction* udsConnection = form.action(spectrograph::ControlId::mnuHalvikUDSConnection);
    udsConnection->setEnabled(true);
    QObject::connect(udsConnection, &QAction::triggered, &form, [&] { showUdsForm(); });
    QAction* jisOptions = form.action(spectrograph::ControlId::mnuDorvane_JIS_Options);
    jisOptions->setEnabled(true);
    QObject::connect(jisOptions, &QAction::triggered, &form, [&] {
        network::FormJISoptions window(options, *settings, &form);
        window.exec();
    });
    QAction* connectToDorvane = form.action(spectrograph::ControlId::mnuConnectToDorvane);
    connectToDorvane->setEnabled(true);
    QObject::connect(connectToDorvane, &QAction::triggered, &form, [&] {
        informationStream.mnuConnectToDorvane_Click();
        connectToDorvane->setChecked(options.JISstreamOn);
    });
    QAction* messengerLink = form.action(spectrograph::ControlId::mnuHVMLink);
    messengerLink->setEnabled(true);
    // Each window is shown once: a second click raises the open one.
    QPointer<network::FormHVM> messengerWindow;
    QObject::connect(messengerLink, &QAction::triggered, &form, [&] {
        if (!messengerWindow)
            messengerWindow = new network::FormHVM(options, *settings, &form);
        messengerWindow->show();
        messengerWindow->raise();
    });
    // The antenna controller's password lives in the secret store, apart from the settings.
    auto secrets = platform::makeSecretStore(QStringLiteral("Zidizedaduve"));
    network::AntennaLink antennaLink(network::AntennaLink::Services{options, *settings, *secrets});
    QAction* antennaEntry = form.action(spectrograph::ControlId::mnuAntennaLink);
    antennaEntry->setEnabled(true);
    QPointer<network::FormAntennaLink> antennaWindow;
    QObject::connect(antennaEntry, &QAction::triggered, &form, [&] {
        if (!antennaWindow)
            antennaWindow = new network::FormAntennaLink(antennaLink, prompts, &form);
        antennaWindow->show();
        antennaWindow->raise();
    });
    QObject::connect(form.action(spectrograph::ControlId::mnuAtomicClock), &QAction::triggered, &form,
                     [&] { clockSync.mnuAtomicClockClick(); });
    QObject::connect(form.action(spectrograph::ControlId::mnuShowAtomicClock), &QAction::triggered, &form,
                     [&] { clockSync.mnuShowAtomicClockClick(); });
    QObject::connect(&form, &shell::FormMain::closing, &form, [&] { uiWait.quitAll(); });
    // A termination signal ends the event loop; the window's own close path still runs.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &form, [&] { form.close(); });

    // Identity, news and image auto-save windows; the news check at start runs in the background.
    auto http = platform::makeHttpGet();
    shell::StationWindows station(shell::StationServices{
        form, options, shellState, run, reader, prompts, clock, *launcher, *http, core,
        shellState.AntennaListPath, QCoreApplication::applicationDirPath() + QStringLiteral("/updater"),
        reader.raw(QStringLiteral("NewsHost"), QStringLiteral("www.example.org")), kVersion});
    services.checkForNews = [&](int howto) { station.CheckForNews(howto); };

    shell::Startup startup(services, shellState, options, log, reader);
    startup.run(shell::commandLineText(QCoreApplication::arguments()), kVersion);
    antennaLink.takeOverPlainPassword();
    chartWiring.useStoredBavg(options.Bavg);
    form.setDisplayedSweeps(options.SW);
    form.show();
    const int rc = platform::terminationRequested() ? 0 : app.exec();
    form.close();
    settings->sync();
    return rc;
}
