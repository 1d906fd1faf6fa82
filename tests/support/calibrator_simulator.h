#pragma once
// A simulated noise calibrator at the far end of a pty: it answers the version, relay,
// attenuator and step-duration commands with text lines ended by CR LF, and after "S" reports
// its sixteen steps, either when the test asks or every step duration on its own.

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>

namespace testsupport {

class CalibratorSimulator : public QObject {
    Q_OBJECT
public:
    explicit CalibratorSimulator(const QString& device, QObject* parent = nullptr);
    ~CalibratorSimulator() override;
    bool isOpen() const { return m_fd >= 0; }

    // Reports the steps one step duration apart by itself instead of waiting for reportStep().
    void setSelfTimed(bool selfTimed) { m_selfTimed = selfTimed; }
    // Sends the next step report of a started run: "Temp = 1 kK" for the termination, then one
    // "Atten = n dB" line per step from 42 dB down to 0 dB; false when no run is going on.
    bool reportStep();
    // Sends a line as it stands (CR LF added).
    void sendLine(const QByteArray& line);
    // Answers nothing (a calibrator switched off).
    void setSilent(bool silent) { m_silent = silent; }

    bool running() const { return m_running; }
    int nextStep() const { return m_step; }
    int attenuation() const { return m_attenuation; }
    bool relaysOn() const { return m_relaysOn; }
    int stepDurationSeconds() const { return m_duration; }
    // Every command received, separated by '|'.
    const QByteArray& commands() const { return m_commands; }

private:
    void onReadyRead();
    void handle(char command, const QByteArray& argument);

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_pending;
    QByteArray m_commands;
    QTimer m_stepTimer;
    bool m_selfTimed = false;
    bool m_silent = false;
    bool m_running = false;
    bool m_relaysOn = false;
    int m_step = 0;
    int m_attenuation = 45;
    int m_duration = 10;
};

}  // namespace testsupport
