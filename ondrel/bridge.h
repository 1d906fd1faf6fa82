#pragma once
// The bridge window's logic (frmMain): settings, Connect / Disconnect, ApplyChanges, the data
// path from rtl_tcp or a replayed file to the two servers, the start script and the engine menu.
// Forms show FormState and forward what the user does; everything else happens here.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "ondrel/fft_engines.h"
#include "ondrel/iq_processor.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "platform/tcp_socket.h"
#include "platform/user_prompts.h"

namespace ondrel {

class LevelServer;
class RtlTcpLink;
class SpectrumServer;

inline const char* const kAppTitle = "Ondrel";

struct BridgeServices {
    platform::SettingsStore* settings = nullptr;
    platform::UserPrompts* prompts = nullptr;
    const platform::Clock* clock = nullptr;
    platform::ProcessLauncher* launcher = nullptr;  // may be null: Run rtl_tcp then only writes the script
    std::function<std::unique_ptr<platform::TcpSocket>()> makeSocket;
    std::function<std::unique_ptr<platform::TcpListener>()> makeListener;
    QString dataFolder;  // start script and the replay dialog's first folder
    QString helpPage;    // the help page, opened by the desktop's handler
    QString fftwLibrary = QStringLiteral("libfftw3f.so.3");
    std::uint16_t spectrumPort = 8888;
    QString terminalProgram = QStringLiteral("x-terminal-emulator");
    int versionMajor = 0, versionMinor = 0, versionRevision = 0;
    // Called once at start-up to raise the process priority (may be empty).
    std::function<void()> raisePriority;
};

// What the window shows and what the user typed: one field per control.
struct FormState {
    QString caption;
    QString txtF, txtOffset;
    QString cmbSampleRateText;
    int cmbSampleRate = -1;
    int cmbTuner = -1;
    QStringList gainEntries;
    int cmbGain = -1;
    bool chkTunerAGC = false, chkRTLagc = false;
    QString txtAvg, txtFFTSize;
    bool chkRemoveSpikes = false;
    QString txtSpike, txtDataScaleFactor;
    bool chkDraw = true;
    QString txtVscaleFactor;
    QString txtRTL_IP, txtRTL_Port;
    QString txtUDSchannel;
    bool chkAllowUDS = false;
    QString txtIP, txtPort;
    QString LBLstatus;
    QString mnuUseFFTW;
};

// The run-time state kept between events.
struct BridgeState {
    double RTL_Frequency = 120000000, RTL_Offset = 0, RTL_SampleRate = 2048000;
    int RTL_Gain = 14, RTL_Tuner = 0;
    int FFTSIZE = 256;
    double numSweepsToAvg = 10, VscaleFactor = 1, DataScaleFactor = 1, SpikeMulti = 10;
    bool RemoveSpikes = true, UseFFTW = true, AllowUDS = true;
    QString UDSip = QStringLiteral("127.0.0.1");
    std::uint16_t UDSport = 1377;
    int UDSchannel = 1;
    QStringList BinLabels;
    double BytesReceived = 0;
    int SweepCount = 0;
    int SkippedBuffers = 0;
    QDateTime ConnectTime = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
};

// How the display maps values: x from 0 to width, y from 0 to yTop.
struct DisplayScale {
    int width = 256;
    double yTop = 8192;
    int lineWidth = 2;
};

class Bridge : public QObject {
    Q_OBJECT
public:
    explicit Bridge(BridgeServices services, QObject* parent = nullptr);
    ~Bridge() override;

    // Window load: settings into the form and the state; nothing connects or listens.
    void formLoad();
    void connectClicked();
    void disconnectClicked();
    // Takes the settings from the form; false when the data scale factor or a port is refused
    // (nothing taken), or when the frequency is refused (the rest taken, the frequency kept).
    bool applyChanges();
    // The data scale factor's box was left: a value that is not above 0 is refused at once and
    // the box shows the last good one again. False when refused.
    bool dataScaleEdited();
    // Window closing (also on a termination signal): takes what it can and never asks anything.
    void unload();

    void tunerSelected(int position);
    void gainSelected(int position);
    void sampleRateEdited(const QString& text, int selectedIndex);
    void drawToggled(bool on);
    void pointerMoved(double x);

    void updateClicked();
    void runRtlTcp();
    void loadIqFile();
    // The replay of one file, fed at the stream's sample rate from the clock.
    bool startReplay(const QString& path);
    bool replayRunning() const { return m_replayFile.isOpen(); }
    void toggleFftw();
    // Help (F1): the help page, or a message where it is when nothing can open it.
    void showHelp();

    // rtl_tcp samples as the link hands them on: consecutive reads of the link's read size, the
    // last one possibly shorter. Returns the bytes taken (see RtlTcpLink::setOnSamples).
    std::size_t rtlSamples(const char* data, std::size_t size);

    FormState& form() { return m_form; }
    const BridgeState& state() const { return m_state; }
    const IqProcessor& processor() const { return m_processor; }
    const DisplayScale& displayScale() const { return m_scale; }
    SpectrumServer& spectrumServer() { return *m_spectrumServer; }
    LevelServer& levelServer() { return *m_levelServer; }
    RtlTcpLink& rtlLink() { return *m_rtlLink; }
    QString startScriptPath() const;

Q_SIGNALS:
    void formChanged();
    void statusChanged(const QString& text);
    void displayScaleChanged();
    // A completed average: the form clears its display and, when drawing, draws the heights.
    void spectrumCompleted(const ondrel::SpectrumOutput& output);
    // The rtl_tcp link went down: the last spectrum is no longer live, the form clears it.
    void liveSpectrumEnded();

private:
    void setStatus(const QString& text);
    void message(const QString& text);
    static bool goodDataScale(const QString& text);
    void updateGainCombo(int tuner);
    void syncProcessorSettings();
    bool ensureEngine();
    void makeBinLabels();
    void sendTuningCommands();
    void rtlLinkFailed(const QString& reason);
    bool takeFrequency();
    void onSpectrum(const SpectrumOutput& output);
    void onReplayTick();
    void finishReplay();
    QByteArray parameterText();
    QString composeScript() const;

    BridgeServices m_services;
    FormState m_form;
    BridgeState m_state;
    QString m_lastGoodScaleText = QStringLiteral("1");
    // Closing: messages go to the log instead of a box nobody may be there to answer.
    bool m_closing = false;
    DisplayScale m_scale;
    IqProcessor m_processor;
    std::shared_ptr<FftwLibrary> m_fftw;
    std::unique_ptr<SpectrumServer> m_spectrumServer;
    std::unique_ptr<LevelServer> m_levelServer;
    std::unique_ptr<RtlTcpLink> m_rtlLink;

    QFile m_replayFile;
    QTimer m_replayTimer;
    std::int64_t m_replayStartMs = 0;
    std::int64_t m_replayBytesDone = 0;
    double m_replayRateHz = 0;
};

}  // namespace ondrel
