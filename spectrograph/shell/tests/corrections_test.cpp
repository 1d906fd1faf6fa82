// Normalisation, correction files and seeds, and the calibration CSV, as the running program
// reaches them: the main window's menus and labels over a loaded data file.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QSet>

#include <cmath>

#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/correction_files.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/test_host.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/shell/tests/form_window.h"

namespace spectrograph::shell::testing {
namespace {

using platform::MsgResult;

// Over the 18 to 28 MHz band of these tests, 200 channels make one step 50 kHz, so record position
// p lies at 28 MHz minus p times 50 kHz and position 199 at 18.05 MHz.
constexpr int kChannels = 200;
constexpr int kSweeps = 100;

// The value of record position p (0 at 28 MHz) in sweep n.
using ValueOf = std::function<int(int p, int n)>;

// Receiver 2 of a two-receiver file reads 500 above receiver 1.
constexpr int kSecondReceiverAbove = 500;

// Builds a whole data file in memory as header, notes and one record per sweep. A record holds the
// values from the highest frequency down and ends in two marker bytes, so it takes 402 bytes for
// one receiver and 802 for two.
QByteArray fileOf(const ValueOf& value, int sweeps, bool dual = false) {
    QByteArray records;
    // Values are stored high byte first: 1000 is 0x03E8 and becomes the bytes 03 and E8.
    const auto put = [](QByteArray& r, qsizetype at, int v) {
        r[at] = static_cast<char>(v >> 8);
        r[at + 1] = static_cast<char>(v & 0xFF);
    };
    const int bytesPerPosition = dual ? 4 : 2;
    for (int n = 0; n < sweeps; ++n) {
        QByteArray r(bytesPerPosition * kChannels + 2, '\0');
        for (int p = 0; p < kChannels; ++p) {
            // Two receivers: receiver 2's value first, then receiver 1's.
            if (dual)
                put(r, 4 * p, value(p, n) + kSecondReceiverAbove);
            // With two receivers each position takes four bytes, and receiver 1 fills the last
            // two. Position 3 thus has receiver 2 at offset 12 and receiver 1 at offset 14; with
            // one receiver it sits at offset 6.
            put(r, bytesPerPosition * p + (dual ? 2 : 0), value(p, n));
        }
        // The two bytes left over after the last value close the record with FE FE.
        r[r.size() - 2] = r[r.size() - 1] = '\xFE';
        records += r;
    }
    // The notes come before the header is built because the header records their length. Band and
    // step count have to agree with kChannels and with the limits that Loaded passes to setUp.
    const QByteArray notes = datafiles::testing::block({"LOWF18000000", "HIF28000000", "STEPS200",
                                                        dual ? "DUALSPECFILETrue" : "DUALSPECFILEFalse",
                                                        "ADCRES4095", dual ? "RCVR5" : "RCVR6"});
    return datafiles::testing::header(kChannels, static_cast<int>(notes.size())).encode() + notes + records;
}

// A window with a 200-channel file (18 to 28 MHz) loaded and a grey palette.
struct Loaded : Window {
    // The channel count and band are set and the palette replaced before the file is loaded, so
    // the chart is already drawn in these colours. A failed load is reported with EXPECT because a
    // constructor cannot use the ASSERT macros, which return from the function.
    explicit Loaded(const ValueOf& value, int sweeps = kSweeps, bool dual = false) {
        setUp(kChannels, QStringLiteral("18"), QStringLiteral("28"));
        auto& palette = core.display().Palette;
        palette.clear();
        // Repeats i in the red, green and blue bytes, so 18 becomes 0x121212. The 256 entries all
        // differ, which lets the tests tell levels apart by counting colours.
        for (std::uint32_t i = 0; i < 256; ++i)
            palette.push_back(i * 0x010101);
        palette.push_back(0);
        const QString path = dir.filePath(QStringLiteral("quiet.sps"));
        EXPECT_TRUE(datafiles::testing::writeFile(path, fileOf(value, sweeps, dual)));
        EXPECT_TRUE(core.spsFile().loadDataFile(path)) << form.status().toStdString();
    }
    acquisition::CorrectionControls& corrections() { return core.corrections(); }
    // The colours of one column of the top chart.
    QSet<QRgb> columnColours(int x) {
        // A set keeps each colour once, so its size tells how varied the column is: 1 means that
        // all 200 rows look the same, a large number that the slope over frequency is visible.
        QSet<QRgb> colours;
        for (int row = 0; row < kChannels; ++row)
            colours.insert(core.waterfall().PicSpec().pixel(x, row));
        return colours;
    }
    // Asks whether the label would be visible if the form were, since most of these tests never
    // show the form and isVisible would be false throughout. The name must exist in the form, as
    // the result of findChild is used directly.
    bool labelShown(const char* name) {
        return form.findChild<QLabel*>(QString::fromLatin1(name))->isVisibleTo(&form);
    }
};

// The same in every sweep, from 1000 at position 0 to 2990 at position 199, so the mean over any
// number of sweeps is the value itself.
int slope(int p, int) {
    return 1000 + 10 * p;
}

TEST(Corrections, SeedFromAViewHoldsItsMeansAndItsInverseLoadedFromTheMenuFlattensIt) {
    // More sweeps than the view shows: the means are over the view's sweeps alone.
    Loaded w(slope, 3 * kSweeps);
    // Guards the premise of the test: if the chart were wide enough for all 300 sweeps, means over
    // the view and over the file could not be told apart by their sweep count.
    ASSERT_LT(w.core.display().ChartWidth, 3 * kSweeps);
    ASSERT_GT(w.columnColours(10).size(), 50) << "the rows differ before";

    const QString seed = w.dir.filePath(QStringLiteral("view-seed.csv"));
    // The answers are queued before the command runs, because it asks for the file name and
    // confirms the save while the click is being handled.
    w.prompts.expectSaveFile(seed);
    w.prompts.expectMessage(MsgResult::Ok);
    w.corrections().mnuSaveSeedFromView_Click();
    ASSERT_TRUE(w.prompts.allAnswered());
    EXPECT_EQ(w.prompts.asked().last().text, QStringLiteral("Correction Seed File Saved: \r\n") + seed);
    const QList<QByteArray> lines = datafiles::testing::readFile(seed).split('\n');
    // Splitting at the line feeds leaves an empty piece after the last one, hence 201 pieces for
    // 200 lines. Each line keeps its carriage return, which the comparisons below include.
    ASSERT_EQ(lines.size(), kChannels + 1);
    EXPECT_EQ(lines[0], QByteArray(" 1, 28000000, 1000\r"));
    // The receiver's last value is one 50 kHz step above 18 MHz.
    EXPECT_EQ(lines[199], QByteArray(" 200, 18050000, 2990\r"));
    // The seed is not applied, and the view and the file's count are as before.
    EXPECT_FALSE(w.run.correction.CorrectionLoaded);
    EXPECT_FALSE(w.labelShown("LBLCorrectionArray"));
    // Making the seed goes through the sweeps of the view only, and this must not leave its mark
    // on the sweep count, the scroll position or the collecting flag.
    EXPECT_EQ(w.core.times().sweeps, 3 * kSweeps);
    EXPECT_EQ(w.core.display().LeftSweep, 0);
    EXPECT_FALSE(w.run.CollectingSeed);
    EXPECT_EQ(w.form.status(), QStringLiteral("Finished Processing Seed Array"));
    EXPECT_GT(w.columnColours(10).size(), 50) << "the view is shown again";

    // A correction of 3000 minus each mean: every value of the view becomes 3000.
    std::vector<double> inverse(kChannels + 1, 0.0);
    // Correction entries count upwards from the lowest frequency, the reverse of record positions:
    // entry 200 belongs to position 0 and gets 3000 - 1000 = 2000, entry 1 to position 199 and
    // gets 3000 - 2990 = 10. Entry 0 stays 0.
    for (int j = 1; j <= kChannels; ++j)
        inverse[static_cast<size_t>(j)] = 3000 - slope(kChannels - j, 0);
    const QString flat = w.dir.filePath(QStringLiteral("flat.csv"));
    ASSERT_TRUE(datafiles::testing::writeFile(
        flat, acquisition::correctionFileBytes(
                  inverse, {}, false,
                  state::ChannelGrid(18e6, 28e6, kChannels, state::ChannelGrid::Spacing::ReceiverSteps))));
    // "Use Correction File" without an array asks for one.
    w.prompts.expectOpenFile(flat);
    // The one click has to load the array, switch the correction on, tick the entry and redraw the
    // chart; the checks below follow these effects one by one.
    w.form.action(QStringLiteral("mnuUseCorrectionFile"))->trigger();
    ASSERT_TRUE(w.prompts.allAnswered());
    EXPECT_TRUE(w.run.correction.CorrectionLoaded);
    EXPECT_TRUE(w.run.correction.ApplyCorrection);
    EXPECT_TRUE(w.form.action(QStringLiteral("mnuUseCorrectionFile"))->isChecked());
    EXPECT_EQ(w.form.action(QStringLiteral("mnuLoadCorrectionFile"))->text(),
              QStringLiteral("Correction File: flat.csv"));
    EXPECT_TRUE(w.labelShown("LBLCorrectionArray"));
    EXPECT_TRUE(w.form.findChild<QLabel*>(QStringLiteral("LBLCorrectionArray"))
                    ->styleSheet()
                    .contains(QStringLiteral("#00ff00")));
    // The choice is also written to the settings, as the text True and not as a number.
    EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                               QStringLiteral("ApplyCorrection")),
              QStringLiteral("True"));
    // The correction is added to each value, as in 1000 + 2000 and 2990 + 10, so every row reaches
    // 3000 and one colour remains. Three columns show that the whole view was redrawn and not just
    // its start.
    for (int x : {0, 10, 99})
        EXPECT_EQ(w.columnColours(x).size(), 1) << "column " << x << " is flat";

