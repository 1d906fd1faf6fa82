#pragma once
// What the three chart windows that stay open share: their tag, the services, the clipboard
// snapshot of their picture, and the notice when they close.

#include "dorvane/skyviews/chart_services.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class QToolButton;

namespace dorvane::skyviews::ui {

class ChartPicture;

class ChartWindow : public QWidget {
    Q_OBJECT
public:
    ChartWindow(const ChartServices& services, const char* name, const char* tag, QWidget* parent = nullptr);

    QString tag() const { return property("tag").toString(); }
    // The window's public redraw for the program time, as the dispatcher calls it.
    virtual void refresh() = 0;
    QTimer& Timer1() { return m_timer; }

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Copies the picture to the clipboard and flashes the camera.
    void snapshot(const ChartPicture& picture, QToolButton& camera);
    // Starts the timer only when the window opens in real time.
    void startTimerIfRealTime(int intervalMs);

    const ChartServices& m_services;
    QTimer m_timer;
};

}  // namespace dorvane::skyviews::ui
