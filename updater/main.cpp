// Downloads, verifies and runs an update installer.
#include <QApplication>
#include <QMainWindow>

#include "platform/quit_on_signal.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("updater"));
    platform::quitOnTerminationSignals();
    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Updater"));
    window.show();
    return app.exec();
}
