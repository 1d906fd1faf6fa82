/*
 * Pins down how chart annotations are kept: the CSV text written for them and read back, the name
 * of that file, the bounded table in memory, the label list, and the helpers that compute slopes,
 * pick angles out of a reply and format table rows. The file tests feed the writer's bytes to the
 * parser, and hand-written lines cover forms the writer does not produce. Most tests walk a table
 * of cases and print the case with a failure. They share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "spectrograph/display/annotation_table.h"

namespace spectrograph::display {
namespace {

// Fields not set here keep the record's defaults; the expected bytes further down show them as
// stop time 0, second frequency 0 and slope -99999.
AnnotationRec point(const QString& text, double start, double f1, int chart = 0) {
    AnnotationRec r;
    r.Text = text;
    r.StartTime = start;
    r.Freq1 = f1;
    r.ChartNum = static_cast<std::int16_t>(chart);
    return r;
}

TEST(AnnotationFileTest, EveryKindOfLabelAndEntryReadsBackWhole) {
    // The two times lie about one second apart, 1/86400 = 0.0000115741 of a day, so a writer that
    // kept few decimals would merge them and fail the comparison.
    AnnotationRec slope = point(QStringLiteral("Slope"), 44481.6041666667, 25.5e6, 1);
    slope.StopTime = 44481.6041782407;
    slope.Freq2 = 21.25e6;
    slope.Slope = -4250.123;
    slope.CML = 123.4;
    slope.IoPhase = 201.7;
    AnnotationRec region = point(QStringLiteral("L-burst, strong"), 44481.5, 22e6);
    region.StopTime = 44481.51;
    region.Freq2 = 28e6;
    // The labels carry what could break a comma-separated line: commas, line ends, quotes at
    // either end or before a comma, no text at all, and a letter outside ASCII.
    const std::vector<AnnotationRec> entries{
        point(QStringLiteral("S-burst"), 44481.25, 20.5e6),
        point(QStringLiteral("a, b, c"), 44481.26, 20.6e6, 1),
        point(QStringLiteral("CML3 = 123.4\r\nIO PHASE = 201.7\r\n"), 44481.27, 24e6),
        point(QStringLiteral("the \"5 m\" dish"), 44481.28, 24e6),
        point(QStringLiteral("\"quoted\""), 44481.29, 24e6),
        point(QStringLiteral("ends in a quote\""), 44481.30, 24e6),
        point(QStringLiteral("quote\", then comma"), 44481.30, 24e6),
        point(QStringLiteral("\"\",\"\""), 44481.30, 24e6),
        point(QString(), 44481.31, 24e6),
        point(QStringLiteral("caf\u00e9"), 44481.32, 24e6),
        slope,
        region};
    const auto read = parseAnnotationFile(annotationFileBytes(entries));
    ASSERT_TRUE(read.ok()) << read.errorText().toStdString();
    // Stops the test on a differing count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(read->size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ((*read)[i], entries[i]) << "entry " << i << " " << entries[i].Text.toStdString();
}

TEST(AnnotationFileTest, PointIsWrittenWithQuotedFieldsAndBlankSignedNumbers) {
    AnnotationRec r = point(QStringLiteral("say \"hi\""), 44481.5, 25e6, 1);
    const QByteArray bytes = annotationFileBytes({r});
    // A number that is not negative gets a blank in the sign's place, so 44481.5 becomes "
    // 44481.5" while -99999 has none. Quotes inside the label are doubled. Comparing whole byte
    // strings also fixes the heading line and the CRLF ends.
    EXPECT_EQ(bytes,
              QByteArrayLiteral(
                  "\"Annotation\",\"Start Time\",\"Freq 1\",\"Stop Time\",\"Freq 2\",\"Slope\",\"Chart #\","
                  "\"CML\",\"Io Phase\"\r\n"
                  "\"say \"\"hi\"\"\",\" 44481.5\",\" 25000000\",\" 0\",\" 0\",\"-99999\",\" 1\",\" 0\","
                  "\" 0\"\r\n"));
}

TEST(AnnotationFileTest, ReaderCases) {
    // Writing no entries yields the heading line with its line end, so each body below starts on a
    // fresh line.
    const QByteArray header = annotationFileBytes({});
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<QString> labels;
        std::vector<double> ioPhases;
    };
    // The ninth field is whatever follows the eighth comma, or the last comma when there are
    // fewer. In "x",1,2,3,4,5,0,6,7,8 that rest is 7,8, which reads as 7; in the four-field line
    // it is the quoted 9.5, whose trailing blanks do not count.
    const Case cases[] = {
        {"header only", "", {}, {}},
        {"short lines and lines without a comma take no place",
         "\r\n,\r\n\"no commas in this line at all\"\r\n\"A\",\" 1\",\" 2\",\" 0\",\" 0\",\"-99999\",\" "
         "0\",\" 0\",\" 7\"\r\n",
         {QStringLiteral("A")},
         {7}},
        {"old form: quotes inside a label written as they are",
         "\"say \"hi\" now\",\" 1\",\" 2\",\" 0\",\" 0\",\"-99999\",\" 0\",\" 0\",\" 0\"\r\n"
         "\"5\" dish\",\" 1\",\" 2\",\" 0\",\" 0\",\"-99999\",\" 0\",\" 0\",\" 0\"\r\n"
         "\"end\"\",\" 1\",\" 2\",\" 0\",\" 0\",\"-99999\",\" 0\",\" 0\",\" 0\"\r\n",
         {QStringLiteral("say \"hi\" now"), QStringLiteral("5\" dish"), QStringLiteral("end\"")},
         {0, 0, 0}},
        {"fewer fields: what follows the last comma is the ninth field",
         "\"label\",\" 44481.5\",\" 20000000\",\" 9.5  \"\r\n",
         {QStringLiteral("label")},
         {9.5}},
        {"more commas: the ninth field is the rest",
         "\"x\",1,2,3,4,5,0,6,7,8\r\n",
         {QStringLiteral("x")},
         {7}},
        {"lone LF line ends and no end at the last line",
         "\"a\",1,2,0,0,-99999,0,0,1\n\"b\",1,2,0,0,-99999,0,0,2",
         {QStringLiteral("a"), QStringLiteral("b")},
         {1, 2}},
    };
    for (const Case& c : cases) {
        const auto read = parseAnnotationFile(header + c.body);
        ASSERT_TRUE(read.ok()) << c.name;
        ASSERT_EQ(read->size(), c.labels.size()) << c.name;
        for (size_t i = 0; i < c.labels.size(); ++i) {
            EXPECT_EQ((*read)[i].Text, c.labels[i]) << c.name;
            EXPECT_EQ((*read)[i].IoPhase, c.ioPhases[i]) << c.name;
        }
    }
}

TEST(AnnotationFileTest, EmptyFileAndMoreThanTheTableHoldsAreErrors) {
    EXPECT_FALSE(parseAnnotationFile(QByteArray()).ok());
    // The entries are all alike, which shows that duplicates are kept and counted one by one.
    // Exactly kMaxAnnotations must still load; a single one more fails the whole file instead of
    // being cut off.
    std::vector<AnnotationRec> entries(kMaxAnnotations, point(QStringLiteral("L-burst"), 44481.5, 25e6));
    EXPECT_TRUE(parseAnnotationFile(annotationFileBytes(entries)).ok());
    entries.push_back(entries.back());
    EXPECT_FALSE(parseAnnotationFile(annotationFileBytes(entries)).ok());
}

TEST(AnnotationFileTest, FileStandsBesideTheDataFile) {
    // Only a dot after the last folder separator starts an extension, so the one in obs.v2 stays,
    // and both slash and backslash separate folders. An empty data name leaves just the suffix.
    const struct {
        QString data;
        QString annotations;
    } cases[] = {
        {QStringLiteral("/data/211012143000.sps"), QStringLiteral("/data/211012143000-Annotations.csv")},
        {QStringLiteral("/data/obs.v2/211012143000.sps"),
         QStringLiteral("/data/obs.v2/211012143000-Annotations.csv")},
        {QStringLiteral("/data/obs.v2/noextension"),
         QStringLiteral("/data/obs.v2/noextension-Annotations.csv")},
        {QStringLiteral("C:\\data.x\\run.spt"), QStringLiteral("C:\\data.x\\run-Annotations.csv")},
        {QString(), QStringLiteral("-Annotations.csv")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(annotationFileFor(c.data), c.annotations) << c.data.toStdString();
}

TEST(AnnotationTableTest, HoldsAtMostTheLimit) {
    AnnotationTable table;
    // Start times run 1, 2, 3 and so on, which lets the check after the removal tell which entry
    // moved.
    for (int i = 0; i < kMaxAnnotations; ++i)
        ASSERT_TRUE(table.add(point(QStringLiteral("p"), 1 + i, 25e6)));
    // A refused add must leave the count as it was.
    EXPECT_FALSE(table.add(point(QStringLiteral("one too many"), 5000, 25e6)));
    EXPECT_EQ(table.AnnotationCount(), kMaxAnnotations);
    table.remove(1);
    // Entries are numbered from 1 and close up after a removal: the former second one, with start
    // time 2, is now the first.
    EXPECT_EQ(table.entry(1).StartTime, 2);
    EXPECT_TRUE(table.add(point(QStringLiteral("fits again"), 5000, 25e6)));
}

TEST(LabelFileTest, ItemsAtCommasAndLineEndsQuotedOnesWhole) {
    // Blanks around an item are dropped and empty items vanish, so the blank line and the line of
    // two commas add nothing. The comma inside quotes does not split, and the last item needs no
    // line end.
    const auto items =
        parseLabelFile("L-burst\r\n  S-burst, N-Event\r\n\"Solar, Type III\"\r\n\r\n,,\r\nlast");
    ASSERT_TRUE(items.ok());
    EXPECT_EQ(*items,
              (QStringList{QStringLiteral("L-burst"), QStringLiteral("S-burst"), QStringLiteral("N-Event"),
                           QStringLiteral("Solar, Type III"), QStringLiteral("last")}));
    EXPECT_EQ(*parseLabelFile(defaultLabelFileBytes()), kDefaultLabels);
    EXPECT_FALSE(parseLabelFile(QByteArray()).ok());
}

TEST(SlopeTest, DriftRateInKiloHertzPerSecond) {
    // Times are in days, so this is one second. The first result is about -499.975; the tolerance
    // of 0.001 is tight enough to notice a missing guard, which would give -500, yet wider than
    // the rounding of the dates.
    const double second = 1.0 / 86400.0;
    // 1 MHz down in 2 s: -500 kHz/s, less the 0.0001 s guard (date values near 44481 carry about
    // 1 µs).
    EXPECT_NEAR(slopeKHzPerSecond(44481.5, 25e6, 44481.5 + 2 * second, 24e6), -1000.0 / 2.0001, 1e-3);
    // Two points of one sweep: divided by 0.0001 s, not by zero.
    EXPECT_DOUBLE_EQ(slopeKHzPerSecond(44481.5, 25e6, 44481.5, 25.001e6), 1.0 / 0.0001);
}

TEST(JisAnglesTest, ValuesAfterTheirKeysUpToABlankOrLineEnd) {
    // The blank after 123.4 ends the number, so the unit behind it is ignored. A missing key, an
    // empty value or a word gives 0 for that angle without disturbing the other.
    const struct {
        QString reply;
        double cml;
        double io;
    } cases[] = {
        {QStringLiteral("DATE = 2021/10/12\r\nCML3 = 123.4\r\nIO PHASE = 201.7\r\n"), 123.4, 201.7},
        {QStringLiteral("CML3 = 123.4 deg\r\nIO PHASE = 056.7"), 123.4, 56.7},
        {QStringLiteral("IO PHASE = 201.7\r\n"), 0, 201.7},
        {QStringLiteral("CML3 = \r\nIO PHASE = none\r\n"), 0, 0},
        {QString(), 0, 0},
    };
    for (const auto& c : cases) {
        const JisAngles a = jisAngles(c.reply);
        EXPECT_DOUBLE_EQ(a.cml, c.cml) << c.reply.toStdString();
        EXPECT_DOUBLE_EQ(a.ioPhase, c.io) << c.reply.toStdString();
    }
}

TEST(StreamTextLabelTest, LosesLineEndsAndIsBounded) {
    // Each CR LF pair turns into one blank, the final one included, hence the blank at the end.
    EXPECT_EQ(streamTextLabel(QStringLiteral("CML3 = 1\r\nIO PHASE = 2\r\n")),
              QStringLiteral("CML3 = 1 IO PHASE = 2 "));
    EXPECT_EQ(streamTextLabel(QString(10000, u'x')).size(), kMaxStreamTextLength);
}

TEST(NotepadRowTest, CellsOfEachKindOfEntry) {
    // 2021-10-12 14:30:00 UT
    const double t = 44481.0 + 14.5 / 24.0;
    // With both angles at zero a point leaves its two angle cells empty, as it does the stop,
    // second frequency and slope cells.
    AnnotationRec pt = point(QStringLiteral("L-burst"), t, 25.4e6, 1);
    // A slope fills every cell, so its unset phase shows as 0.0. The stop time is one hour on,
    // 15:30, and has one blank after the date where the start time has two. Frequencies are shown
    // in kHz and -1.26 is rounded to -1.3.
    AnnotationRec sl = point(QStringLiteral("Slope"), t, 25.4e6);
    sl.StopTime = t + 1.0 / 24.0;
    sl.Freq2 = 21.6e6;
    sl.Slope = -1.26;
    sl.CML = 123.45;
    // One angle that is not zero is enough to show both, so the unset CML appears as 0.0 here.
    AnnotationRec io = pt;
    io.IoPhase = 201.7;
    const struct {
        AnnotationRec rec;
        QStringList row;
    } cases[] = {
        {pt,
         {QStringLiteral("L-burst"), QStringLiteral("2021/10/12  14:30:00"), QStringLiteral("25400"),
          QString(), QString(), QString(), QStringLiteral(" 1"), QString(), QString()}},
        {sl,
         {QStringLiteral("Slope"), QStringLiteral("2021/10/12  14:30:00"), QStringLiteral("25400"),
          QStringLiteral("2021/10/12 15:30:00"), QStringLiteral("21600"), QStringLiteral("-1.3"),
          QStringLiteral(" 0"), QStringLiteral("123.5"), QStringLiteral("0.0")}},
        {io,
         {QStringLiteral("L-burst"), QStringLiteral("2021/10/12  14:30:00"), QStringLiteral("25400"),
          QString(), QString(), QString(), QStringLiteral(" 1"), QStringLiteral("0.0"),
          QStringLiteral("201.7")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(notepadRow(c.rec), c.row) << c.rec.Text.toStdString();
}

}  // namespace
}  // namespace spectrograph::display
