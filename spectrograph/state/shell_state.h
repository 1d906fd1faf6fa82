#pragma once
// State of the spectrograph's frame: the flags every wait reads, folders, version texts,
// the session log and the clock-synchronisation state. Owned by the shell; others read it.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace spectrograph::state {

struct ShellState {
    // Flags of the main window (FormLoading, Quitting and EscPressed are in RunState)
    bool UseManualIP = false;
    bool MoviePaused = false;
    QString LastNamedRoutine;

    // Version texts
    QString VersionString;
    QString MainCaption;

    // Folders (sub-folders end in "/")
    QString ProgramDir;  // installed read-only data (share/) with the default files
    QString SupportDir;
    QString SDRPlayDir;
    // The wide-spectrum receiver's configuration folder, which the "Configure RTLW" panel writes.
    QString RTLWDir;
    QString ColorFilesDir;
    QString CorrectionFilesDir;
    QString ScheduleFilesDir;
    QString DataDirectory;
    QString YearLogDir;
    // The station's list of antenna types, read and extended by the identity and header windows.
    QString AntennaListPath;

    // Command line: the data file to open at start, empty when none
    QString CommandLinePath;

    // Session log
    QString SessionLogText;
    QString SessionLogName;
    bool AutoSaveSessionLog = false;
    bool LogPublisher = false;

    // UT and clock synchronisation
    double TZ = 0;
    bool DetectTZ = false;
    double UTCorrection = 0;  // days
    std::int16_t SynchOnRun = 0;
    bool AtomicClockAlive = false;
    bool SavedAutoUpdate = false;
    QStringList ClockMsgs{QString()};  // index 0 stays empty

    // Values the start-up gives their first value on behalf of the display, data-file and
    // network subsystems, until their own state structs carry them.
    int MovieSpeed = 3;
    double DDSClockMHz = 180.0;
    QString DDSControlByte = QStringLiteral("81");
    int ChartHeight = 0;
    bool UseSlopeNotePad = false;
    std::int32_t LiveSaveFileNum = -1;
    QStringList TopPics{QString()};
    QStringList BottomPics{QString()};
};

// "0000104007" for version 1.4.7: two, two and three digits, padded on the left to ten.
QString versionString(int major, int minor, int revision);
// "Fenlowe Zidizedaduve 1.4.7  " (two trailing blanks).
QString mainCaption(int major, int minor, int revision);

}  // namespace spectrograph::state
