/*
 * Checks how tables become print documents and how a print command reaches the printer. Synthetic
 * tables go through ephemerisPrintout and predictionPrintout, and the resulting lines are compared
 * by column, text, height and point size. The last test drives the real windows instead, with a
 * recording printer and scripted prompts standing in for the desktop.
 */
#include "dorvane/planner/print_layout.h"
#include "platform/fakes/recording_printer.h"

#include "common/date_value.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/planner/ui/planner_outputs.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

const PrintHeading kHeading{QStringLiteral("2024/12/07"), QStringLiteral("75:00:00.0"), QStringLiteral("W"),
                            QStringLiteral("40:00:00.0")};

// Each item becomes "column@text", so one string comparison covers both its position and its
// wording.
QStringList texts(const platform::PrintLine& line) {
    QStringList out;
    for (const platform::PrintItem& item : line.items)
        out << QString::number(item.column) + QLatin1Char('@') + item.text;
    return out;
}

// Row 0 holds the titles, so the table has rows + 1 entries. A cell such as r3c2 names its own row
// and column, which makes a lost or misplaced row visible.
EphemerisTable tableOf(int rows) {
    EphemerisTable t;
    t.rows << kEphemerisTitles;
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        for (int c = 0; c < kEphemerisColumns; ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c);
        t.rows << row;
    }
    return t;
}

TEST(EphemerisPrintout, FirstPageHeadsTheTable) {
    const platform::PrintDocument doc = ephemerisPrintout(tableOf(12), kHeading);
    ASSERT_EQ(doc.pages.size(), 1);
    const QList<platform::PrintLine>& lines = doc.pages[0].lines;
    // Seven heading lines, then the title row and the 12 data rows.
    ASSERT_EQ(lines.size(), 7 + 13);
    EXPECT_EQ(texts(lines[0]), QStringList{"1@JUPITER/SOLAR EPHEMERIS    2024/12/07"});
    EXPECT_DOUBLE_EQ(lines[0].yInches, 0.5);
    EXPECT_DOUBLE_EQ(lines[0].pointSize, 18.0);
    EXPECT_DOUBLE_EQ(lines[1].pointSize, 18.0);  // the empty line under the title
    EXPECT_DOUBLE_EQ(lines[2].pointSize, 10.0);
    EXPECT_EQ(texts(lines[2]),
              QStringList{"10@Reference Coordinates:  Longitude 75:00:00.0 W     Latitude 40:00:00.0"});
    EXPECT_EQ(texts(lines[3]), (QStringList{"10@Jup RA:", "30@Jup Dec:"}));
    EXPECT_EQ(texts(lines[5]), (QStringList{"10@De:", "30@Distance:"}));
    EXPECT_EQ(texts(lines[7]).first(), QStringLiteral("10@GMT "));
    EXPECT_EQ(texts(lines[7]).last(), QStringLiteral("110@Sun HA"));
}

TEST(EphemerisPrintout, LongTablesArePagedWithTitlesAndNumbers) {
    const EphemerisTable table = tableOf(1440);
    const platform::PrintDocument doc = ephemerisPrintout(table, kHeading);
    ASSERT_GT(doc.pages.size(), 20);
    // The first page's count below takes off its 7 heading lines but still includes the column
    // titles; starting at -1 cancels that one line.
    int rowsPrinted = -1;  // the titles of the first page
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        const QList<platform::PrintLine>& lines = doc.pages[p].lines;
        // The break comes before a row that would start at 10 inches or lower.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            ASSERT_LT(lines[i].yInches, 10.0) << p;
        if (p > 0) {
            EXPECT_EQ(texts(lines[0]),
                      QStringList{
                          QStringLiteral("30@JUPITER SOLAR EPHEMERIS    2024/12/07   Page  %1").arg(p + 1)});
            EXPECT_DOUBLE_EQ(lines[0].yInches, 0.5);
            EXPECT_TRUE(lines[1].items.isEmpty());
            EXPECT_EQ(texts(lines[2]).first(), QStringLiteral("10@GMT "));
            // Later pages spend three lines before their data: the numbered page title, an empty
            // line and the repeated column titles.
            rowsPrinted += static_cast<int>(lines.size()) - 3;
        } else {
            rowsPrinted += static_cast<int>(lines.size()) - 7;
        }
    }
    EXPECT_EQ(rowsPrinted, 1440);
    // Together with the count of 1440, this shows that the last row was neither dropped at a page
    // break nor replaced by another.
    EXPECT_EQ(texts(doc.pages.last().lines.last()).first(), QStringLiteral("10@r1439c0"));
}

