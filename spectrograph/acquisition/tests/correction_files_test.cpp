// The correction (and seed) file and the calibration CSV: bytes written, rules of their readers,
// and the noise temperature from a calibration.

#include <gtest/gtest.h>

#include <QLocale>

#include "spectrograph/acquisition/correction_files.h"

namespace spectrograph::acquisition {
namespace {

// Splits at line feeds and drops the empty piece after the last one, so the list size is the
// number of written lines: "a\r\nb\r\n" gives "a\r" and "b\r". The carriage return stays on each
// piece, which lets the expectations check it. Empty input gives an empty list.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

TEST(CorrectionFile, SeedOf200ChannelsFrom28To18MHzNamesTheFrequencyEachValueWasMeasuredAt) {
    // Entry j is channel j - 1 counted from 18 MHz; the file lists entry 200 first.
    std::vector<double> means(201, 0.0);
    // Quarters are exact in binary, so the text shows them without rounding: entry 200 is 1050,
    // entry 199 is 1049.75 and entry 1 is 1000.25. Entry 0 has no channel and stays 0.
    for (int j = 1; j <= 200; ++j)
        means[static_cast<size_t>(j)] = 1000 + j / 4.0;
    using Spacing = state::ChannelGrid::Spacing;
    const struct {
        Spacing spacing;
        const char *second, *last;
    } cases[] = {
        // A serial receiver steps 50 kHz down from 28 MHz: its last value is one step above 18 MHz.
        {Spacing::ReceiverSteps, " 2, 27950000, 1049.75\r", " 200, 18050000, 1000.25\r"},
        // Bridge bins run from 18 MHz up, 50 kHz apart: the first is one bin below 28 MHz.
        {Spacing::BridgeBins, " 2, 27900000, 1049.75\r", " 200, 18000000, 1000.25\r"},
        // Both ends on a value: 10000000 / 199 = 50251.26 Hz apart.
        {Spacing::EndToEnd, " 2, 27949749, 1049.75\r", " 200, 18000000, 1000.25\r"},
    };
    for (const auto& c : cases) {
        const QByteArray bytes =
            correctionFileBytes(means, {}, false, state::ChannelGrid(18e6, 28e6, 200, c.spacing));
        const QList<QByteArray> lines = linesOf(bytes);
        ASSERT_EQ(lines.size(), 200);
        // Bridge bins are named by their lower edge, so the topmost one starts at 28 MHz - 50 kHz.
        // The other two spacings put their first value on 28 MHz itself.
        EXPECT_EQ(lines[0], c.spacing == Spacing::BridgeBins ? QByteArray(" 1, 27950000, 1050\r")
                                                             : QByteArray(" 1, 28000000, 1050\r"));
        EXPECT_EQ(lines[1], QByteArray(c.second));
        EXPECT_EQ(lines[199], QByteArray(c.last));
        // Checked on the raw bytes because linesOf drops what follows the last line feed and would
        // hide a missing one.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
    }
}

TEST(CorrectionFile, NumbersTakeTheirSignPlaceAndAPointWhateverTheLocale) {
    const QLocale before;
    // German writes a decimal comma, which in this file would read as one more field separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray bytes =
        correctionFileBytes({0, -1.5, 0}, {0, 2.25, 1.0 / 3}, true,
                            state::ChannelGrid(20e6, 30e6, 2, state::ChannelGrid::Spacing::EndToEnd));
    // The default locale belongs to the whole process, so it is put back before the check and
    // before other tests run.
    QLocale::setDefault(before);
    EXPECT_EQ(bytes, QByteArray(" 1, 30000000, 0, .333333333333333\r\n 2, 20000000,-1.5, 2.25\r\n"));
}

// Both formulas give multiples of 1/8, which survive the trip through decimal text exactly, so the
// vectors can be compared with ==. The comparison includes entry 0, which is 0 in both.
TEST(CorrectionFile, WrittenAndReadBackRestoresEveryEntryOfBothReceivers) {
    std::vector<double> a(201), b(201);
    for (size_t j = 1; j <= 200; ++j) {
        a[j] = static_cast<double>(j) * 1.125 - 30;
        b[j] = -static_cast<double>(j) / 8;
    }
    const auto read = readCorrectionFile(correctionFileBytes(
        a, b, true, state::ChannelGrid(18e6, 28e6, 200, state::ChannelGrid::Spacing::ReceiverSteps)));
    ASSERT_TRUE(read.ok()) << read.errorText().toStdString();
    EXPECT_EQ(read->lines, 200);
    EXPECT_TRUE(read->dual);
    EXPECT_EQ(read->values, a);
    EXPECT_EQ(read->values2, b);
    EXPECT_EQ(read->freqs[1], 28000000);
    EXPECT_EQ(read->freqs[200], 18050000);
}

TEST(CorrectionFile, ReaderTakesStepsAndRefusesWhatItCannotPlace) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool ok;
        std::vector<double> values;  // entries 0..lines when read
        std::vector<double> values2;
    };
    // With n counted lines, the line numbered i fills entry n + 1 - i: of three lines, number 1
    // goes to entry 3 and number 3 to entry 1. The count therefore has to be known before a value
    // is placed, which is why blank lines at the end must not raise it. An index that has no line
    // leaves its entry at 0.
    const std::vector<Case> cases{
        {"three fields: the rest of the line is the value",
         " 1, 30, 5 \r\n 2, 20, -7\r\n",
         true,
         {0, -7, 5},
         {0, 0, 0}},
        {"four fields: the fourth is receiver 2", "1,30,5,6\r\n2,20,7,8\r\n", true, {0, 7, 5}, {0, 8, 6}},
        {"lines in any order go to their own entries",
         "2,20,7\n1,30,5\n3,10,1\n",
         true,
         {0, 1, 7, 5},
         {0, 0, 0, 0}},
        {"a line with the last index ends the reading",
         "1,30,5\n3,10,9\nnot read\n",
         true,
         {0, 9, 0, 5},
         {0, 0, 0, 0}},
        {"blank lines at the end do not count", "1,30,5\n2,20,7\n\r\n\n", true, {0, 7, 5}, {0, 0, 0}},
        {"a header line without commas is no correction file", "Correction\r\n1,30,5\r\n", false, {}, {}},
        {"one line only", "1,30,5\r\n", false, {}, {}},
        {"an empty file", "", false, {}, {}},
        {"index 0", "0,30,5\n2,20,7\n", false, {}, {}},
        {"index above the line count", "1,30,5\n9,20,7\n", false, {}, {}},
        {"a later line with one comma", "1,30,5\n2,20\n3,10,1\n", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = readCorrectionFile(c.bytes);
        ASSERT_EQ(read.ok(), c.ok) << read.errorText().toStdString();
        // A refused file has no value to look into, so just its error text is checked before going
        // on to the next case.
        if (!c.ok) {
            EXPECT_FALSE(read.errorText().isEmpty());
            continue;
        }
        EXPECT_EQ(read->values, c.values);
        EXPECT_EQ(read->values2, c.values2);
    }
}

// Step 15 is the calibration point and each step below it has half the temperature, down to step
// 1: t[k] = point / 2^(15 - k). Step 0 lies outside this series and is fixed at 290 K.
TEST(Calibration, StepTemperaturesHalveFromTheCalibrationPoint) {
    CalTemps t{};
    fillCalTemps(t, 100000000);
    EXPECT_EQ(t[0], 290);
    EXPECT_DOUBLE_EQ(t[1], 100000000.0 / 16384);  // 6103.5 K
    EXPECT_EQ(t[14], 50000000);
    EXPECT_EQ(t[15], 100000000);
    // The copy starts from filled temperatures, so a point of 0 that cleared them or reset one of
    // them would show.
    CalTemps kept = t;
    fillCalTemps(kept, 0);
    EXPECT_EQ(kept, t) << "a point of 0 changes nothing";
}

// The flat step-by-channel table that calCell indexes, with the temperature of each step. Both
// start at zero, so a cell that a reader did not touch can be told from one it filled. The cast
// makes the product a size_t before it is used as a size.
struct CalTables {
    std::vector<double> sums = std::vector<double>(static_cast<size_t>(kCalSteps) * kCalChannels, 0.0);
    CalTemps temps{};
};

TEST(Calibration, CsvLabelsEachChannelWithItsFrequencyAndWritesPointsAnywhere) {
    CalTables c;
    fillCalTemps(c.temps, 100000000);
    std::array<std::int32_t, kCalSteps> counts{};
    for (int k = 0; k < 16; ++k) {
        counts[static_cast<size_t>(k)] = 120 + k;
        calCell(c.sums, k, 0) = 10 * k + 0.25;
        calCell(c.sums, k, 1) = 10 * k + 1234.56;
    }
    const QLocale before;
    // A decimal comma here would split the raw value into two fields.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QByteArray bytes = calibrationCsvBytes(
        CalibrationCsvInput{c.sums, counts, c.temps, 1.0,
                            state::ChannelGrid(18e6, 28e6, 2, state::ChannelGrid::Spacing::EndToEnd)});
    QLocale::setDefault(before);
    const QList<QByteArray> lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 1 + 16 * 2);
    EXPECT_EQ(lines[0], QByteArray("Channel,Frequency,Noise Temperature,Raw Value, Num Samples\r"));
    EXPECT_EQ(lines[1], QByteArray(" 0, 18000000, 290,0.3,120\r"));
    EXPECT_EQ(lines[2], QByteArray(" 1, 28000000, 290,1234.6,120\r"));
    EXPECT_EQ(lines[3], QByteArray(" 0, 18000000, 6103,10.3,121\r"));
    EXPECT_EQ(lines[32], QByteArray(" 1, 28000000, 100000000,1384.6,135\r"));
}

