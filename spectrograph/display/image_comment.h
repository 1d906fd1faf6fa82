#pragma once
// The text block that describes the data shown in a chart image (GetCommentString), its
// insertion into PNG files (an iTXt chunk in front of the tIME chunk) and JPEG files (a COM
// segment in front of the first quantisation table), and the readers of both forms. Bytes in,
// bytes out: the file steps only feed these functions.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "common/result.h"

#include <optional>

namespace spectrograph::display {

// What the block reports of the chart in hand.
struct CommentValues {
    QByteArray version;      // FileHeader.Version as stored
    QByteArray observatory;  // FileHeader.Observatory as stored
    double latitude = 0;
    double longitude = 0;
    double start = 0;            // date value of the first column's sweep
    double sweepPeriodDays = 0;  // CalcRate
    int scans = 0;               // commentScans: the sweeps from the first column's to the last's
    double highHz = 0;
    double lowHz = 0;
    int channels = 0;
    double average = 1;  // PicAvg
    QString receiver;
    QString antennaType;
    double antennaAzimuth = 0;
    double antennaElevation = 0;
    QString antennaPolarization0;
    QString antennaPolarization1;
    QByteArray notes;       // 8-bit
    QStringList clockMsgs;  // entry 0 is never written
};

// Sweeps a chart of chartWidth columns shows: all of them once the first column holds a sweep,
// else only the filled columns; each column holds sweepsPerColumn sweeps, and no column reaches
// past the last of the numSweeps sweeps in hand (0: no limit).
int commentScans(int chartWidth, int leftSweep, double sweepsPerColumn = 1.0, int numSweeps = 0);

// The block: lines joined by CR LF; the notes line has no line end of its own. END is the time of
// the last sweep shown, scans - 1 sweep periods after START.
QString GetCommentString(const CommentValues& values);

// The PNG as written by an encoder, with a tIME chunk (the given UTC moment) right after IHDR.
common::Result<QByteArray> pngWithTimeChunk(QByteArrayView png, const QDateTime& utc);
// The PNG with the block as an iTXt chunk in front of the tIME chunk (found within the first
// 1000 bytes), or the reason it cannot take one.
common::Result<QByteArray> pngWithComment(QByteArrayView png, const QString& block);
// The JPEG with the block as a COM segment in front of the first DQT segment (found within the
// first 1000 bytes), or the reason it cannot take one.
common::Result<QByteArray> jpgWithComment(QByteArrayView jpg, const QString& block);

// Why a reader found no text.
enum class CommentReadError { NotFound = 1, Damaged = 2 };

// The block of a PNG or JPEG image, standard or compact form.
common::Result<QString> readPngComment(QByteArrayView bytes);
common::Result<QString> readJpgComment(QByteArrayView bytes);
// Either reader, by what the image holds.
common::Result<QString> readImageComment(QByteArrayView bytes);

// The date value of a "START: " or "END: " line of a block ("2024/01/05  12:34:56.789"); empty
// or missing fields count as 0 and roll over as date values do.
double commentTime(const QString& block, const QString& label);

// What an index page reads of an image's block (texts keep the blank after their label).
struct PicInfo {
    QString pVer, pOb, pRate, pPixWide, pScans, pAVG, pNotes;
    double pStart = 0;
    double pStop = 0;
};
// Fills info from the block; untouched when the image has none.
bool GetPicInfo(QByteArrayView imageBytes, PicInfo& info);
// The block of an image file; none when the file cannot be read, is too large or has no block.
std::optional<PicInfo> readPicInfo(const QString& path);

// Largest image file the readers and the embedding read whole.
inline constexpr qint64 kMaxImageFileBytes = 256LL * 1024 * 1024;

}  // namespace spectrograph::display
