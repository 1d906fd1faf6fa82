#pragma once
// The spectrograph's options as read at start-up (section "Settings" of the application
// "Zidizedaduve"; the four colour keys from the section named by HOME). Each field keeps its
// first value when the stored text does not convert.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace spectrograph::state {

struct ShellOptions {
    // Station and identity
    QString Observer;
    QString ObservatoryName;
    QString LocationName;
    double sLat = 0;
    double sLng = 0;
    double TZ = 0;
    bool DetectTZ = false;
    QString HOME;
    QString Notes;
    QString PubCaption;
    QString sAntennaType;
    double sAntennaAzimuth = 0;
    double sAntennaElevation = 0;
    QString sAntennaPolarization0;
    QString sAntennaPolarization1;

    // Folders and files
    QString SupportDir;
    QString DataDirectory;
    QString ColorFileName;
    double CorrectionFileDuration = 0;
    QString SchedFileName;
    bool AppendLocal = false;
    bool LogSavedFiles = false;
    bool AutoSaveSessionLog = false;
    QString PicFormat;
    double SnapShot = 0;

    // Receiver and run (Spec, ComPort2, UseScomm, SpecBaud and TuneMode are read into RunState)
    std::int32_t NumChannels = 0;
    QString LowF;  // MHz text of txtLowF
    QString HiF;   // MHz text of txtHiF
    double IFfreq = 0;
    QString RCVRremoteIP;
    std::int32_t RCVRremoteport = 0;  // 1 to 65535; 0 when none was stored that is a port
    QString SDRPlayConfigFile;
    std::int32_t UpdateInterval = 500;  // Timer2 keeps its design interval when the text does not convert
    double StallRestart = 0;
    std::int16_t SynchOnRun = 0;
    bool TrackF = false;
    double Priority = 0;
    double CalibrationPoint = 0;
    double CalDelay = 0;
    bool RunDelayedCal = false;
    double CalLoss = 0;
    double CalLossFactor = 1;

    // Display and colours
    std::int32_t SW = 600;
    double Bavg = 0;
    QString FrqFormat;
    bool ShowMilliseconds = false;
    bool NoDisplay = false;
    bool HideLowerDisplay = false;
    bool LinkControls = false;
    double ColorProcess = 0;
    // Unset when HOME is empty: counts as 0, shows as an empty text.
    std::optional<double> FixedColorOffset;
    std::optional<double> FixedColorOffset2;
    float ColorGain = 1.0f;
    float ColorGain2 = 1.0f;
    bool ShowAnnotations = false;
    QString SlopeLabelColor;
    QString AnnotationFontBold;
    QString AnnotationFontItalic;
    QString AnnotationFontName;
    QString AnnotationFontSize;
    QString AnnotationFontStrikethru;
    QString AnnotationFontUnderline;
    QString AnnotationColor;
    std::array<QString, 2> BannerText;
    std::array<QString, 2> BannerInUse;

    // Image auto-save
    QString RecentPicFilePath;
    bool DoRecentTop = false;
    bool DoRecentBottom = false;
    bool TopWithData = false;
    bool BottomWithData = false;
    bool SaveImageOnlyWithRawTop = false;
    bool SaveImageOnlyWithRawBottom = false;
    bool CreateImageIndex = false;
    bool CreateMasterIndex = false;

    // Schedules
    bool DorvaneDoSchedule = false;
    QString DorvaneFileName;
    double DorvaneStartOffset = 0;
    double DorvaneEndOffset = 0;
    QString DorvaneShell;
    bool ClientScheduleDisconnect = false;
    bool SaveOnSchedules = false;

    // Server, client and publisher
    bool ServerAutoStart = false;
    std::int16_t MaxClients = 0;
    double LocalServerPort = 0;
    QString LocalIP;
    QString InternetIP;
    bool CheckIP = false;
    bool MakePublic = false;
    bool ShowPublisher = false;
    QString ILS;
    QString IpCheckURL;
    QString RemoteIP;
    std::int16_t RemotePort = 0;
    QString ManualIP;
    std::int32_t ManualPort = 0;
    bool SaveOnConnect = false;
    bool SaveOnDemand = false;

    // Links to the planner, the strip-chart recorder, the calibrator and the antenna
    bool JISstreamOn = false;
    QString JISrequest;
    bool ShowJISinBanner = false;
    bool AnnotateJISdata = false;
    bool ActAsHalvikUDS = false;
    std::int16_t HalvikUDSchannel = 0;
    bool HalvikUDSuseAverage = false;
    std::int16_t SendFtoHV = 0;
    QString HVMIP;
    std::int16_t HVMPort = 0;
    QString CAL_IP;
    std::int16_t CAL_PORT = 0;
    QString ANT_IP;
    QString ANT_PW;  // from the secret store, never the settings file

    // News
    bool AutoNews = false;
};

}  // namespace spectrograph::state