TEST(Calibration, WrittenCsvReadsBackIntoTheTables) {
    CalTables written;
    fillCalTemps(written.temps, 100000000);
    std::array<std::int32_t, kCalSteps> counts{};
    counts.fill(50);
    // Values end in .5 because the file keeps one decimal; a finer fraction would not come back
    // equal.
    for (int k = 0; k < 16; ++k)
        for (int ch = 0; ch < 200; ++ch)
            calCell(written.sums, k, ch) = 100 * k + ch + 0.5;
    CalTables read;
    const auto steps = readCalibrationFile(
        calibrationCsvBytes(CalibrationCsvInput{
            written.sums, counts, written.temps, 1.0,
            state::ChannelGrid(18e6, 28e6, 200, state::ChannelGrid::Spacing::ReceiverSteps)}),
        read.temps, read.sums);
    ASSERT_TRUE(steps.ok()) << steps.errorText().toStdString();
    EXPECT_EQ(*steps, 16);
    // The file holds whole kelvins, so what returns is the floor of what was written: 6103.5 comes
    // back as 6103.
    for (int k = 1; k < 16; ++k)
        EXPECT_EQ(read.temps[static_cast<size_t>(k)], std::floor(written.temps[static_cast<size_t>(k)])) << k;
    EXPECT_EQ(calCell(read.sums, 0, 0), 0.5);
    EXPECT_EQ(calCell(read.sums, 15, 199), 1699.5);
}

