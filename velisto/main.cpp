// The publisher: a session-bus service that publishes a spectrograph server to the web locator.
#include <QApplication>
#include <QDBusConnection>
#include <QTextStream>

#include <memory>

#include "common/program_info.h"
#include "platform/bus_class.h"
#include "platform/clock.h"
#include "platform/http_get.h"
#include "platform/quit_on_signal.h"
#include "platform/settings_store.h"
#include "velisto/class_publisher.h"
#include "velisto/publisher_setup.h"
#include "velisto/ui/form1.h"

namespace {

// One publisher object with its own transfer, worker and window.
struct PublisherParts {
    PublisherParts(const platform::Clock& clock, const velisto::WorkerConfig& config)
        : http(platform::makeHttpGet()),
          worker(std::make_unique<velisto::PublisherWorker>(*http, clock, &velisto::IsInternetConnected,
                                                            config)),
          window(std::make_unique<velisto::Form1>(*worker)) {}
    std::unique_ptr<platform::HttpGet> http;
    std::unique_ptr<velisto::PublisherWorker> worker;
    std::unique_ptr<velisto::Form1> window;
};

class PublisherObject : private PublisherParts, public velisto::ClassPublisher {
public:
    PublisherObject(const platform::Clock& clock, const velisto::WorkerConfig& config, QDBusConnection bus)
        : PublisherParts(clock, config), velisto::ClassPublisher(*worker, hooks(bus)) {
        // Created shown and hidden at once, as the window's load expects.
        window->show();
        window->hide();
    }

private:
    Hooks hooks(QDBusConnection bus) {
        Hooks h;
        h.sendText = [bus](const QString& handle, const QString& text, std::function<void()> done) {
            return platform::sendReportText(bus, handle, text, std::move(done));
        };
        h.showWindow = [this](bool visible) {
            if (window)
                window->setVisible(visible);
        };
        h.killForm = [this] {
            if (window)
                window->hide();
        };
        h.endProcess = [] { QCoreApplication::exit(0); };
        return h;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Answered before the window system is opened: they work without a display.
    if (const auto rc = common::answerInfoOption(
            argc, argv,
            {"velisto", SUITE_VERSION,
             "publishes a spectrograph server to the web locator (session-bus service "
             "Velisto.ClassPublisher)",
             "usage: velisto\n\n"
             "  Takes no arguments of its own. The session bus starts it on the first call to\n"
             "  Velisto.ClassPublisher; its window stays hidden until a caller shows it.\n"}))
        return *rc;
    // Without a display the hidden window still works offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velisto"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::quitOnTerminationSignals();

    platform::SystemClock clock;
    const auto settings = platform::makeIniSettingsStore();
    const velisto::WorkerConfig config = velisto::workerConfigFrom(*settings);
    QDBusConnection bus = QDBusConnection::sessionBus();
    platform::BusClassServer server(bus, QString::fromLatin1(velisto::kProgrammaticId),
                                    [&] { return std::make_unique<PublisherObject>(clock, config, bus); });
    // A publisher nobody can reach or ask any more ends: its owners left, or its bus is gone.
    QObject::connect(&server, &platform::BusClassServer::creatorsGone, &app,
                     [] { QCoreApplication::exit(0); });
    if (const auto started = server.start(); !started) {
        QTextStream(stderr) << "velisto: " << started.errorText() << '\n';
        return 1;
    }
    if (platform::terminationRequested())
        return 0;
    return app.exec();
}
