#pragma once
// Form8500's logic: the ICOM R8500 / R75 over its own CI-V serial port. Reads and tunes the
// frequency, reads and sets mode and filter, volume and noise blanker, with the busy flags
// that keep nested operations apart, and the keypad, step and mode-button rules.

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {
class SerialPort;
class SettingsStore;
class UiWait;
class UserPrompts;
}  // namespace platform

namespace spectrograph::instruments {

// What the panel shows; the window mirrors it.
struct IcomPanelView {
    QString caption = QStringLiteral("ICOM R75");
    bool r8500Checked = false;
    QString TxtF = QStringLiteral("18.000000 ");
    bool TxtFEnabled = true;
    QString LBLF;
    QString LBLinc = QStringLiteral("1");
    QString LBLmode = QStringLiteral("Mode");
    QString LBLnbDisplay = QStringLiteral("NB");
    QString txtVol = QStringLiteral("0");
    QString LBLS = QStringLiteral("Status");
};

// What the main window and the server take from the panel's work.
struct IcomNeighbours {
    std::function<void()> Set8500Busy;
    std::function<void()> Reset8500Busy;
    std::function<void(std::int64_t hz)> frequencyRead;  // scales and clients (0: nothing read)
    std::function<void(const QString& mode)> modeChanged;
    std::function<void(int volume)> volumeChanged;
};

class IcomReceiver : public QObject {
    Q_OBJECT
public:
    // port: the panel's own serial port (its number is set here); localControl: false in
    // client mode, where mode changes are not sent.
    IcomReceiver(std::unique_ptr<platform::SerialPort> port, platform::SettingsStore& settings,
                 platform::UserPrompts& prompts, platform::UiWait& wait, std::function<bool()> localControl,
                 IcomNeighbours neighbours, QObject* parent = nullptr);
    ~IcomReceiver() override;

    // Load sequence; receiverPort is the spectrograph's own receiver port (ComPort2).
    void load(int receiverPort);
    void Init8500();
    void Get8500Status();

    std::int32_t Read8500F();
    void Tune8500(std::int64_t hz);
    void Get8500Mode();
    void Set8500Mode(const QString& label);
    void Set8500Vol(int volume);
    void Set8500NB(int state);

    // Controls.
    void TxtFEnter(const QString& text);
    void keypad(const QString& key);  // "0".."9" or "."
    void LBLCE_Click(bool rightButton);
    void LBLEnter_Click();
    void step(int direction, bool fast);  // direction +1 up, -1 down
    void LBLincUp_Click();
    void LBLincDown_Click();
    void LBLam_Click();
    void LBLFM_Click();
    void LBLssb_Click();
    void LBLWFM_Click();
    void LBLNB_Click();
    void LBLvUp_Click();
    void LBLvDown_Click();
    void txtVolEnter(const QString& text);
    void LBLPower_Click();
    void mnuR8500_Click();
    void mnuR75_Click();
    void mnuComPort_Click();

    // A server's reports shown in client mode: noise blanker, mode, volume, frequency.
    void showNoiseBlanker(int state);
    void showMode(const QString& mode);
    void showVolume(const QString& text, int volume);
    void showFrequency(std::int32_t hz);

    const IcomPanelView& view() const { return m_view; }
    char radio() const { return m_radio; }
    int portNumber() const { return m_comPort; }

    // Panel state the rest of the program reads.
    std::int16_t NB = 0;
    std::int32_t Frequency = 0;
    bool R8500GettingMode = false;
    bool R8500GettingResponse = false;
    bool R8500ReadingF = false;
    bool R8500Tuning = false;
    double R8500TuneInc = 1;
    QString R8500mode;
    std::int16_t R8500Vol = 0;

Q_SIGNALS:
    void viewChanged();

private:
    QString Get8500Response();
    bool send(const QByteArray& body);
    bool openForOperation();
    void restorePort(bool wasOpen);
    void status(const QString& text);
    void chooseModel(char radio);
    void tuneTo(double mhz, bool readBack);
    void changeTuneInc(bool up);
    void changed() { Q_EMIT viewChanged(); }

    std::unique_ptr<platform::SerialPort> m_port;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    platform::UiWait& m_wait;
    std::function<bool()> m_localControl;
    IcomNeighbours m_n;
    IcomPanelView m_view;
    char m_radio = 'Z';
    int m_comPort = 2;
};

}  // namespace spectrograph::instruments
