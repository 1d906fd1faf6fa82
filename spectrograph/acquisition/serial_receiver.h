#pragma once

#include "spectrograph/acquisition/acquisition_services.h"
#include "spectrograph/acquisition/sweep_framer.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/state/client_link.h"
#include "spectrograph/state/receiver_remote.h"
#include "spectrograph/state/run_commands.h"
#include "spectrograph/state/run_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {
class Clock;
class SerialPort;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::acquisition {

// Drives the FS200/FSX/DPS receivers on the receiver port and turns their sweep stream
// into records in the sweep ring. Two serial controls exist; UseScomm picks which serves
// the port (the second one reads everything at each event and gets the stop byte twice).
class SerialReceiver : public QObject, public state::ReceiverRemote {
    Q_OBJECT
public:
    struct Services {
        platform::SettingsStore& settings;
        const platform::Clock& clock;
        platform::UserPrompts& prompts;
        platform::UiWait& wait;
        SessionLog& log;
        RunHooks& hooks;
        // Server mode: a status text for every client.
        state::ClientLink& clients;
        state::RunCommands& commands;
    };

    SerialReceiver(state::RunState& run, SweepRing& ring, platform::SerialPort& msComm1,
                   platform::SerialPort& msComm2, Services services, QObject* parent = nullptr);

    // Receive-side frequency of the FS200's IF, MHz (option IFfreq).
    void setIfFrequencyMHz(double mhz) { m_ifFrequencyMHz = mhz; }
    double ifFrequencyMHz() const { return m_ifFrequencyMHz; }
    // Called with each stored record while a trace is being kept.
    void setTraceSink(std::function<void(QByteArrayView)> sink) { m_traceSink = std::move(sink); }

    platform::SerialPort& port() const;

    // Commands (bytes as the receiver expects them).
    QString FS200_GetInput() override;
    void FS200_SendFBytes(double frequencyMHz);
    void FS200_SetF(double frequencyMHz);
    void FS200_ResetDDS() override;
    void FS200_Steps(int steps);
    void FSX_Steps(int steps);
    void FS200_StepSize(double stepMHz);
    void FS200_Delay(int32_t delay);
    void FS200_SetIsDual();
    void FS200_ReSetIsDual();
    void FS200_Sweep();
    void FS200_StopSweep();
    void FS200_TurnOnPort() override;
    void FS200_TurnOffPort() override;
    void FS200_PowerDown();
    void FS200_40Z();
    void TuneTestRadio(double frequencyMHz) override;

    // Run start: true when the receiver answered and was set up. hiFMHz and lowFMHz are the
    // values of the frequency boxes.
    bool FS200_Init(double hiFMHz, double lowFMHz);

    // Receiver panel buttons.
    void cmdSetDDStoF_Click(double frequencyMHz);
    void cmdResetDDS_Click();
    void cmdReadInput_Click();
    QString inputLabel() const { return m_inputLabel; }
    // Why the last input query got no answer: the port and the system's reason; empty after an answer.
    QString portProblem() const { return m_portProblem; }

    // Receiver port choice.
    bool SetComPort(int portNumber);
    QString comPortChooserCaption() const;
    void afterComPortChosen();
    void mnuShowFS200Controls_Click();
    // Closes the receiver port on both serial controls.
    void closePort();

    int64_t resyncs() const { return m_framer.resyncs(); }

Q_SIGNALS:
    void inputLabelChanged(const QString& text);
    void controlsPanelToggled(bool shown);

private:
    enum class Open { Always, WhenIdle, Never };
    void onReceived(platform::SerialPort* source);
    void onPortError(platform::SerialPort* source, const QString& description);
    // Opens as the rule says, writes, and closes afterwards when asked and no run is going.
    bool send(const QByteArray& bytes, Open open, bool closeAfter);
    bool ensureOpen(platform::SerialPort& p);
    // Stops a run in progress, then the tuning word of a DDS frequency; a bad frequency is logged.
    std::optional<uint32_t> stopAndTuningWord(double frequencyMHz);
    void setInputLabel(const QString& text);
    void storeRecord(QByteArrayView record);
    bool refuseInit(const QString& reason);

    state::RunState& m_run;
    SweepRing& m_ring;
    platform::SerialPort& m_msComm1;
    platform::SerialPort& m_msComm2;
    Services m_services;
    SweepFramer m_framer;
    bool m_receiving = false;  // receive threshold set: events deliver sweeps
    double m_ifFrequencyMHz = 70.0;
    QString m_inputLabel;
    QString m_portProblem;
    std::function<void(QByteArrayView)> m_traceSink;
};

}  // namespace spectrograph::acquisition