// A new step starts when the temperature rises, so the reader needs no step number in the file.
// The fourth field goes to the cell of the current step and the channel named in the first field.
TEST(Calibration, ReaderGroupsLinesIntoStepsAndRefusesWhatItCannotPlace) {
    const QByteArray head = "Channel,Frequency,Noise Temperature,Raw Value, Num Samples\r\n";
    struct Case {
        const char* name;
        QByteArray body;
        int steps;                                 // 0: refused
        std::vector<std::array<double, 3>> cells;  // step, channel, value
    };
    // Temperatures 300 to 316 rise line by line, so each line opens a step of its own. The values
    // k + 1 are never 0, which makes the cell left empty by the 17th step visible.
    QByteArray seventeen, eighteen;
    for (int k = 0; k < 17; ++k)
        seventeen += " 0, 1, " + QByteArray::number(300 + k) + "," + QByteArray::number(k + 1) + ",9\r\n";
    eighteen = seventeen + " 0, 1, 999,18,9\r\n";
    const std::vector<Case> cases{
        {"a repeated or lower temperature stays in the step",
         " 0, 1, 290,5,9\r\n 1, 1, 290,6,9\r\n 2, 1, 100,7,9\r\n 0, 1, 6103,8,9\r\n",
         2,
         {{{0, 0, 5}}, {{0, 1, 6}}, {{0, 2, 7}}, {{1, 0, 8}}}},
        {"short lines are skipped", " 0, 1, 290,5,9\r\n1,2\r\n\r\n", 1, {{{0, 0, 5}}}},
        {"a 17th step fills its temperature only", seventeen, 17, {{{15, 0, 16}}, {{16, 0, 0}}}},
        {"an 18th step is refused", eighteen, 0, {}},
        {"a channel beyond the table is refused", " 10001, 1, 290,5,9\r\n", 0, {}},
        {"a negative channel is refused", "-1, 1, 290,5,9\r\n", 0, {}},
        {"no data line", "", 0, {}},
        {"a line of fewer than four fields", " 0, 1, 290\r\n", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New tables for each case, since the expected zeros would not hold after an earlier case
        // had filled cells.
        CalTables t;
        const auto steps = readCalibrationFile(head + c.body, t.temps, t.sums);
        ASSERT_EQ(steps.ok(), c.steps > 0) << steps.errorText().toStdString();
        if (c.steps == 0)
            continue;
        EXPECT_EQ(*steps, c.steps);
        for (const auto& cell : c.cells)
            EXPECT_EQ(calCell(t.sums, static_cast<int>(cell[0]), static_cast<int>(cell[1])), cell[2])
                << cell[0] << " " << cell[1];
    }
}

// A value is placed on a straight line between two neighbouring steps of its own channel. With the
// rising channel, 1450 lies half way from step 14 to 15: 50000000 + 25000000. The loss factor
// multiplies the rise and not the base, so a factor of 2 gives 50000000 + 2 * 25000000 =
// 100000000.
TEST(Calibration, NoiseTemperatureInterpolatesTheChannelsSteps) {
    CalTables t;
    fillCalTemps(t.temps, 100000000);
    const int rising = 7;
    const int flat = 8;
    const int ambient = 9;  // step 0 measured at 1000, each further step 200 more
    for (int k = 0; k < 16; ++k) {
        calCell(t.sums, k, rising) = 100.0 * k;
        calCell(t.sums, k, flat) = 100;
        calCell(t.sums, k, ambient) = 1000.0 + 200 * k;
    }
    struct Case {
        const char* name;
        int channel;
        double value;
        double lossFactor;
        double kelvin;
    };
    const double t1 = 100000000.0 / 16384;
    // A value of 0 means no measurement and gives 0, although the line of the rising channel would
    // give 290 there. A result of -1 means that no segment fits, while a line that falls below 0 K
    // gives 0: for ambient at 900, 290 - 100 * 5813.5 / 200 is about -2617.
    for (const Case& c : {
             Case{"no value", rising, 0, 1, 0},
             Case{"below step 1: from step 0's level at 0", rising, 50, 1,
                  std::floor(290 + 50 * (t1 - 290) / 100)},
             Case{"step 0's level is 290 K", ambient, 1000, 1, 290},
             Case{"half way to step 1: the midpoint", ambient, 1100, 1, std::floor((290 + t1) / 2)},
             Case{"below step 0: the step 0 to 1 line continued", ambient, 995, 1,
                  std::floor(290 - 5 * (t1 - 290) / 200)},
             Case{"where that line is below 0 K: none", ambient, 900, 1, 0},
             Case{"means that do not rise: no line below step 1", flat, 50, 1, -1},
             Case{"exactly step 1 uses the segment below it", rising, 100, 1, std::floor(t1)},
             Case{"between steps 14 and 15", rising, 1450, 1, 75000000},
             Case{"above step 15: the top segment extended", rising, 1600, 1, 150000000},
             Case{"the loss factor scales the segment", rising, 1450, 2, 100000000},
             Case{"means that do not rise fit no step", flat, 200, 1, -1},
             Case{"a channel outside the table", kCalChannels, 200, 1, 0},
         }) {
        EXPECT_EQ(tempKelvin(t.sums, t.temps, c.lossFactor, c.channel, c.value), c.kelvin) << c.name;
    }
}

TEST(Calibration, CurveIsTheMeanOfTheMiddleChannels) {
    CalTables t;
    for (int ch = 0; ch < 10; ++ch)
        calCell(t.sums, 3, ch) = ch;  // channels 2..8 are the middle 60 %
    // Each cell holds its channel number, so the mean shows which channels took part: 2 to 8
    // inclusive sum to 35, and 35 / 7 = 5. Leaving out channel 8 would give 4.5.
    const auto curve = calibrationCurve(t.sums, 10);
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[3], 5.0);
}

}  // namespace
}  // namespace spectrograph::acquisition
