// The spectrograph: acquires sweeps and shows them as waterfall charts.
#include <QApplication>
#include <QMainWindow>

#include "platform/quit_on_signal.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("spectrograph"));
    platform::quitOnTerminationSignals();
    QMainWindow window;
    window.setObjectName(QStringLiteral("FormMain"));
    window.setWindowTitle(QStringLiteral("Zidizedaduve"));
    window.show();
    return app.exec();
}
