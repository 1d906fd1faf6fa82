#pragma once
// Antenna files: a short keyword text that describes an antenna as a list of elliptical lobes
// fixed in the local sky. Readers take bytes and return a value or the reason for refusing it;
// nothing here touches a window.

#include "common/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace dorvane::skyviews {

// One step of a lobe's outline: an altitude and the azimuths of its two sides (degrees).
struct OutlinePoint {
    double Alt = 0.0;
    double Az1 = 0.0;
    double Az2 = 0.0;
};

struct Lobe {
    double NSBW = 0.0;  // vertical beam width, degrees
    double EWBW = 0.0;  // horizontal beam width, degrees
    double ALT = 0.0;   // centre altitude, degrees
    double AZ = 0.0;    // centre azimuth, degrees from north through east
    double RA = 0.0;
    double DEC = 0.0;
    double GAIN = 0.0;  // dBi
    // Empty until computed; then 361 points of which 0 to 359 are filled.
    std::vector<OutlinePoint> Outline;
};

struct AntennaDefinition {
    QString Name;
    QString Pic;
    QString Height;
    QString FileName;
    // Element 0 holds no lobe; lobe k is element k.
    std::vector<Lobe> Lobes = std::vector<Lobe>(1);
    std::int16_t LobeCount = 0;  // the editor's count; may exceed the lobes held
    int lobeCountHeld() const { return static_cast<int>(Lobes.size()) - 1; }
};

// The items of a file as the readers see them: an item ends at a line end or at a comma outside
// double quotes; leading and trailing blanks are dropped, and so are the quotes of a quoted item.
// At most maxItems are read; the rest of the file is left unread.
QStringList readItems(const QByteArray& bytes, int maxItems);
inline constexpr int kMaxAntennaItems = 1001;

// The text after an item's first "=", without surrounding blanks; "" when there is none.
QString valueAfterEquals(const QString& item);

// Which window reads: they differ in a few points (missing count, height, bad count).
enum class AntennaReader { SkyMap, Editor };

enum class AntennaFault { None, Empty, NotAntennaFile, NoLobes, BadLobe, LoadError };

struct AntennaRead {
    AntennaFault fault = AntennaFault::None;
    int badLobe = 0;    // the lobe whose block was refused
    QString errorText;  // for a load error
    AntennaDefinition antenna;
};

// Reads an antenna file. Texts the file does not give keep their values from `before`, and the
// editor keeps the lobes of `before` when the file has no lobe count. Lobes are made only as
// blocks are found, so a declared count never allocates more than the file holds. Every lobe
// read gets its outline.
AntennaRead readAntennaFile(const QByteArray& bytes, const QString& path, AntennaReader reader,
                            const AntennaDefinition& before);

// The message for a refused file; empty when it was read.
QString antennaFaultMessage(const AntennaRead& read, const QString& path);
// The load-error message, shown titled "Antenna File Load Error" with the critical icon.
QString antennaLoadErrorMessage(const QString& path, const QString& description);

// A number in the file's form: '.' always, up to 15 digits, ".5", "-.25", "6".
QString antennaNumberText(double value);

// The file's lines, CR LF ended. Lobes the antenna counts but does not hold are written as a
// lobe first shown in the editor would be (widths 10, all else 0).
QByteArray writeAntennaFile(const AntennaDefinition& antenna);

// The outline of a lobe: an ellipse of the two beam widths about the centre, folded over the
// zenith, with azimuths kept in 0 <= az < 360.
void CalcLobeOutline(Lobe& lobe);

// What the finder needs of a file: its name, or the problem that keeps it out of the list.
struct AntennaName {
    QString name;
    QString problem;
};
AntennaName readAntennaName(const QByteArray& bytes);

// A file's bytes, at most maxBytes of them; the system's reason when it cannot be read.
common::Result<QByteArray> readFileBytes(const QString& path, qint64 maxBytes = 1 << 20);

}  // namespace dorvane::skyviews
