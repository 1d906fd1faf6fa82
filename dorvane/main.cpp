// The Jupiter observation planner.
#include <QApplication>
#include <QMainWindow>

#include "platform/quit_on_signal.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvane"));
    platform::quitOnTerminationSignals();
    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Dorvane"));
    window.show();
    return app.exec();
}
