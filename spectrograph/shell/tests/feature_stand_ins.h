#pragma once
// Stand-ins for the features main.cpp makes outside the core, for tests that compose the whole
// program: quiet annotations and banners, and an absent publisher and information server.

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/annotations.h"
#include "spectrograph/display/banners.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/publisher.h"

namespace spectrograph::shell::testing {

// Annotations kept aside: the live ones are counted, nothing is drawn.
class QuietAnnotations final : public state::ChartAnnotations {
public:
    // Forgets only the live texts; the recorded file paths stay.
    void clearAnnotations() override { live.clear(); }
    void UnLoadDateEntryCharts() override {}
    // Keeps the text alone. Times, frequencies and the other numbers are dropped, so a test can
    // check how many annotations came and in what order, but not where they lie.
    void AddLiveAnnotation(const QString& text, double, double, double, double, double, int) override {
        live << text;
    }
    bool ShowAnnotations() const override { return false; }
    void DrawAnnotations() override {}
    void cancelSlopes() override {}
    // Records the path without opening it, so the file need not exist.
    void LoadAnnotationFile(const QString& path) override { files << path; }
    void updateAnnotationList() override {}
    QStringList live;
    QStringList files;
};

// Banners counted, not drawn.
class QuietBanners final : public state::ChartBanners, public display::BannerPictures {
public:
    // A null image for every banner number, so callers see a picture without size.
    QImage bannerPicture(int) const override { return {}; }
    // Numbers are kept in call order with repeats, so a banner drawn twice appears twice.
    void DrawBanner(int which) override { drawn << which; }
    void clearBanners() override {}
    bool bannersLocked() const override { return false; }
    QList<int> drawn;
};

// No planner for the annotation commands: never connected.
class NoPlanner final : public state::InformationStream {
public:
    bool jisConnected() const override { return false; }
    void closeJis() override {}
    // The callback is dropped without being called, so whatever a caller puts in it does not
    // happen.
    void connectJisAsync(std::function<void()>) override {}
    void ConnectToJISstream() override {}
    void writeJis(const QByteArray&) override {}
    QString JISreply() const override { return {}; }
    void clearJISreply() override {}
};

// No information server: never connected, nothing written.
class AbsentInformationStream final : public state::InformationStream {
public:
    bool jisConnected() const override { return false; }
    void closeJis() override {}
    void ConnectToJISstream() override {}
    // As with NoPlanner, the callback is never run, and jisConnected stays false after either way
    // of connecting.
    void connectJisAsync(std::function<void()>) override {}
    void writeJis(const QByteArray&) override {}
    QString JISreply() const override { return {}; }
    void clearJISreply() override {}
};

// No strip-chart recorder: the values go nowhere.
class AbsentStripChart final : public acquisition::RunStripChart {
public:
    void setStripChartReceivers(int) override {}
    void GetSendData(double, int) override {}
};

// No messenger: never connected.
class AbsentMessenger final : public state::Messenger {
public:
    // Connecting changes nothing: messengerConnected still answers false afterwards, and texts
    // sent are discarded.
    int ConnectToHVM() override { return 0; }
    bool messengerConnected() const override { return false; }
    void SendToHVM(const QString&) override {}
};

// No publisher program: never loaded, never published, no server chosen.
class AbsentPublisher final : public state::Publisher {
public:
    void StartPublisher() override {}
    // Stays false even after StartPublisher or startPublisher, so code that waits for the
    // publisher to be loaded would wait without end.
    bool PublisherLoaded() const override { return false; }
    void ShutDown() override {}
    void release() override {}
    void startPublisher() override {}
    void preparePublication() override {}
    bool IsPublished() const override { return false; }
    void ILSLogout() override {}
    void GetInternetIP() override {}
    void RefreshServer() override {}
    void PublishServer() override {}
    void setPublisherRefresh(bool) override {}
    void EnsurePublisher() override {}
    void GetServerList() override {}
    // Empty rather than a choice with blank fields, so callers must take their path for no server.
    std::optional<state::ServerChoice> selectedServer() const override { return std::nullopt; }
};

// No schedule subsystem: no report window, no report read; the calibrator's own cancel.
class AbsentSchedules final : public instruments::InstrumentServices {
public:
    void showRunFromSchedFile() override {}
    // Refuses every path without looking at it.
    bool LoadReportSchedule(const QString&) override { return false; }
    // The one call here that has an effect: it goes on to the core's calibrator, so a cancel from
    // the shell really reaches it. Before the pointer is set it does nothing.
    void calibratorCancel() override {
        if (calibrator)
            calibrator->calibratorCancel();
    }
    // Not owned. Null until shellServicesOf points it at the calibrator of the core it is given.
    instruments::CalibratorLink* calibrator = nullptr;
};

struct FeatureStandIns {
    AbsentSchedules schedules;
    AbsentPublisher publisher;
    QuietAnnotations annotations;
    QuietBanners banners;
    AbsentInformationStream informationStream;
    AbsentStripChart stripChart;
    AbsentMessenger messenger;

    // The banners appear twice because QuietBanners implements two interfaces, the drawing of
    // banners and the supply of their pictures. The schedules are not among the links; they reach
    // the shell through shellServicesOf.
    FeatureLinks features() {
        // Initialised by position, so the order here has to follow the members of FeatureLinks.
        return FeatureLinks{annotations, banners,    banners,  informationStream,
                            publisher,   stripChart, messenger};
    }
};

// The services start-up and the frame are given, as main.cpp gives them.
inline ShellServices shellServicesOf(SpectrographCore& core, const platform::Clock& clock,
                                     FeatureStandIns& standIns) {
    standIns.schedules.calibrator = &core.calibrator();
    // Designated initialisers must stand in the order in which ShellServices declares its members.
    // The names cross in one place: clients is filled from core.server() and server from
    // core.client(). The members set to {} are left empty.
    return ShellServices{.run = core.run(),
                         .settings = core.settings(),
                         .prompts = core.prompts(),
                         .clock = clock,
                         .controls = core.controls(),
                         .log = core.sessionLog(),
                         .acquisition = core.acquisitionHooks(),
                         .display = core.displayServices(),
                         .displayState = core.display(),
                         .datafiles = core.datafileServices(),
                         .network = core.networkServices(),
                         .publisher = standIns.publisher,
                         .instruments = standIns.schedules,
                         .setPriority = {},
                         .checkForNews = {},
                         .showUDSForm = {},
                         .clients = core.server(),
                         .server = core.client(),
                         .charts = ShellCharts(core.waterfall()),
                         .chartColours = core.colours(),
                         .pictures = core.pictures(),
                         .runCommands = core.runController(),
                         .corrections = ShellCorrections(core.corrections()),
                         .chunks = core.spsFile(),
                         .runButtons = core.runController().runButtons(),
                         .recording = core.live(),
                         .saved = core.saveCommands()};
}

}  // namespace spectrograph::shell::testing
