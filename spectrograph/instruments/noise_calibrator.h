#pragma once
// FormCalibrator's logic: the noise calibrator on its own serial port. Its text commands and
// reply lines, the sixteen steps of a calibration run with a measuring window per step, the
// manual attenuator, relays and test mode, the delayed calibration armed at run start, and the
// plot of calibration curves.

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/result.h"

namespace platform {
class Clock;
class SerialPort;
class SettingsStore;
class UiWait;
class UserPrompts;
}  // namespace platform

namespace spectrograph::state {
struct RunState;
struct ShellOptions;
struct ShellState;
class CalibrationTables;
class SessionLog;
class LiveRecording;
}  // namespace spectrograph::state

namespace spectrograph::instruments {

// The main window's calibration arrays and what a run hands over to them.
class CalibratorHost {
public:
    virtual ~CalibratorHost() = default;
    // Clears the step sums and counts.
    virtual void EraseCalArrays() = 0;
    // CalTemp(step) := temperature.
    virtual void SetCalTemp(int step, double temperatureK) = 0;
    virtual double CalTemp(int step) const = 0;
    // The finished run's sums into the calibration file beside the live data file, plotted;
    // fails with the reason when no file was written.
    virtual common::Result<void> ProcessCal() = 0;
    virtual void PlotCal() = 0;
    virtual QString CalFileName() const = 0;
};

enum class Lamp { Grey, Black, Green };

// What the window shows; the form mirrors it.
struct CalibratorPanelView {
    QString LBLCS;
    QString comm = QStringLiteral("Comm: ");
    QString firmware = QStringLiteral("Firmware version: 0");
    std::array<Lamp, 17> steps{};  // all grey until first cleared
    Lamp cal = Lamp::Black;
    Lamp ant = Lamp::Black;
    std::array<QString, 17> temperatures;
    QString lossBox = QStringLiteral("0 dB");
    QString lossMenu = QStringLiteral("Cable Loss");
    QString durationMenu = QStringLiteral("Set Step Duration:");
    QString delayBox = QStringLiteral("10");
    bool runDelayed = false;
};

// One curve of the plot: the step values 1 to 15 and its colour.
struct CalCurve {
    std::array<double, 16> values{};  // index 1 to 15 used
    QColor colour;
};

// The attenuation label of a step: "  0 dB" for 15 down to "42 dB" for 1, "50 ohm term." for 0.
QString stepAttenuationLabel(int step);

class NoiseCalibrator : public QObject {
    Q_OBJECT
public:
    struct Services {
        platform::SettingsStore& settings;
        platform::UserPrompts& prompts;
        platform::UiWait& wait;
        const platform::Clock& clock;
        state::RunState& run;
        state::ShellOptions& options;
        // UTCorrection: the delayed calibration's time is shown in UT.
        const state::ShellState& shell;
        CalibratorHost& host;
        state::SessionLog& log;
        // The step temperatures, the calibration file and the noise temperature it gives.
        state::CalibrationTables& calibration;
        // A live data file is being written, so a finished run can be saved beside it.
        const state::LiveRecording& recording;
        // False in tests, which tick the two timers themselves.
        bool runTimers = true;
    };
    NoiseCalibrator(std::unique_ptr<platform::SerialPort> port, Services services, QObject* parent = nullptr);
    ~NoiseCalibrator() override;

    // Window load and unload.
    void load();
    void unload();

    // Public operations.
    void SetRelaysON();
    void SetRelaysOFF();
    void SetAttenuatorToStep(int step);
    void SetAttenuatorToDB(int dB);
    bool SetComPort(int port);
    void InitDelayedCal();
    void DrawCal(const std::vector<double>& calu);
    void RunCal();
    void ClearLEDs();
    void ConnectToCalibrator();
    void cmdCancel_Click();
    void GetFirmwareVersion();

    // Controls and menus.
    void cmdRunCal_Click();
    void cmdErasePlot_Click();
    void chkRunDelayedCal_Click(bool checked);
    void txtDelay_Change(const QString& text);
    void mnuCableLoss_Click();
    void mnuStepDuration_Click();
    void mnuCalPoint_Click();
    void mnuTestMode_Click();
    void mnuPlot_Click();
    // "&Load File" with the chosen path (empty: cancelled).
    void loadFile(const QString& path);
    // After the COM-port chooser closed; chosen: by OK, when the calibrator on the port in use is
    // asked for its firmware.
    void afterComPortChosen(bool chosen);
    QString comPortChooserCaption() const;
    // Mouse over the plot at ADC value y.
    void plotMouseMove(double y);

    // The serial events: 2 data, 1004 framing, 1006 overrun, 1008 buffer overflow.
    void BRASKComm1_OnComm(int event);
    // Timer ticks.
    void Timer1_Timer();
    void DelayTimer_Timer();

    const CalibratorPanelView& view() const { return m_view; }
    const std::vector<CalCurve>& curves() const { return m_curves; }
    platform::SerialPort& port() { return *m_port; }

    std::int16_t StepMarker = 0;
    bool SequenceActive = false;
    std::int32_t StepTimerState = 0;
    std::int16_t StepTicks = 0;
    bool CancelRequested = false;
    bool TestMode = false;
    std::int16_t FirmwareVersion = 0;
    bool VersionReplied = false;
    bool AttenuatorReplied = false;
    bool RelaysReplied = false;
    bool DurationReplied = false;
    QByteArray ReplyBuffer;
    bool PlotShown = false;
    QDateTime CalTime;
    double CalStepDuration = 10;
    bool measuringTimerOn() const { return m_timer1On; }
    bool delayTimerOn() const { return m_delayOn; }

Q_SIGNALS:
    void viewChanged();
    void plotChanged();

private:
    void status(const QString& text);
    // Opens the port when closed, then GetFirmwareVersion.
    void askFirmware();
    void changed() { Q_EMIT viewChanged(); }
    bool send(const QByteArray& command);
    // Relays on or off, with its own time-out message.
    void setRelays(bool on);
    // Waits up to ms for the flag, or the whole time with no flag.
    void waitFor(int ms, const bool* flag);
    void handleLine(const QByteArray& line);
    void nextStep();
    void endOfRun();
    void setTimer1(bool on);
    void setDelayTimer(bool on);
    void showTemperatures();
    void showLoss();
    void showDuration();
    void readStepDuration();

    std::unique_ptr<platform::SerialPort> m_port;
    Services m_s;
    CalibratorPanelView m_view;
    std::vector<CalCurve> m_curves;
    QTimer m_timer1;
    QTimer m_delayTimer;
    bool m_timer1On = false;
    bool m_delayOn = false;
    int m_portNumber = 1;
    // The window closed: what is still running sends nothing and waits no more.
    bool m_unloaded = false;
};

}  // namespace spectrograph::instruments
