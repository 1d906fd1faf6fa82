#pragma once
// The notes of a data file: free text, then the metadata block "*[[*" entries "*]]*", each
// entry a key run together with its value and ended by byte 255. One splitter and one key
// matcher serve every reader; each reader has its own key list and applies the entries itself.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>
#include <span>

namespace spectrograph::datafiles {

inline constexpr char kBlockStart[] = "*[[*";
inline constexpr char kBlockEnd[] = "*]]*";
inline constexpr char kEntryEnd = '\xFF';

enum class NoteKey {
    LoggedUsingUT,
    SWEEPS,
    LOWF,
    HIF,
    STEPS,
    DUALSPECFILE,
    ADCRES,
    BANNER0,
    BANNER1,
    ANTENNAPOLARIZATION0,
    ANTENNAPOLARIZATION1,
    ANTENNAAZIMUTH,
    ANTENNAELEVATION,
    ANTENNATYPE,
    CLOCKMSG,
    RCVR,
    COLORFILE,
    COLOROFFSET0,
    COLOROFFSET1,
    COLORGAIN0,
    COLORGAIN1,
    CORRECTIONFILENAME,
    CAXF,
    CAX1,
    CAX2,
};

QByteArray keyText(NoteKey key);

// Keys each reader tests, in its order.
std::span<const NoteKey> mainWindowKeys();
std::span<const NoteKey> headerEditorKeys();
std::span<const NoteKey> combineToolKeys();

struct NoteEntry {
    NoteKey key;
    QByteArray value;  // the text after the key
};

struct SplitNotes {
    QByteArray freeNotes;
    bool hasBlock = false;      // both markers present, the opening one first
    QList<QByteArray> entries;  // non-empty entries in block order, without byte 255
};

// Free notes and raw entries. Without a complete block the whole text is the free notes.
SplitNotes splitNotes(const QByteArray& notes);

// The first key of the list that begins the entry decides; nullopt when none does.
std::optional<NoteEntry> matchEntry(const QByteArray& entry, std::span<const NoteKey> keys);

// Number in a value: blanks skipped, the leading number with "." as decimal point, 0 when none.
double noteNumber(const QByteArray& value);
// LOWF and HIF: "," is read as ".".
double noteFrequency(const QByteArray& value);
// CAXF / CAX1 / CAX2 value "index|value"; nullopt without "|".
struct IndexPair {
    double index = 0;
    double value = 0;
};
std::optional<IndexPair> indexPair(const QByteArray& value);
// CLOCKMSG value: the message after the number and its one blank.
QByteArray clockMessage(const QByteArray& value);

// A value made safe for the block: byte 255 dropped, markers broken up.
QByteArray blockSafe(QByteArray text);
// Free notes made safe: the markers broken up, so the block that follows is found.
QByteArray markerSafe(QByteArray text);

// What the writer puts into a block (FormMain.GetModifiedNotes takes these from the state).
struct NotesSnapshot {
    QByteArray freeNotes;
    int64_t sweeps = 0;
    double lowF = 0;
    double hiF = 0;
    int32_t numChannels = 0;
    bool dual = false;
    int32_t adcRes = 0;
    QString banner0;
    QString banner1;
    QString antennaType;
    double antennaAzimuth = 0;
    double antennaElevation = 0;
    QString antennaPolarization0;
    QString antennaPolarization1;
    int32_t rcvr = -1;
    QString colorFileName;  // file-name part only
    double fixedColorOffset = 0;
    double fixedColorOffset2 = 0;
    float colorGain = 1;
    float colorGain2 = 1;
    bool correctionLoaded = false;
    QString correctionFileName;
    QVector<int32_t> correctionFreqs;
    QVector<double> correctionArray;
    QVector<double> correctionArray2;
    bool writeCorrection2 = false;
    QStringList clockMsgs;  // element 0 unused
};

// Free notes, "*[[*", the entries in their fixed order, "*]]*".
QByteArray buildNotes(const NotesSnapshot& snapshot);

}  // namespace spectrograph::datafiles
