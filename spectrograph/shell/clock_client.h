#pragma once
// The outside clock client as the spectrograph uses it: auto update, minimum correction,
// last correction, correction, update now, show window, shut down, and its message event.

#include <QObject>
#include <QString>

namespace spectrograph::shell {

class ClockClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ClockClient() override = default;

    virtual bool autoUpdate() const = 0;
    virtual void setAutoUpdate(bool on) = 0;
    // Smallest offset (ms) the client corrects.
    virtual double minCorrection() const = 0;
    // The last correction as text, for the log.
    virtual QString lastCorrection() const = 0;
    // The correction (ms) applied by the last update, 0 when the clock was not set.
    virtual double correction() const = 0;
    // Starts an update; SNTPMsg reports its end.
    virtual void updateClockNow() = 0;
    virtual void showWindow(bool show) = 0;
    virtual void shutDown() = 0;

Q_SIGNALS:
    void SNTPMsg(const QString& newSNTPMsg);
};

}  // namespace spectrograph::shell