    // The "C" label switches the correction off again.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The label reacts to the release of the button. sendEvent delivers it before returning, so
    // the next line can already check the result.
    QCoreApplication::sendEvent(w.form.findChild<QLabel*>(QStringLiteral("LBLCorrectionArray")), &release);
    EXPECT_FALSE(w.run.correction.ApplyCorrection);
    EXPECT_GT(w.columnColours(10).size(), 50);
}

// The only answer queued is for the message. The save dialog must not come up at all, so the
// command has to notice the missing sums before it asks for a file name.
TEST(Corrections, SeedOfAViewWithNothingSummedWritesNoFile) {
    Loaded w(slope);
    w.core.display().NoDisplay = true;  // records end before the statistics
    w.prompts.expectMessage(MsgResult::Ok);
    w.corrections().mnuSaveSeedFromView_Click();
    EXPECT_EQ(w.prompts.asked().last().text,
              QStringLiteral("No sweeps were collected. Correction seed file not saved."));
    for (const auto& asked : w.prompts.asked())
        EXPECT_NE(asked.kind, QStringLiteral("save"));
}

TEST(Corrections, SeedFromAViewIsRefusedWithoutALoadedChartOrOutsideStandAlone) {
    struct Case {
        const char* name;
        std::function<void(Window&)> arrange;
        QString message;
    };
    // Each case gets a fresh window and changes at most one condition, so each refusal can be
    // matched to its cause. The last one changes nothing, as a new window has no file loaded.
    for (const Case& c : std::vector<Case>{
             {"during a run", [](Window& w) { w.run.Scanning = true; },
              QStringLiteral("Stop scanning to use this feature.")},
             {"in server mode", [](Window& w) { w.run.OpMode = 3; },
              QStringLiteral(
                  "Enter Stand Alone Mode and load a data file from which to extract the correct seed "
                  "file.")},
             {"with nothing loaded", [](Window&) {},
              QStringLiteral("Load a data file from which to extract the correct seed file.")}}) {
        Window w;
        c.arrange(w);
        w.prompts.expectMessage(MsgResult::Ok);
        w.core.corrections().mnuSaveSeedFromView_Click();
        // Exactly one question means that the command stopped at its refusal and did not go on to
        // ask for a file name.
        ASSERT_EQ(w.prompts.asked().size(), 1) << c.name;
        EXPECT_EQ(w.prompts.asked().first().text, c.message) << c.name;
        // Takes back the flag that the first case set by hand, so the window is not destroyed
        // while it still claims to be scanning.
        w.run.Scanning = false;
    }
}

