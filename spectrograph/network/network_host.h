#pragma once
// What the server, the client and the mode switches need of the main window and of the other
// subsystems: controls by object name, the chart parameters a client is sent, the effects of
// the server's frames, the instruments a client may steer. Every member has a do-nothing
// default so the network code runs before its neighbours exist; the main window overrides
// what it has.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace spectrograph::network {

// The chart as the server describes it to a client.
struct ServerParameters {
    QString lowFText = QStringLiteral("20");  // txtLowF, MHz
    QString hiFText = QStringLiteral("30");   // txtHiF, MHz
    QString author;
    QString observatory;
    QString location;
    double latitude = 0;
    double longitude = 0;
    QByteArray notes;  // TempNotesString
    QString version;   // VersionString
    double colorOffset = 0;
    double colorOffset2 = 0;
    double colorGain = 1;
    double colorGain2 = 1;
    bool correctionLoaded = false;
    bool applyCorrection = false;
    std::vector<double> correction;  // index 0..NumChannels
    std::vector<double> correction2;
    QString correctionFileName;
    QString antennaType;
    double antennaAzimuth = 0;
    double antennaElevation = 0;
    QString antennaPolarization0;
    QString antennaPolarization1;
};

// A server chosen in the located-server list.
struct ServerChoice {
    QString name;
    QString address;
    int port = 0;
};

enum class HeaderField { Version, Author, Observatory, Location, Latitude, Longitude, NumChannels };
enum class AntennaField { Type, Azimuth, Elevation, Polarization0, Polarization1 };

class NetworkHost {
public:
    virtual ~NetworkHost() = default;

    // Controls of the main window by object name.
    virtual void setVisible(const QString& name, bool visible) { (void)name, (void)visible; }
    virtual void setEnabled(const QString& name, bool enabled) { (void)name, (void)enabled; }
    virtual void setChecked(const QString& name, bool checked) { (void)name, (void)checked; }
    virtual void setCaption(const QString& name, const QString& caption) { (void)name, (void)caption; }
    virtual QString caption(const QString& name) const {
        (void)name;
        return {};
    }
    virtual void setToolTip(const QString& name, const QString& tip) { (void)name, (void)tip; }
    virtual void setWindowCaption(const QString& caption) { (void)caption; }
    virtual void setTimerEnabled(const QString& name, bool enabled) { (void)name, (void)enabled; }
    // Lets pending events run once.
    // The in-memory session log, appended without the UT stamp.
    virtual void appendSessionLogText(const QString& text) { (void)text; }

    // Server side.
    virtual ServerParameters serverParameters() const { return {}; }
    // Draws banner 0 or 1 again from BannerInUse; in server mode the display sends it to the
    // clients (NetServer::sendBanner) unless the banners are locked.
    virtual void DrawBanner(int which) { (void)which; }
    virtual void setFrequencyBox(bool high, const QString& mhzText) { (void)high, (void)mhzText; }
    virtual void Set8500Vol(int volume) { (void)volume; }
    virtual void Tune8500Once(long frequencyHz) { (void)frequencyHz; }
    virtual double icomFrequencyHz() const { return 0; }
    virtual void TuneTestRadio(double frequency) { (void)frequency; }
    virtual void FS200_ResetDDS() {}
    virtual QString FS200_GetInput() { return QStringLiteral("Z"); }
    virtual void FS200_TurnOnPort() {}
    virtual void FS200_TurnOffPort() {}
    virtual void RunCal() {}
    virtual void showClientList(const QString& text) { (void)text; }

    // Mode switches.
    virtual void SetNumChannels(int count) { (void)count; }
    virtual void SelectSpecMenu(int kind) { (void)kind; }
    virtual void Form_Resize() {}
    // Offers to save an unsaved chart.
    virtual void CheckForSave() {}
    virtual bool ChartHasData() const { return false; }
    virtual void setChartHasData(bool on) { (void)on; }
    virtual bool DataSaved() const { return true; }
    // The station's identity into FileHeader (observatory, author, location, latitude,
    // longitude, time zone), when server mode is entered.
    virtual void takeStationHeader() {}
    virtual void clearBannerPictures() {}
    virtual void markCorrectionAbsent() {}
    virtual void clearCorrectionFile() {}
    virtual void setMovieMode(bool on) { (void)on; }
    // The publisher: list of published servers, withdrawal, set-up.
    virtual void GetServerList() {}
    virtual void ILSLogout() {}
    virtual bool IsPublished() const { return false; }
    virtual void EnsurePublisher() {}

    // Client side: the chosen server and the preparation of a connection.
    virtual std::optional<ServerChoice> selectedServer() const { return std::nullopt; }
    virtual void getBlankHeaderInfo() {}
    virtual void prepareClockForRun() {}
    virtual void UnLoadDateEntryCharts() {}
    virtual void resetColumnSweepCount() {}
    virtual void clearRunPictures() {}
    virtual void resetSaveRange() {}
    virtual bool SaveInProgress() const { return false; }
    virtual bool LiveSaving() const { return false; }
    virtual void stopLiveSave() {}
    virtual void restartLiveSave() {}

    // Client side: effects of the server's frames.
    virtual void setHeaderText(HeaderField field, const QByteArray& text) { (void)field, (void)text; }
    virtual void setHeaderValue(HeaderField field, double value) { (void)field, (void)value; }
    virtual void setNotes(const QByteArray& notes) { (void)notes; }
    virtual void setAntenna(AntennaField field, const QString& text, double value) {
        (void)field, (void)text, (void)value;
    }
    virtual void setBannerText(int which, const QByteArray& text) { (void)which, (void)text; }
    virtual void SetUpCharts() {}
    virtual void ShowLowerDisplay() {}
    virtual void resetCorrectionArrays(int channels) { (void)channels; }
    virtual void setCorrectionValue(int index, double value, std::optional<double> value2) {
        (void)index, (void)value, (void)value2;
    }
    virtual void setCorrectionFileName(const QString& name) { (void)name; }
    // The correction arrays are complete: CorrectionLoaded, "C" shown, corrections switched on.
    virtual void correctionComplete() {}
    virtual void SetColorOffset(double value, int which) { (void)value, (void)which; }
    // which 1 top, 2 bottom; the value is in range.
    virtual void SetColorGain(double gain, int which) { (void)gain, (void)which; }
    virtual void setADCres(int adcRes) { (void)adcRes; }
    virtual void Set8500Busy() {}
    virtual void Reset8500Busy() {}
    virtual void setIcomNoiseBlanker(int nb) { (void)nb; }
    virtual void setIcomMode(const QString& mode) { (void)mode; }
    virtual void setIcomVolume(const QString& text, int volume) { (void)text, (void)volume; }
    virtual void setIcomFrequency(long frequencyHz) { (void)frequencyHz; }
};

}  // namespace spectrograph::network
