#pragma once
// The annotation table (points, regions and slopes marked on the charts), its CSV file beside
// each data file, the label file of the label window, the slope between two chart points and
// the rows of the notepad list. Bytes in, values out: no file or widget is touched here.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "common/result.h"

namespace spectrograph::display {

// Slope of an entry without one (a point or a region).
inline constexpr double kNoSlope = -99999;
inline constexpr int kMaxAnnotations = 1000;
// Information-stream texts put into annotations are cut to this many characters.
inline constexpr qsizetype kMaxStreamTextLength = 4096;

struct AnnotationRec {
    double StartTime = 0;       // date value (UT) of the first point
    double StopTime = 0;        // second point of a region or slope; 0 for a point
    double Freq1 = 0;           // Hz
    double Freq2 = 0;           // Hz; 0 for a point
    double Slope = kNoSlope;    // kHz per second
    std::int16_t ChartNum = 0;  // 0 top, 1 bottom
    QString Text;
    double CML = 0;      // System III CML, degrees; 0 when none
    double IoPhase = 0;  // degrees; 0 when none
    bool operator==(const AnnotationRec&) const = default;
};

bool isSlope(const AnnotationRec& rec);
bool isRegion(const AnnotationRec& rec);

class AnnotationTable {
public:
    int AnnotationCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<AnnotationRec>& entries() const { return m_entries; }
    // Entry n, 1-based as the list rows are numbered.
    const AnnotationRec& entry(int n) const { return m_entries.at(static_cast<size_t>(n - 1)); }
    // False (nothing added) when the table is full.
    bool add(const AnnotationRec& rec);
    // Entry n (1-based) leaves; the later ones move up one place.
    void remove(int n);
    void setText(int n, const QString& text);
    void clear();
    // Replaces the whole table (as read from a file).
    void assign(std::vector<AnnotationRec> entries);

    bool AnnotationsChanged = false;

private:
    std::vector<AnnotationRec> m_entries;
};

// The annotation file beside a data file: the path less the extension of its file name, then
// "-Annotations.csv". A point in a folder name is not an extension.
QString annotationFileFor(const QString& dataPath);

// The whole file, header and one row per entry, CR LF line ends; quotes inside a label doubled.
QByteArray annotationFileBytes(const std::vector<AnnotationRec>& entries);
// Reads a whole annotation file. An empty file (no header line) and more than 1000 rows are
// errors. Labels may hold commas, line breaks and quotes, doubled or not.
common::Result<std::vector<AnnotationRec>> parseAnnotationFile(const QByteArray& bytes);

// The items of the label file "Annotations.txt": separated by commas or line ends, quoted
// items keep their commas, leading blanks dropped, empty items left out. An empty file is an
// error (nothing to read).
common::Result<QStringList> parseLabelFile(const QByteArray& bytes);
inline const QStringList kDefaultLabels{QStringLiteral("L-burst"), QStringLiteral("S-burst"),
                                        QStringLiteral("N-Event"), QStringLiteral("Solar Type III"),
                                        QStringLiteral("Solar Type II")};
QByteArray defaultLabelFileBytes();

// Drift rate in kHz per second between (t1, f1) and (t2, f2): date values and Hz; 0.0001 s is
// added to the time so two points of one sweep do not divide by zero.
double slopeKHzPerSecond(double t1, double f1, double t2, double f2);

// The CML and Io phase of a planner reply ("CML3 = " and "IO PHASE = "), 0 when missing.
struct JisAngles {
    double cml = 0;
    double ioPhase = 0;
};
JisAngles jisAngles(const QString& reply);

// A stream text as an annotation label: without CR LF and at most kMaxStreamTextLength long.
QString streamTextLabel(const QString& text);

// The nine cells of a notepad row, in the order of the list's columns.
QStringList notepadRow(const AnnotationRec& rec);
inline const QStringList kNotepadColumns{
    QStringLiteral("Annotation"),    QStringLiteral("Start "),  QStringLiteral("Freq 1"),
    QStringLiteral("Stop"),          QStringLiteral("Freq 2"),  QStringLiteral("Slope  kHz/sec "),
    QStringLiteral("Chart (0=top)"), QStringLiteral("CML III"), QStringLiteral("Io Phase")};

}  // namespace spectrograph::display