// Adds 1 per sweep to the slope, so a normalisation value shows which sweeps it was made from:
// position 0 reads 1020 in sweep 20.
int rising(int p, int n) {
    return 1000 + 10 * p + n;
}

TEST(Corrections, NormalizeOnALoadedChartTakesTheChosenSweepsAndSwitchesOffAgain) {
    Loaded w(rising);
    auto& d = w.core.display();
    QAction* normalize = w.form.action(QStringLiteral("mnuNormalize"));

    // Nothing chosen yet: the hint, and normalisation stays off.
    w.prompts.expectMessage(MsgResult::Ok);
    // Triggering a checkable entry ticks it before the command runs, so the command has to take
    // the tick off again when it has nothing to normalise to.
    normalize->trigger();
    EXPECT_TRUE(w.prompts.asked().last().text.startsWith(
        QStringLiteral("Right click on a scan on the loaded chart")));
    EXPECT_FALSE(normalize->isChecked());
    EXPECT_FALSE(w.labelShown("LBLnormalize"));

    // One sweep: its values are subtracted, so its column is all the lowest colour.
    w.corrections().mnuOffsetFromSweep_Click(20);
    // The array is indexed like a record, from the highest frequency down, and holds the raw
    // values of sweep 20: 1020 at position 0 and 3010 at position 199.
    EXPECT_EQ(d.NormalizeArray[0], rising(0, 20));
    EXPECT_EQ(d.NormalizeArray[199], rising(199, 20));
    EXPECT_TRUE(normalize->isChecked());
    EXPECT_TRUE(w.labelShown("LBLnormalize"));
    EXPECT_EQ(w.columnColours(20).size(), 1);

    // Ten sweeps c - 4 .. c + 5, halves to even; the divisor stays ten past the file's end.
    struct Case {
        int column;
        bool taken;
        std::int16_t position0;
    };
    const int width = d.ChartWidth;
    // Column 50 averages sweeps 46 to 55. Column 96 wants 92 to 101, of which the file has only 92
    // to 99, whose numbers add up to 764. Column 5 is refused although its sweeps 1 to 10 exist,
    // and the limit on the right depends on the chart width and not on the number of sweeps.
    for (const Case& c : {Case{50, true, 1050},  // 1000 + 50.5, to even
                          Case{96, true, 876},   // 8 sweeps: (8000 + 764) / 10
                          Case{3, false, 0}, Case{5, false, 0}, Case{width - 6, false, 0}}) {
        // No average of these sweeps can be -1, so a -1 left at position 0 proves that a refused
        // column did not touch the array.
        std::fill(d.NormalizeArray.begin(), d.NormalizeArray.end(), std::int16_t{-1});
        w.corrections().mnuNormalizeFrom10Scans_Click(c.column);
        EXPECT_EQ(d.NormalizeArray[0], c.taken ? c.position0 : -1) << "column " << c.column;
    }

    // Chosen again: off, the values cleared.
    std::fill(d.NormalizeArray.begin(), d.NormalizeArray.end(), std::int16_t{7});
    // The array was filled with sevens just before, so zeros afterwards can only come from
    // switching off and not from an earlier step.
    normalize->trigger();
    EXPECT_FALSE(normalize->isChecked());
    EXPECT_EQ(w.form.status(), QStringLiteral("Normalization Off."));
    EXPECT_FALSE(w.labelShown("LBLnormalize"));
    EXPECT_TRUE(std::all_of(d.NormalizeArray.begin(), d.NormalizeArray.end(), [](auto v) { return v == 0; }));
}

