#pragma once
// The 156-byte header record of .sps, .sph and .hvd files, and the header and notes of the
// data in hand (FileHeader). Little-endian, packed; texts are 8-bit bytes of fixed width.

#include "common/result.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_options.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace spectrograph::state {

struct SpsHeader {
    static constexpr int kBytes = 156;
    static constexpr int kVersionWidth = 10;
    static constexpr int kSpareTextWidth = 10;
    static constexpr int kAuthorWidth = 20;
    static constexpr int kObservatoryWidth = 20;
    static constexpr int kLocationWidth = 40;

    // Texts hold exactly their width once encoded: shorter ones are padded with NUL bytes,
    // longer ones cut.
    QByteArray Version = QByteArray(kVersionWidth, '\0');
    double StartObTime = 0;
    double EndObTime = 0;
    double Latitude = 0;
    double Longitude = 0;
    double FullScale = 0;
    double SpareValue = 0;
    int16_t TimeZone = 0;
    QByteArray SpareText = QByteArray(kSpareTextWidth, '\0');
    QByteArray Author = QByteArray(kAuthorWidth, '\0');
    QByteArray Observatory = QByteArray(kObservatoryWidth, '\0');
    QByteArray Location = QByteArray(kLocationWidth, '\0');
    int16_t NumChannels = 0;
    int32_t NotesLength = 0;

    QByteArray encode() const;
    // Needs at least 156 bytes; reads the first 156.
    static common::Result<SpsHeader> decode(QByteArrayView bytes);

    bool operator==(const SpsHeader&) const = default;
};

// A text fitted to a field: cut to width, padded with blanks.
QByteArray blankPadded(const QByteArray& text, int width);
// A header text as shown: NUL bytes become blanks, blanks around removed.
QString fieldText(const QByteArray& field);

// The first bytes of a data file as the desktop's file type knows them: the writer's version
// text, ten digits of which the first three are zeros. A renamed data file is known by them.
bool startsLikeDataFile(QByteArrayView firstBytes);

// What getBlankHeaderInfo gives: "0000000000", 200 channels, "unknown" texts, 17 bytes of notes;
// times, latitude, longitude, FullScale and SpareValue are taken from `keep`.
SpsHeader blankHeaderFrom(const SpsHeader& keep);
inline constexpr const char* kNoAvailableInfo = "no available info";

// The fields a server names in its frames: header texts and values, and the antenna.
enum class HeaderField { Version, Author, Observatory, Location, Latitude, Longitude, NumChannels };
enum class AntennaField { Type, Azimuth, Elevation, Polarization0, Polarization1 };

// The station as the data in hand describes it: the header's texts as shown, its place, the notes
// and the antenna.
struct StationDescription {
    QString author;
    QString observatory;
    QString location;
    double latitude = 0;
    double longitude = 0;
    QByteArray notes;  // TempNotesString
    QString antennaType;
    double antennaAzimuth = 0;
    double antennaElevation = 0;
    QString antennaPolarization0;
    QString antennaPolarization1;
};

// The header and notes of the data in hand. The data-file subsystem changes it; the run start,
// the network client and the header editor write the fields their own steps name. The data in
// hand's count and times are RunTimes, not FileHeader's two times: a header written to disk gets
// its times where it is written.
struct CurrentData {
    SpsHeader FileHeader;        // the current data (all zero until first filled)
    SpsHeader WorkHeader;        // the header editor's working copy
    QByteArray TempNotesString;  // free notes of the current data, 8-bit

    // Antenna of the current chart: from the station at a run start, or from a file's notes.
    QString AntennaType;
    QString AntennaPolarization0;
    QString AntennaPolarization1;
    double AntennaAzimuth = 0;
    double AntennaElevation = 0;

    // The station's fields of the header and its antenna, from the options at a run start or
    // a connection.
    void takeStation(const ShellOptions& options, const QString& version, int32_t channels,
                     int32_t fullScale);
    // getBlankHeaderInfo: the blank header (blankHeaderFrom), "no available info" as the notes and
    // an unspecified antenna.
    void takeBlankHeader();
    StationDescription describeStation() const;
    // A server's header text, cut to its field's width and padded with blanks; a field that is no
    // text is left alone.
    void setHeaderText(HeaderField field, const QByteArray& text);
    // A server's latitude, longitude or channel count; a field that is no value is left alone.
    void setHeaderValue(HeaderField field, double value);
    // A server's antenna: the text of the type and polarisations, the value of the angles.
    void setAntenna(AntennaField field, const QString& text, double value);
};

// Saving state of the main window, shared by the save, export and live-save commands.
struct SaveState {
    int64_t StartSave = 0;  // first sweep of the range to save
    int64_t EndSave = 0;    // last sweep; 0 stands for the count of what is saved
    bool SaveView = false;
    bool SaveWholeFile = false;
    bool SaveInProgress = false;
    bool DataSaved = false;
    bool SaveRequested = false;
    bool RemoteSaveRequest = false;
    bool LoadedHeaderChanged = false;
    bool OutOfSync = false;  // raised by the sweep pipeline
    QString LiveSaveFile;    // .spt of the run, empty when none
    QString LiveHeaderFile;  // .sph of the run, empty when none
    // The live sweep file's own first and last sweep times and count, as the live recorder
    // appends them: the run's when it records the whole run.
    RunTimes LiveFileTimes;
};

}  // namespace spectrograph::state
