#pragma once
// Every neighbour of the network code in one test object, each answering as absent; a test
// derives from it and overrides what it watches.

#include "spectrograph/network/network_host.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/tests/quiet_controls.h"

namespace spectrograph::network::testing {

class QuietHost : public NetWindow,
                  public NetCharts,
                  public NetFiles,
                  public NetCorrections,
                  public NetReceivers,
                  public NetClock,
                  public NetPublisher,
                  public NetBanners,
                  public NetPictures,
                  public NetAnnotations,
                  public NetIcom,
                  public NetCalibrator,
                  public state::testing::QuietControls {
public:
    state::RunButtons runButtons;

    NetworkHost refs() {
        return NetworkHost{*this, *this, *this, *this, *this, *this,      *this,
                           *this, *this, *this, *this, *this, runButtons, *this};
    }

    void appendSessionLogText(const QString&) override {}
    void showClientList(const QString&) override {}

    void setFrequencyBox(bool, const QString&) override {}
    void SetNumChannels(int) override {}
    void SelectSpecMenu(int) override {}
    void SetUpCharts() override {}
    void ShowLowerDisplay() override {}
    void SetColorOffset(double, int) override {}
    void SetColorGain(double, int) override {}
    void setADCres(int) override {}
    void setMovieMode(bool) override {}
    bool ChartHasData() const override { return false; }
    void setChartHasData(bool) override {}

    void CheckForSave() override {}
    bool DataSaved() const override { return true; }
    void resetSaveRange() override {}
    bool SaveInProgress() const override { return false; }
    bool LiveSaving() const override { return false; }
    void stopLiveSave() override {}
    void restartLiveSave() override {}
    void startLiveSave() override {}
    ServerParameters serverParameters() const override { return {}; }
    void takeStationHeader() override {}
    void getBlankHeaderInfo() override {}
    void setHeaderText(HeaderField, const QByteArray&) override {}
    void setHeaderValue(HeaderField, double) override {}
    void setNotes(const QByteArray&) override {}
    void setAntenna(AntennaField, const QString&, double) override {}
    void setBannerText(int, const QByteArray&) override {}

    void markCorrectionAbsent() override {}
    void resetCorrectionArrays(int) override {}
    void setCorrectionValue(int, double, std::optional<double>) override {}
    void correctionComplete() override {}

    void TuneTestRadio(double) override {}
    void FS200_ResetDDS() override {}
    QString FS200_GetInput() override { return QStringLiteral("Z"); }
    void FS200_TurnOnPort() override {}
    void FS200_TurnOffPort() override {}

    void prepareClockForRun() override {}

    void Set8500Vol(int) override {}
    void Tune8500Once(long) override {}
    double icomFrequencyHz() const override { return 0; }
    void RunCal() override {}
    void Set8500Busy() override {}
    void Reset8500Busy() override {}
    void setIcomNoiseBlanker(int) override {}
    void setIcomMode(const QString&) override {}
    void setIcomVolume(const QString&, int) override {}
    void setIcomFrequency(long) override {}
    void clearCorrectionFile() override {}
    void setCorrectionFileName(const QString&) override {}

    void GetServerList() override {}
    void ILSLogout() override {}
    bool IsPublished() const override { return false; }
    void EnsurePublisher() override {}
    std::optional<ServerChoice> selectedServer() const override { return std::nullopt; }

    void DrawBanner(int) override {}
    void clearBannerPictures() override {}
    void clearRunPictures() override {}
    void resetColumnSweepCount() override {}
    void UnLoadDateEntryCharts() override {}
    void AddLiveAnnotation(const QString&, double, double, double, double, double, int) override {}
};

}  // namespace spectrograph::network::testing
