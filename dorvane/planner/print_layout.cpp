/*
 * Places text on pages by inches from the top and by character column, and returns the pages as a
 * document. Both printouts send their lines through a PageWriter, which keeps the current height
 * and type size and appends to the caller's document. Titles go out at 18 points, and the size
 * drops to 10 before the site line. Only the ephemeris loop tests the height for a page break.
 */
#include "dorvane/planner/print_layout.h"

#include "common/number_text.h"

namespace dorvane::planner {

namespace {

constexpr double kTopInches = 0.5;
constexpr double kPageBreakInches = 10.0;
constexpr double kTitlePoints = 18.0;
constexpr double kBodyPoints = 10.0;

// Lines of one page, written top down; an item whose column the line has passed goes on a new
// line at that column.
class PageWriter {
public:
    // Opening a page at once ensures that finish has a last page to append to.
    explicit PageWriter(platform::PrintDocument& doc) : m_doc(doc) { newPage(); }

    void newPage() {
        m_doc.pages.append(platform::PrintPage{});
        m_y = kTopInches;
    }
    double y() const { return m_y; }
    int pageNumber() const { return static_cast<int>(m_doc.pages.size()); }
    void setPointSize(double points) { m_points = points; }

    // Columns count from 1, and reached is the first free one. Twelve characters at column 10
    // reach 22, so an item for column 20 starts a new line, while one for column 22 stays.
    void line(const QList<platform::PrintItem>& items) {
        platform::PrintLine current{m_y, m_points, false, {}};
        int reached = 1;
        for (const platform::PrintItem& item : items) {
            if (item.column < reached) {
                finish(current);
                current = platform::PrintLine{m_y, m_points, false, {}};
            }
            current.items.append(item);
            reached = item.column + static_cast<int>(item.text.size());
        }
        finish(current);
    }
    void emptyLine() { line({}); }

private:
    void finish(platform::PrintLine& l) {
        m_doc.pages.last().lines.append(l);
        m_y += lineHeightInches(m_points);
    }

    platform::PrintDocument& m_doc;
    double m_y = kTopInches;
    double m_points = kTitlePoints;
};

// Cells start at columns 10, 20, 30 and so on. A cell of more than ten characters pushes its
// right-hand neighbour to a new line.
QList<platform::PrintItem> tableRow(const QStringList& cells) {
    QList<platform::PrintItem> items;
    for (qsizetype c = 0; c < cells.size(); ++c)
        items.append({10 * static_cast<int>(c + 1), cells[c]});
    return items;
}

QString siteLine(const PrintHeading& h) {
    return QStringLiteral("Reference Coordinates:  Longitude ") + h.longitudeText + QLatin1Char(' ') +
           h.westLetter + QStringLiteral("     Latitude ") + h.latitudeText;
}

}  // namespace

double lineHeightInches(double pointSize) {
    return pointSize * 1.2 / 72.0;
}

platform::PrintDocument ephemerisPrintout(const EphemerisTable& shown, const PrintHeading& heading) {
    platform::PrintDocument doc;
    PageWriter page(doc);
    page.line({{1, QStringLiteral("JUPITER/SOLAR EPHEMERIS    ") + heading.date}});
    page.emptyLine();
    page.setPointSize(kBodyPoints);
    page.line({{10, siteLine(heading)}});
    const EphemerisLabels& l = shown.labels;
    page.line({{10, l.LbLJupRA}, {30, l.LbLJupDec}});
    page.line({{10, l.LbLSunRA}, {30, l.LbLSunDec}});
    page.line({{10, l.LBLDe}, {30, l.LbLDist}});
    page.emptyLine();
    // The loop prints row 0 as an ordinary row on the first page; this copy serves the later
    // pages. value gives an empty list when the table has no rows.
    const QStringList titles = shown.rows.value(0);
    for (qsizetype i = 0; i < shown.rows.size(); ++i) {
        if (page.y() >= kPageBreakInches) {
            page.newPage();
            page.line({{30, QStringLiteral("JUPITER SOLAR EPHEMERIS    ") + heading.date +
                                QStringLiteral("   Page ") + common::strText(page.pageNumber())}});
            page.emptyLine();
            page.line(tableRow(titles));
        }
        page.line(tableRow(shown.rows[i]));
    }
    return doc;
}

platform::PrintDocument predictionPrintout(const PredictionGrid& grid, const PrintHeading& heading,
                                           const LimitTexts& limits, const QString& versionText) {
    platform::PrintDocument doc;
    PageWriter page(doc);
    page.line(
        {{1, QStringLiteral("JUPITER EVENT PREDICTIONS    ") + heading.date + QStringLiteral("    GMT")}});
    page.emptyLine();
    page.setPointSize(kBodyPoints);
    page.line({{10, siteLine(heading)}});
    page.line({{10, QStringLiteral("Exclude times when Jupiter is below ") + limits.jupAltMin +
                        QStringLiteral(" deg.")}});
    page.line({{10, QStringLiteral("Exclude times when Sun is above ") + limits.sunAltMax +
                        QStringLiteral(" deg.")}});
    page.line({{10, QStringLiteral("Dorvane Software Version ") + versionText}});
    page.emptyLine();
    for (const QStringList& row : grid.rows)
        page.line(tableRow(row));
    return doc;
}

}  // namespace dorvane::planner