// Whichever chart the menu was opened over, one click fills both arrays, each from its own
// receiver. At position 5 of sweep 30 that is 1080 for the first and 1580 for the second.
TEST(Corrections, NormalizeToThisScanOfTwoReceiversGivesEachChartItsOwnReceiver) {
    for (int chart : {0, 1}) {
        Loaded w(rising, kSweeps, true);
        ASSERT_TRUE(w.run.DualSpecFile);
        auto& click = w.core.display().Click;
        // Only the clicked chart gets a mouse column, so the command has to read the column that
        // goes with PopupChart; the other chart's value would give another sweep.
        click.PopupChart = chart;
        (chart == 0 ? click.TopMouseX : click.BottomMouseX) = 30;
        w.form.action(QStringLiteral("mnuOffsetFromSweep"))->trigger();
        const auto& d = w.core.display();
        EXPECT_EQ(d.NormalizeArray[5], rising(5, 30)) << "chart " << chart;
        EXPECT_EQ(d.NormalizeArray2[5], rising(5, 30) + kSecondReceiverAbove) << "chart " << chart;
        EXPECT_EQ(d.FixedColorOffset, 0);
        EXPECT_EQ(d.FixedColorOffset2, 0);
    }
}

// The averages are ordered from the lowest frequency up and the normalisation array from the
// highest down, so the command has to reverse them: AvgLine entry 199, holding 200, goes to row 0,
// and entry 0, holding 1, to row 199.
TEST(Corrections, NormalizeDuringARunTakesEachPositionsOwnAverage) {
    Loaded w(slope);
    auto& averages = w.core.pipeline().statistics().AvgLine;
    for (size_t y = 0; y < averages.size(); ++y)
        averages[y] = static_cast<std::int16_t>(y + 1);  // entry 0 is the lowest frequency
    // With the scanning flag set, the same menu entry takes the running averages instead of asking
    // for a sweep to be chosen on the chart.
    w.run.Scanning = true;
    w.form.action(QStringLiteral("mnuNormalize"))->trigger();
    w.run.Scanning = false;
    const auto& n = w.core.display().NormalizeArray;
    EXPECT_EQ(n[0], kChannels) << "the top row takes the highest frequency's average";
    EXPECT_EQ(n[kChannels - 1], 1);
    EXPECT_TRUE(w.form.action(QStringLiteral("mnuNormalize"))->isChecked());
    EXPECT_EQ(w.form.status(), QStringLiteral("Normalization On"));
}

