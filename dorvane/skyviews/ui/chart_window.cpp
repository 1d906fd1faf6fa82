/*
 * Gives chart windows their shared life cycle: a timer that redraws in real time, a notice on
 * closing and a clipboard copy of the picture.
 */
#include "dorvane/skyviews/ui/chart_window.h"

#include "dorvane/skyviews/ui/chart_picture.h"
#include "platform/clipboard.h"

#include <QCloseEvent>
#include <QToolButton>

namespace dorvane::skyviews::ui {

ChartWindow::ChartWindow(const ChartServices& services, const char* name, const char* tag, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services) {
    setObjectName(QString::fromLatin1(name));
    setProperty("tag", QString::fromLatin1(tag));
    // Closing deletes the window, so it must be created with new, and pointers to it are invalid
    // afterwards. The services are held by reference and must outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    m_timer.setObjectName(QStringLiteral("Timer1"));
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The mode is checked on every tick, so leaving real time stops the redraws although the
        // timer keeps running.
        if (m_services.state.clock.RealTimeMode)
            refresh();
    });
}

void ChartWindow::closeEvent(QCloseEvent* event) {
    // The timer stops first so that no redraw follows the closed() notice; an override of
    // closeEvent has to call this one.
    m_timer.stop();
    Q_EMIT closed();
    QWidget::closeEvent(event);
}

void ChartWindow::snapshot(const ChartPicture& picture, QToolButton& camera) {
    // Without a clipboard the copy is skipped, but the camera still flashes.
    if (m_services.clipboard)
        m_services.clipboard->setImage(picture.image());
    camera.setDown(true);
    // Passing the camera as context drops the callback if the button is destroyed within the 100
    // ms, so the captured reference can't dangle.
    QTimer::singleShot(100, &camera, [&camera] { camera.setDown(false); });
}

void ChartWindow::startTimerIfRealTime(int intervalMs) {
    // The interval is set even outside real time, so the timer can be started later through
    // Timer1().
    m_timer.setInterval(intervalMs);
    if (m_services.state.clock.RealTimeMode)
        m_timer.start();
}

}  // namespace dorvane::skyviews::ui
