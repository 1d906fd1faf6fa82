// Bridge from an rtl_tcp IQ stream to averaged spectra.
#include <QApplication>
#include <QMainWindow>

#include "platform/quit_on_signal.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ondrel"));
    platform::quitOnTerminationSignals();
    QMainWindow window;
    window.setObjectName(QStringLiteral("Form1"));
    window.setWindowTitle(QStringLiteral("Ondrel"));
    window.show();
    return app.exec();
}