TEST(Corrections, ChannelCountAndBandAreCheckedAgainstAnAppliedCorrection) {
    struct Case {
        const char* name;
        int lines;
        double hiF;
        double lowF;
        bool stillLoaded;
        bool stillApplied;
        bool asked;
    };
    // The two mismatches end differently. A wrong band keeps the array loaded but stops applying
    // it and tells the user; a wrong number of lines discards the array and is only written to the
    // session log.
    for (const Case& c : {Case{"matching", 200, 28e6, 18e6, true, true, false},
                          Case{"other band", 200, 30e6, 20e6, true, false, true},
                          Case{"300 lines for 200 channels", 300, 28e6, 18e6, false, false, false}}) {
        Window w;
        w.setUp(kChannels, QStringLiteral("18"), QStringLiteral("28"));
        const QString path = w.dir.filePath(QStringLiteral("c.csv"));
        ASSERT_TRUE(datafiles::testing::writeFile(
            path,
            acquisition::correctionFileBytes(
                {}, {}, false,
                state::ChannelGrid(c.lowF, c.hiF, c.lines, state::ChannelGrid::Spacing::ReceiverSteps))));
        ASSERT_TRUE(w.core.corrections().LoadCorrectionArray(path)) << c.name;
        // Loading alone is not relied on to switch the correction on. The flag is set by hand so
        // that the checks have an applied correction to judge.
        w.run.correction.ApplyCorrection = true;
        if (c.asked)
            w.prompts.expectMessage(MsgResult::Ok);
        w.core.runController().SetNumChannels(kChannels);
        w.core.waterfall().ClearScreenBuffer();
        EXPECT_EQ(w.run.correction.CorrectionLoaded, c.stillLoaded) << c.name;
        EXPECT_EQ(w.run.correction.ApplyCorrection, c.stillApplied) << c.name;
        // The array has one entry more than there are channels. A kept file of 200 lines gives 201
        // entries, and after the 300 lines are discarded the size is again 201, fitted to the
        // current channel count and not to the file.
        EXPECT_EQ(w.run.correction.CorrectionArray.size(),
                  static_cast<size_t>(c.stillLoaded ? c.lines : kChannels) + 1)
            << c.name;
        EXPECT_EQ(w.prompts.asked().size(), c.asked ? 1 : 0) << c.name;
        if (c.asked) {
            EXPECT_TRUE(w.prompts.asked().first().text.startsWith(QStringLiteral(
                "Your frequency range does not match the one in your correction file.\r\nLow F = ")));
        }
        EXPECT_EQ(w.shell.SessionLogText.contains(
                      QStringLiteral("Num Channels not equal to Correction Array size.")),
                  c.lines != kChannels)
            << c.name;
    }
}

// A server's correction arrays: each value lands in its own entry, places outside 0..channels are
// dropped, a value of one receiver leaves the second array as it is, and the last entry switches
// corrections on with the "C" label shown green.
TEST(Corrections, ServerArraysFillTheirEntriesAndSwitchCorrectionsOnWhenComplete) {
    Window w;
    w.setUp(kChannels, QStringLiteral("18"), QStringLiteral("28"));
    state::ServerCorrections& server = w.core.corrections();
    QLabel* label = w.form.findChild<QLabel*>(QStringLiteral("LBLCorrectionArray"));
    server.markCorrectionAbsent();
    // Sizes both arrays to 201 zeros, which the values then fill one at a time; entries that get
    // no value stay 0, as the comparison with first and second shows.
    server.resetCorrectionArrays(kChannels);
    // Both ends of the range, 0 and 200, are valid places. The nines at -1 and 201 lie just
    // outside and must appear nowhere, while the missing second value at 7 leaves 0 in the second
    // array.
    const struct Case {
        int index;
        double value;
        std::optional<double> value2;
    } cases[] = {{0, 1.5, 2.5},
                 {7, -3.0, std::nullopt},
                 {kChannels, 4.0, 5.0},
                 {-1, 9.0, 9.0},
                 {kChannels + 1, 9.0, 9.0}};
    for (const Case& c : cases)
        server.setCorrectionValue(c.index, c.value, c.value2);

    std::vector<double> first(kChannels + 1, 0.0);
    std::vector<double> second(kChannels + 1, 0.0);
    first[0] = 1.5;
    second[0] = 2.5;
    first[7] = -3.0;
    first[kChannels] = 4.0;
    second[kChannels] = 5.0;
    const state::CorrectionState& corr = w.run.correction;
    EXPECT_EQ(corr.CorrectionArray, first);
    EXPECT_EQ(corr.CorrectionArray2, second);
    EXPECT_FALSE(corr.CorrectionLoaded);
    EXPECT_FALSE(label->isVisibleTo(&w.form));

    // Until this call the values are stored but neither marked as loaded nor shown, so a transfer
    // that stops half way does not count as a correction.
    server.correctionComplete();
    EXPECT_TRUE(corr.CorrectionLoaded);
    EXPECT_TRUE(corr.ApplyCorrection);
    EXPECT_TRUE(label->isVisibleTo(&w.form));
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("#00ff00")));
}

// A file that exists but cannot be used is reported to the user with its path, while a missing one
// goes to the log without a question. Both return false and leave no correction loaded.
TEST(Corrections, UnreadableCorrectionFileIsRefusedNotLoaded) {
    Window w;
    const QString path = w.dir.filePath(QStringLiteral("header-only.csv"));
    ASSERT_TRUE(datafiles::testing::writeFile(path, "Channel Frequency Value\r\n1 2 3\r\n"));
    w.prompts.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(w.core.corrections().LoadCorrectionArray(path));
    EXPECT_TRUE(
        w.prompts.asked().first().text.startsWith(QStringLiteral("Err Loading Correction File: ") + path));
    EXPECT_FALSE(w.run.correction.CorrectionLoaded);
    // A missing file is only logged.
    EXPECT_FALSE(w.core.corrections().LoadCorrectionArray(w.dir.filePath(QStringLiteral("none.csv"))));
    EXPECT_TRUE(w.shell.SessionLogText.contains(QStringLiteral(" not found.")));
}

