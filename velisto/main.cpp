// The publisher: a session-bus service that publishes a spectrograph server to the web locator.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QTextStream>

#include "platform/quit_on_signal.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velisto"));
    platform::quitOnTerminationSignals();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("Velisto.ClassPublisher"))) {
        QTextStream(stderr) << "velisto: cannot register on the session bus\n";
        return 1;
    }
    return app.exec();
}
