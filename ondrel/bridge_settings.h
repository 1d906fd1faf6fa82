#pragma once
// The bridge's stored options under the title "Ondrel", section "Settings": each key's default
// and reading rule, and the stored form of each write.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace ondrel {

// Every option as the window loads it. Numbers are read as the leading number of their text; the
// window checks their ranges.
struct StoredBridge {
    bool UseFFTW = true;
    QString UDSip = QStringLiteral("127.0.0.1");
    QString UDSport = QStringLiteral("1377");
    bool AllowUDS = true;
    bool RTL_AGC = false;
    bool RTL_Tuner_AGC = false;
    double UDSchannel = 1;
    double SpikeMulti = 10;
    double RemoveSpikes = 1;
    double RTL_Gain = 14;
    double RTL_Tuner = 0;
    QString RTL_Port = QStringLiteral("1234");
    QString RTL_IP = QStringLiteral("127.0.0.1");
    QString DataScaleFactor = QStringLiteral("1");
    double RTL_SampleRate = 2048000;
    double RTL_Offset = 0;
    double RTL_Frequency = 120000000;
    double FFTSIZE = 256;
    double numSweepsToAvg = 10;
    double VscaleFactor = 1;

    static StoredBridge read(const platform::SettingsStore& store);
};

// What Apply stores, in the order it stores it.
struct AppliedBridge {
    QString dataScaleText;
    bool tunerAgc = false;
    bool rtlAgc = false;
    int tuner = 0;
    double vscaleFactor = 1;
    bool allowUds = true;
    QString udsIp;
    int udsPort = 0;
    int udsChannel = 1;
    double sampleRateHz = 0;
    bool removeSpikes = true;
    double spikeMulti = 10;
    int gain = 14;
};
void storeApplied(platform::SettingsStore& store, const AppliedBridge& applied);

void storeSampleRate(platform::SettingsStore& store, double hz);
void storeVscaleFactor(platform::SettingsStore& store, double factor);
void storeSweepsToAverage(platform::SettingsStore& store, double sweeps);
void storeFftSize(platform::SettingsStore& store, double size);
// The rtl_tcp address as typed.
void storeRtlAddress(platform::SettingsStore& store, const QString& port, const QString& ip);
// The tuned frequency and the offset, both in Hz.
void storeTuning(platform::SettingsStore& store, double offsetHz, double frequencyHz);
void storeUseFftw(platform::SettingsStore& store, bool on);

}  // namespace ondrel