// The calibrator reads and reports step temperatures by step number: places 0 to 16 exist, any
// other step reads 0 and is not stored.
TEST(Corrections, StepTemperaturesOutsideTheTableReadZero) {
    // The places on either side of the limits are tried: 16 is stored and read back, while the
    // 1234 given for 17 and -1 is dropped and reads as 0.
    Window w;
    auto& corrections = w.core.corrections();
    corrections.SetCalTemp(0, 290);
    corrections.SetCalTemp(16, 6103);
    corrections.SetCalTemp(17, 1234);
    corrections.SetCalTemp(-1, 1234);
    const struct {
        int step;
        double kelvin;
    } cases[] = {{0, 290}, {16, 6103}, {17, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(corrections.CalTemp(c.step), c.kelvin) << c.step;
}

TEST(Corrections, CalibrationRunIsWrittenBesideTheLiveFileAndLoadsBackForTemperatures) {
    Window w;
    w.setUp(kChannels, QStringLiteral("18"), QStringLiteral("28"));
    w.options.CalLossFactor = 1;
    // Gives the steps their temperatures, with 290 K for step 0 and 100000000 / 16384 = 6103.5 K
    // for step 1, which the file below shows as 6103.
    w.core.corrections().FillCalTemp(100000000);
    w.core.save().LiveSaveFile = w.dir.filePath(QStringLiteral("run.spt"));
    auto& stats = w.core.pipeline().statistics();
    // With ten samples per cell the sums give a mean of 100 * k + ch, so each line of the file can
    // be traced to its step and channel: step 1 of channel 0 reads 100.0. Only the count of step 7
    // varies, to bring about the failure.
    const auto fill = [&](int countOfStep7) {
        for (int k = 0; k < 16; ++k) {
            stats.CalCounts[static_cast<size_t>(k)] = k == 7 ? countOfStep7 : 10;
            for (int ch = 0; ch < kChannels; ++ch)
                acquisition::calCell(stats.CalSums, k, ch) = 10.0 * (100 * k + ch);
        }
    };
    const QString csv = w.dir.filePath(QStringLiteral("run-Cal.csv"));

    // Four samples in step 7 are too few. The run is refused as a whole: the status names the
    // first channel and step that fall short, and no partial file is left behind.
    fill(4);
    EXPECT_FALSE(w.core.corrections().ProcessCal().ok());
    EXPECT_EQ(w.form.status(), QStringLiteral("Calibration failed. Not enough data in channel  0 step  7."));
    EXPECT_FALSE(QFile::exists(csv));

    fill(10);
    EXPECT_TRUE(w.core.corrections().ProcessCal().ok());
    EXPECT_EQ(w.form.status(), QStringLiteral("Saved calibration file: run-Cal.csv"));
    const QList<QByteArray> lines = datafiles::testing::readFile(csv).split('\n');
    ASSERT_EQ(lines.size(), 1 + 16 * kChannels + 1);
    // A serial receiver's lowest value is one 50 kHz step above 18 MHz.
    EXPECT_EQ(lines[1], QByteArray(" 0, 18050000, 290,0.0,10\r"));
    EXPECT_EQ(lines[kChannels], QByteArray(" 199, 28000000, 290,199.0,10\r"));
    EXPECT_EQ(lines[kChannels + 1], QByteArray(" 0, 18050000, 6103,100.0,10\r"));
    EXPECT_EQ(stats.CalCounts[7], 0) << "the counts start again";

    // Loaded again: a raw value between steps 1 and 2 of the lowest channel.
    std::fill(stats.CalSums.begin(), stats.CalSums.end(), 0.0);
    // The sums were cleared just before, so the temperatures below can come only from what is read
    // back from the file.
    w.core.corrections().LoadCalibrationFile(csv);
    EXPECT_EQ(w.form.status(), QStringLiteral("Calibration File Loaded run-Cal.csv"));
    // Channel 0 measured 100 at step 1 and 200 at step 2, whose temperature is twice t1. A raw
    // value of 150 lies half way, at 1.5 * 6103.5 = 9155.3 K, which is cut to 9155.
    const double t1 = 100000000.0 / 16384;
    // The lowest channel, at the frequency the file names for it.
    EXPECT_EQ(w.core.corrections().GetTempKelvin(18.05e6, 150), std::floor(t1 + 50 * t1 / 100));
    EXPECT_EQ(w.core.corrections().GetTempKelvin(17e6, 150), 0) << "below the band";
    w.run.Scanning = true;
    EXPECT_EQ(w.core.corrections().GetTempKelvin(18.05e6, 150), 0) << "not during a run";
    w.run.Scanning = false;

    // A data file without a calibration beside it brings none: the temperatures stop.
    const QString data = w.dir.filePath(QStringLiteral("other.sps"));
    // The folder still holds run-Cal.csv, but its name does not belong to other.sps, so loading
    // this file must drop the calibration instead of keeping the previous one.
    ASSERT_TRUE(datafiles::testing::writeFile(data, fileOf([](int, int) { return 150; }, kSweeps)));
    ASSERT_TRUE(w.core.spsFile().loadDataFile(data));
    EXPECT_FALSE(w.core.corrections().CalibrationFileLoaded());
    EXPECT_EQ(w.core.corrections().GetTempKelvin(18e6, 150), 0);

    const QString shortFile = w.dir.filePath(QStringLiteral("short-Cal.csv"));
    ASSERT_TRUE(datafiles::testing::writeFile(shortFile, "Channel\r\n 0, 1, 290,5,9\r\n"));
    w.prompts.expectMessage(MsgResult::Ok);
    w.core.corrections().LoadCalibrationFile(shortFile);
    EXPECT_EQ(w.prompts.asked().last().text,
              QStringLiteral("Calibration file:\r\n") + shortFile + QStringLiteral("\r\nis too short."));
}

// A calibration file beside a data file, loaded with it from File > Load: the pointer read-out
// interpolates from each channel's measured ambient level (step 0, 290 K) up, and continues the
// step 0 to 1 line below that level.
TEST(Corrections, PointerTemperatureRunsFromTheMeasuredAmbientLevel) {
    // Every channel measured 1000 at step 0 and 200 more at each further step.
    constexpr int kAmbient = 1000;
    constexpr int kPerStep = 200;
    QByteArray cal = "Channel,Frequency,Noise Temperature,Raw Value, Num Samples\r\n";
    for (int k = 0; k < 16; ++k) {
        // The temperature doubles with each step, from 6103 K at step 1 to 100000000 K at step 15;
        // only the ambient step 0 stands outside this rule.
        const int kelvin = k == 0 ? 290 : static_cast<int>(std::floor(1e8 / std::pow(2.0, 15 - k)));
        // The channels are listed from 28 MHz down to 18000250 Hz, the opposite of the order in
        // which ProcessCal writes them, so the read-out has to go by the frequency on each line
        // and not by the channel number.
        for (int ch = 0; ch < kChannels; ++ch)
            cal += " " + QByteArray::number(ch) + ", " + QByteArray::number(28000000 - 50250 * ch) + ", " +
                   QByteArray::number(kelvin) + "," + QByteArray::number(kAmbient + kPerStep * k) +
                   ".0,10\r\n";
    }
    // Each sweep holds one raw value at every channel: the ambient level, half way to step 1, a
    // little below the ambient level, and far below it.
    const int raws[] = {kAmbient, kAmbient + kPerStep / 2, kAmbient - 5, kAmbient - 100};
    Window w;
    w.setUp(kChannels, QStringLiteral("18"), QStringLiteral("28"));
    w.options.CalLossFactor = 1;
    const QString data = w.dir.filePath(QStringLiteral("night.sps"));
    ASSERT_TRUE(
        datafiles::testing::writeFile(data, fileOf([&](int, int n) { return raws[n % 4]; }, kSweeps)));
    // The calibration has to be in place, under the data file's name with -Cal.csv added, before
    // the menu command runs, since loading the data file is what picks it up.
    ASSERT_TRUE(datafiles::testing::writeFile(w.dir.filePath(QStringLiteral("night-Cal.csv")), cal));
    w.prompts.expectOpenFile(data);
    w.form.action(QStringLiteral("mnuLoadDataFile"))->trigger();
    ASSERT_EQ(w.core.spsFile().LoadedFileName(), data) << w.form.status().toStdString();
    ASSERT_TRUE(w.core.corrections().CalibrationFileLoaded());
    // The form is shown so that the top chart has its real size, from which the pointer position
    // below is taken.
    w.form.show();

    // Hand-computed: T0 + (v - D0) (T1 - T0) / (D1 - D0), T0 = 290 K, T1 = 6103 K, D1 - D0 = 200.
    const QMap<int, QString> expected{
        {kAmbient, QStringLiteral("290 K")},
        {kAmbient + kPerStep / 2, QStringLiteral("3.20 kK")},  // 3196.5 K, the midpoint
        {kAmbient - 5, QStringLiteral("144 K")},               // 290 - 5 * 5813 / 200 = 144.7 K
        {kAmbient - 100, QString()},                           // the line is below 0 K there: none
    };
    QMap<int, QString> shown;
    QWidget* top = w.wiring.topChart();
    for (int column = 0; column < kSweeps; ++column) {
        // Every channel of a sweep holds the same value, so the row does not matter and the middle
        // of the chart will do. The columns run through the four levels in turn, 25 sweeps each.
        const QPointF at(column, top->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, top->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(top, &move);
        const QString status = w.form.status();
        const qsizetype raw = status.indexOf(QStringLiteral("Raw Value = "));
        // Columns where the status line has no raw value are passed over; the comparison at the
        // end still fails if one of the four levels was never read.
        if (raw < 0)
            continue;
        const int value = status.mid(raw + 12).section(QLatin1Char(' '), 0, 0).toInt();
        const qsizetype at2 = status.indexOf(QStringLiteral("Temperature: "));
        // Stores an empty text when the status names no temperature, as expected at 900, where the
        // line gives 290 - 100 * 5813 / 200 = -2616.5 K.
        shown[value] = at2 < 0 ? QString() : status.mid(at2 + 13);
    }
    EXPECT_EQ(shown, expected);
}

TEST(Corrections, SamplingDurationIsAskedStoredAndShown) {
    Window w;
    w.options.CorrectionFileDuration = 60;
    // Text that is not a number is taken as 0 and replaces the 60 set above; it does not keep the
    // old value as Cancel does.
    w.prompts.expectInput(QStringLiteral("abc"));
    w.form.action(QStringLiteral("mnuCorrectionFileDuration"))->trigger();
    EXPECT_EQ(w.options.CorrectionFileDuration, 0);
    w.prompts.expectInput(QStringLiteral("90"));
    w.form.action(QStringLiteral("mnuCorrectionFileDuration"))->trigger();
    EXPECT_EQ(w.options.CorrectionFileDuration, 90);
    EXPECT_EQ(w.form.action(QStringLiteral("mnuCorrectionFileDuration"))->text(),
              QStringLiteral("Correction Test Duration:  90 secs."));
    // Numbers are stored with a leading blank, so the setting is compared with " 90", and the menu
    // text has two blanks before the number for the same reason.
    EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                               QStringLiteral("CorrectionFileDuration")),
              QStringLiteral(" 90"));
    w.prompts.expectInput(std::nullopt);
    w.form.action(QStringLiteral("mnuCorrectionFileDuration"))->trigger();
    EXPECT_EQ(w.options.CorrectionFileDuration, 90) << "Cancel changes nothing";
}

}  // namespace
}  // namespace spectrograph::shell::testing