TEST(PredictionPrintout, OnePageWithTheTable) {
    PredictionGrid grid;
    grid.rows << QStringList{"", "Begin", " End", "Begin", " End", "Begin", " End"};
    for (int m = 0; m < 6; ++m)
        grid.rows << QStringList{QStringLiteral("Mode-%1").arg(m), "NONE", "", "", "", "", ""};
    // This replaces Mode-0. The name has 21 characters, so starting at column 10 it runs past
    // column 20, where the first Begin time belongs.
    grid.rows[1] = QStringList{"A-very-long-mode-name", "03:15", "04:40", "", "", "", ""};
    // The two limits are Jupiter's first and then the Sun's, as the two "Exclude" lines show.
    const platform::PrintDocument doc = predictionPrintout(
        grid, kHeading, {QStringLiteral("5"), QStringLiteral("-6")}, QStringLiteral("3.1.0"));
    ASSERT_EQ(doc.pages.size(), 1);
    const QList<platform::PrintLine>& lines = doc.pages[0].lines;
    EXPECT_EQ(texts(lines[0]), QStringList{"1@JUPITER EVENT PREDICTIONS    2024/12/07    GMT"});
    EXPECT_EQ(texts(lines[3]), QStringList{"10@Exclude times when Jupiter is below 5 deg."});
    EXPECT_EQ(texts(lines[4]), QStringList{"10@Exclude times when Sun is above -6 deg."});
    EXPECT_EQ(texts(lines[5]), QStringList{"10@Dorvane Software Version 3.1.0"});
    // Grid column n prints at 10 + 10 * n. The first item is skipped because it belongs to the
    // blank corner cell.
    EXPECT_EQ(texts(lines[7]).mid(1, 2), (QStringList{"20@Begin", "30@ End"}));
    // A name longer than its column puts the rest of the row on the next line, at its columns.
    EXPECT_EQ(texts(lines[8]), QStringList{"10@A-very-long-mode-name"});
    EXPECT_EQ(texts(lines[9]).mid(0, 2), (QStringList{"20@03:15", "30@04:40"}));
    EXPECT_EQ(texts(lines[10]).mid(0, 2), (QStringList{"10@Mode-1", "20@NONE"}));
    // Seven heading lines, the titles, six modes and the one extra line that the long name causes.
    EXPECT_EQ(lines.size(), 7 + 1 + 6 + 1);
}

TEST(PredictionPrintout, PrintButtonPrintsTheDayShown) {
    testing::PlannerFixture f;
    // The fixture is declared before the window, so the planner core outlives the form that uses
    // it.
    ui::Form1 main(f.started(), QString());
    platform::fakes::RecordingPrinter printer;
    printer.pdfPath = QStringLiteral("/tmp/out.pdf");
    // The printer has to be in place before the print button is clicked below.
    main.outputs().setServices(&printer, nullptr);
    main.findChild<QToolButton*>(QStringLiteral("CmdPredict"))->click();
    ui::Form3* form = main.outputs().predictionWindow();
    ASSERT_NE(form, nullptr);
    // The answer is scripted before the click, because the message appears while the click is
    // still being handled.
    f.prompts.expectMessage(platform::MsgResult::Ok);
    form->findChild<QPushButton*>(QStringLiteral("CmdPredictPrint"))->click();
    ASSERT_EQ(printer.documents.size(), 1);
    EXPECT_EQ(printer.jobs[0], QStringLiteral("Jupiter Event Predictions"));
    // The date is the fixture clock's start day, which the planner shows after start-up.
    EXPECT_EQ(texts(printer.documents[0].pages[0].lines[0]),
              QStringList{"1@JUPITER EVENT PREDICTIONS    2017/09/22    GMT"});
    // The message quotes the path that the recording printer was given, so the user learns where
    // the printout went.
    EXPECT_EQ(f.prompts.messages().last(),
              QStringLiteral("No printer is set up: the printout was saved as /tmp/out.pdf"));
}

}  // namespace
}  // namespace dorvane::planner