namespace spectrograph::shell::testing {
namespace {

// Each entry is enabled and reaches its command: with nothing loaded and no receiver, each says so
// or asks as its command does.
TEST(Corrections, EveryEntryIsEnabledAndReachesItsCommand) {
    Window w;
    QList<platform::fakes::ScriptedPrompts::Asked> unexpected;
    // No answers are queued in this test, so every question an entry asks arrives here and can be
    // compared with its case.
    w.prompts.onUnexpected = [&](const platform::fakes::ScriptedPrompts::Asked& a) { unexpected << a; };
    struct Case {
        const char* name;
        QString kind;  // the first question asked; empty: none
        QString text;
    };
    for (const Case& c : std::vector<Case>{
             {"mnuSaveSeedFromView", QStringLiteral("message"),
              QStringLiteral("Load a data file from which to extract the correct seed file.")},
             {"mnuLoadCorrectionFile", QStringLiteral("open"), QStringLiteral("Load Correction File")},
             {"mnuCorrectionFileDuration", QStringLiteral("input"),
              QStringLiteral("Enter the duration of time you want to sample when creating a correction "
                             "file. ( seconds ) ")},
             {"mnuSaveCalibrationFile", QStringLiteral("message"),
              QStringLiteral(" Chart failed to start. Correction file not saved. ")},
             {"mnuNormalize", QString(), QString()}}) {
        // The window is shared by all cases, so questions from the entry before have to be cleared
        // or they would count for this one.
        unexpected.clear();
        QAction* entry = w.form.action(QString::fromLatin1(c.name));
        ASSERT_TRUE(entry) << c.name;
        EXPECT_TRUE(entry->isEnabled()) << c.name;
        entry->trigger();
        if (c.kind.isEmpty()) {
            EXPECT_TRUE(unexpected.isEmpty()) << c.name;
            continue;
        }
        ASSERT_FALSE(unexpected.isEmpty()) << c.name;
        // A failed run start may say why first; the command's own question comes last.
        EXPECT_EQ(unexpected.last().kind, c.kind) << c.name;
        EXPECT_EQ(unexpected.last().text, c.text) << c.name;
    }
    // Neither the refused seed nor the calibration run that could not start may leave the program
    // believing that it is collecting or scanning.
    EXPECT_FALSE(w.run.CollectingSeed);
    EXPECT_FALSE(w.run.Scanning);
}

}  // namespace
}  // namespace spectrograph::shell::testing
