// The charts' pointer read-outs and mouse actions.

#include <gtest/gtest.h>

#include "common/date_value.h"
#include "spectrograph/display/chart_pointer.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/tests/quiet_icom_radio.h"

namespace spectrograph::display {
namespace {

using testing::DisplayFixture;
using Button = ChartPointer::Button;

// Plays all five partners of the pointer code in one object. The public flags decide what it
// answers, and the lists keep the calls it received, so a test sets the flags first and reads the
// lists afterwards.
class RecordingPointerNeighbours : public ChartPointerNeighbours,
                                   public state::ClientLink,
                                   public state::ServerLink,
                                   public state::testing::QuietIcomRadio,
                                   public state::Messenger {
public:
    void Tune8500Once(long hz) override { tuned.push_back(hz); }
    int ConnectToHVM() override { return messengerUp ? 1 : 0; }
    bool messengerConnected() const override { return messengerUp; }
    void SendToHVM(const QString& text) override { messenger << text; }
    int NumClients() const override { return clients; }
    void SendTextToClients(const QString&) override {}
    // The prefix is added here, as in askServerToTune, so a recorded text shows which of the two
    // calls was made and with which frequency.
    void tellClientsTuned(long hz) override { toClients << QStringLiteral("1020") + QString::number(hz); }
    bool clientConnected() const override { return serverUp; }
    void disconnectClient() override {}
    void askServerToTune(long hz) override { toServer << QStringLiteral("5004") + QString::number(hz); }
    bool ShowVoltmeter() const override { return voltmeterOpen; }
    void pickVoltageFrequency(std::int32_t hz) override { voltmeter.push_back(hz); }
    // Any number other than 2 gives receiver 1's averages.
    const std::vector<std::int16_t>& LastAverage(int receiver) const override {
        return receiver == 2 ? last2 : last1;
    }
    bool fileLoaded() const override { return loaded; }

    bool messengerUp = false;
    int clients = 0;
    bool serverUp = false;
    bool voltmeterOpen = false;
    bool loaded = false;
    std::vector<long> tuned;
    std::vector<std::int32_t> voltmeter;
    QStringList messenger, toClients, toServer;
    std::vector<std::int16_t> last1, last2;
};

// Keeps a copy of each finished selection and answers with a fixed label, so tests can look at
// what was handed over without a planner or a dialog.
class RecordingAnnotations : public ChartAnnotationCommands {
public:
    void mnuAnnotate_Click() override {}
    void mnuAnnotateRegion_Click() override {}
    void mnuSlope_Click() override {}
    QString selectionCompleted(const CompletedSelection& s) override {
        completed.push_back(s);
        return label;
    }
    std::vector<CompletedSelection> completed;
    QString label = QStringLiteral("L-burst");
};

class FixedTemperature : public state::CalibrationTables {
public:
    void FillCalTemp(double) override {}
    void LoadCalibrationFile(const QString&) override {}
    // A raw value of zero or less has no temperature. With kelvin at its default 0 the read-out is
    // expected to leave the temperature out altogether.
    double GetTempKelvin(double, double raw) const override { return raw > 0 ? kelvin : 0; }
    double kelvin = 0;
};

// One receiver, 50 channels from 20 to 30 MHz, 1000 sweeps of one second from 06:00:00 on, a view of
// 100 columns from sweep 0, every stored sweep's channel values rising from the top row down.
struct PointerFixture {
    // Two receivers need both the DualSpecFile flag and kind 5, because the records stored below
    // then hold two values per channel.
    explicit PointerFixture(bool two = false) : f(50, 100, two) {
        f.run.DualSpecFile = two;
        f.run.RCVR = two ? 5 : 0;
        f.times.start = common::DateValue(45000.25);
        f.times.end = f.times.start + 1000.0 / 86400;
        f.times.sweeps = 1000;
        f.d.ChartHasData = true;
        // Just the 100 sweeps in view are stored, although the times describe 1000. One sweep a
        // second makes column n read as 06:00:00 plus n seconds.
        for (int sweep = 0; sweep < 100; ++sweep) {
            std::vector<int> values;
            for (int position = 0; position < 50; ++position) {
                if (two)
                    values.push_back(2000 + position);  // receiver 2 first
                values.push_back(100 + position);
            }
            f.waterfall->storeInScreenBuffer(testing::record(values));
        }
    }
    DisplayFixture f;
    state::ShellOptions options;
    RecordingPointerNeighbours neighbours;
    RecordingAnnotations annotations;
    FixedTemperature temperature;
    // The same neighbours object is passed five times, once for each interface it implements. The
    // member comes last because it is built from those above it.
    ChartPointer pointer{*f.waterfall, options,    neighbours, annotations, temperature,
                         neighbours,   neighbours, neighbours, neighbours};
    QString xy() const { return f.controls.caption(ControlId::LBLXY); }
};

TEST(ChannelMappingTest, RawValuesOfOneAndTwoReceivers) {
    const QByteArray one = testing::record({10, 11, 12});  // positions 0..2 from the top row
    // The channel counts from the low end and the record from the top row, so channel 2 of 3 is
    // position 0. Channel 3 lies outside the record and gives no value.
    EXPECT_EQ(rawValueOf(one, 2, 3, false, 1), 10);
    EXPECT_EQ(rawValueOf(one, 0, 3, false, 1), 12);
    EXPECT_EQ(rawValueOf(one, 3, 3, false, 1), std::nullopt);
    const QByteArray two = testing::record({900, 10, 901, 11});  // receiver 2 first in each group
    EXPECT_EQ(rawValueOf(two, 1, 2, true, 1), 10);
    EXPECT_EQ(rawValueOf(two, 1, 2, true, 2), 900);
    // Channel 0 of 2 is the second group, {901, 11}, and receiver 2 comes first in it.
    EXPECT_EQ(rawValueOf(two, 0, 2, true, 2), 901);
    EXPECT_EQ(rawValueOf(testing::record({}), 0, 2, false, 1), std::nullopt);
}

TEST(ChartPointerTest, FrequencyReadOutFormsOfTheTwoCharts) {
    PointerFixture p;
    p.f.d.ChartHasData = false;
    // Without data there is no sweep or value to report, which leaves the bare frequency. Below 1
    // MHz the top chart drops the leading zero, while the bottom one pads to two digits.
    p.pointer.MouseMove(0, 10, 500000);
    EXPECT_EQ(p.xy(), QStringLiteral(".500 MHz"));
    p.pointer.MouseMove(1, 10, 500000);
    EXPECT_EQ(p.xy(), QStringLiteral("00.500 MHz"));
    p.pointer.MouseMove(0, 10, 25123456);
    EXPECT_EQ(p.xy(), QStringLiteral("25.123 MHz"));
    p.f.d.ScopeView = true;
    // In scope view the coordinates change meaning: x is the frequency and y the level, which is
    // cut to 812 rather than rounded.
    p.pointer.MouseMove(1, 5000000, 812.6);
    EXPECT_EQ(p.xy(), QStringLiteral("05.000 MHz  ADC = 812"));
    p.f.d.NoDisplay = true;
    p.pointer.MouseMove(0, 10, 25e6);
    // The switched-off display wins over scope view, which is still on here.
    EXPECT_EQ(p.xy(), QStringLiteral("DISPLAY OFF"));
}

TEST(ChartPointerTest, TopChartReadOutShowsSweepTimeValueAndTemperature) {
    PointerFixture p;
    // Column 40 of the view, in the row of channel 25 (position 24 from the top row).
    const double y = 25.1e6;
    // Channels are 200 kHz wide, so 25.1 MHz is 5.1 / 0.2 = 25.5, channel 25. That is position 49
    // - 25 = 24 from the top, where the stored value is 100 + 24 = 124.
    p.pointer.MouseMove(0, 40, y);
    EXPECT_EQ(p.f.controls.caption(ControlId::LBLSweeps), QStringLiteral(" 40"));
    EXPECT_EQ(p.f.neighbours.lastStatus(),
              QStringLiteral(" 25.100 MHz  06:00:40  Raw Value = 124").trimmed());

    p.f.d.ShowMilliseconds = true;
    p.temperature.kelvin = 1500;
    p.pointer.MouseMove(0, 40, y);
    // 1500 K is shown as 1.50 kK, and the time gains its three decimals from the same setting that
    // switches milliseconds on.
    EXPECT_EQ(p.f.neighbours.lastStatus(),
              QStringLiteral("25.100 MHz  06:00:40.000  Raw Value = 124  Temperature: 1.50 kK"));

    // During a run, or without data, only the frequency.
    p.f.neighbours.setStatusText(QString());
    p.f.run.Scanning = true;
    p.pointer.MouseMove(0, 41, y);
    // The status was emptied first, so any text written during the run would be seen here.
    EXPECT_EQ(p.f.neighbours.lastStatus(), QString());
}

TEST(ChartPointerTest, BottomChartReadsOutOnlyForTwoReceivers) {
    PointerFixture one;
    one.pointer.MouseMove(1, 40, 25.1e6);
    EXPECT_EQ(one.xy(), QStringLiteral("25.100 MHz"));
    // With one receiver the bottom chart has no sweep to count, so the sweep label must not be
    // touched at all.
    EXPECT_FALSE(one.f.controls.hasCaption(ControlId::LBLSweeps));
    EXPECT_EQ(one.f.neighbours.lastStatus(), QString());

    PointerFixture two(true);
    two.pointer.MouseMove(1, 40, 25.1e6);
    // Both charts are read at the same point. The stored records give receiver 2 the value 2000 +
    // 24 and receiver 1 the value 100 + 24, so a swapped receiver would show at once.
    EXPECT_EQ(two.f.neighbours.lastStatus(), QStringLiteral("25.100 MHz  06:00:40  Raw Value = 2024"));
    two.pointer.MouseMove(0, 40, 25.1e6);
    EXPECT_EQ(two.f.neighbours.lastStatus(), QStringLiteral("25.100 MHz  06:00:40  Raw Value = 124"));
}

TEST(ChartPointerTest, DragHandsTheSpanInTimeOrder) {
    PointerFixture p;
    p.f.d.SweepsPerColumn = 5;
    EXPECT_FALSE(p.pointer.MouseDown(0, Button::Left, false, 60, 25e6));
    // Column 60 at 5 sweeps per column is sweep 300, or 300 seconds after the start. The time is
    // kept rather than the column, so it does not depend on the scale.
    EXPECT_NEAR(p.f.d.Click.TopDragStart, p.f.times.start + 300.0 / 86400, 1e-9);
    p.pointer.MouseUp(0, Button::Left, false, 20, 25e6);
    // -1 marks that no drag is under way.
    EXPECT_EQ(p.f.d.Click.TopDragStart, -1);
    ASSERT_TRUE(p.f.d.DateEntryStart && p.f.d.DateEntryEnd);
    EXPECT_LT(*p.f.d.DateEntryStart, *p.f.d.DateEntryEnd);
    // The drag went from right to left, so the release at column 20, sweep 100, becomes the left
    // limit. The span of 200 sweeps over 100 columns gives the factor 2.
    EXPECT_EQ(p.f.d.LeftSweep, 100);
    EXPECT_DOUBLE_EQ(p.f.d.SweepsPerColumn, 2.0);
    EXPECT_EQ(p.f.neighbours.chunks, QList<long>{100});
    // A drag release is not a voltmeter pick.
    EXPECT_TRUE(p.neighbours.voltmeter.empty());
}

// A press and release on the same column is a span of no length, so it must end the drag without
// zooming or reloading.
TEST(ChartPointerTest, PressAndReleaseOnOneColumnChangesNoView) {
    PointerFixture p;
    p.pointer.MouseDown(0, Button::Left, false, 30, 25e6);
    p.pointer.MouseUp(0, Button::Left, false, 30, 25e6);
    EXPECT_EQ(p.f.d.Click.TopDragStart, -1);
    EXPECT_TRUE(p.f.neighbours.chunks.isEmpty());
}

TEST(ChartPointerTest, PopupEntriesFollowThePressedColumnAndTheData) {
    // The expected entries for one right press: normalize10 depends on the column, export_ follows
    // whether a file is loaded, and tune is expected just in the bottom chart case, which uses two
    // receivers.
    struct Case {
        int chart;
        double x;
        bool loaded;
        bool normalize10;
        bool export_;
        bool tune;
    };
    // The chart is 100 columns wide.
    const Case cases[] = {{0, 50, true, true, true, false},
                          {0, 94, false, false, false, false},
                          {0, 5, true, false, true, false},
                          {0, 6, true, true, true, false},
                          {1, 93, true, true, true, true}};
    for (const Case& c : cases) {
        PointerFixture p(c.chart == 1);
        p.neighbours.loaded = c.loaded;
        const auto popup = p.pointer.MouseDown(c.chart, Button::Right, false, c.x, 25e6);
        ASSERT_TRUE(popup) << c.x;
        EXPECT_EQ(popup->normalize10Visible, c.normalize10) << c.x;
        EXPECT_EQ(popup->exportThisFreqVisible, c.export_) << c.x;
        EXPECT_EQ(popup->tuneIcomVisible, c.tune) << c.x;
        EXPECT_EQ(p.f.d.Click.PopupChart, c.chart);
        EXPECT_FLOAT_EQ(c.chart == 0 ? p.f.d.Click.TopMouseX : p.f.d.Click.BottomMouseX, c.x);
        // The view starts at sweep 0 with one sweep per column, so column and sweep number agree
        // here.
        EXPECT_EQ(p.f.d.Click.MouseSweep, static_cast<int>(c.x));
    }
    // No pop-up: the bottom chart of one receiver, during a run, in scope view, without data.
    PointerFixture one;
    // A fixture with data is used throughout, so each refusal comes from the single condition set
    // before it.
    EXPECT_FALSE(one.pointer.MouseDown(1, Button::Right, false, 50, 25e6));
    one.f.run.Scanning = true;
    EXPECT_FALSE(one.pointer.MouseDown(0, Button::Right, false, 50, 25e6));
    one.f.run.Scanning = false;
    one.f.d.ScopeView = true;
    EXPECT_FALSE(one.pointer.MouseDown(0, Button::Right, false, 50, 25e6));
}

TEST(ChartPointerTest, CompletingPressOfASlope) {
    PointerFixture p;
    state::ClickState& c = p.f.d.Click;
    c.SlopeArmedTop = true;
    // The first point of the slope is set by hand as sweep 10 at 28 MHz, as if the first press had
    // already happened.
    c.TopSlopeT1 = p.f.waterfall->GetSweepTime(10);
    c.TopSlopeF1 = 28e6;
    c.RegionX1 = 10;
    c.RegionY1 = 28e6;
    // Disabled beforehand so that the check further down proves the completing press enables it
    // again.
    p.f.controls.setEnabled(ControlId::mnuSlope, false);
    EXPECT_FALSE(p.pointer.MouseDown(0, Button::Right, false, 30, 26e6));
    ASSERT_EQ(p.annotations.completed.size(), 1u);
    // This refers into the vector, so it must not be used after the next completing press, which
    // may move the elements.
    const CompletedSelection& s = p.annotations.completed[0];
    EXPECT_FALSE(s.region);
    EXPECT_EQ(s.chart, 0);
    EXPECT_DOUBLE_EQ(s.f1, 28e6);
    EXPECT_DOUBLE_EQ(s.f2, 26e6);
    // From sweep 10 to 30 is 20 seconds and from 28 to 26 MHz is -2000 kHz, so the slope is just
    // under -100 kHz/sec in size and the status shows it rounded.
    EXPECT_NEAR(s.slopeKHzPerSecond, -2000.0 / (20 + 0.0001), 1e-4);
    EXPECT_EQ(p.f.neighbours.lastStatus(), QStringLiteral("Last Estimated Slope: -100 kHz/sec"));
    EXPECT_FALSE(c.SlopeArmedTop);
    EXPECT_TRUE(p.f.controls.isEnabled(ControlId::mnuSlope));

    // Both points in one sweep: the 0.0001 s keeps the division finite.
    c.SlopeArmedTop = true;
    p.pointer.MouseDown(0, Button::Left, false, 10, 29e6);
    // The time difference is zero, which leaves 1000 kHz over 0.0001 s, or ten million.
    EXPECT_NEAR(p.annotations.completed.back().slopeKHzPerSecond, 1000.0 / 0.0001, 1e-3);
    // A press while the planner is being asked is ignored.
    c.SlopeArmedTop = true;
    c.JISwaiting = true;
    p.pointer.MouseDown(0, Button::Left, false, 10, 29e6);
    // Still two entries: the slope of column 30 and the one within a single sweep.
    EXPECT_EQ(p.annotations.completed.size(), 2u);
}

TEST(ChartPointerTest, RegionWithoutMovementIsRecordedOnlyOnTheBottomChart) {
    for (const int chart : {0, 1}) {
        PointerFixture p(true);
        state::ClickState& c = p.f.d.Click;
        c.AnnotatingRegion = true;
        (chart == 0 ? c.SlopeArmedTop : c.SlopeArmedBottom) = true;
        // Zero here means the pointer has not moved since the first corner was set.
        c.RegionY2 = 0;
        p.pointer.MouseDown(chart, Button::Left, false, 30, 26e6);
        ASSERT_EQ(p.annotations.completed.size(), 1u);
        EXPECT_TRUE(p.annotations.completed[0].region);
        EXPECT_EQ(p.annotations.completed[0].slopeKHzPerSecond, CompletedSelection::kNoSlope);
        // The selection is handed over for both charts, so the annotation code hears of it either
        // way; the record flag tells it whether to keep it.
        EXPECT_EQ(p.annotations.completed[0].record, chart == 1) << chart;
        EXPECT_FALSE(c.AnnotatingRegion);
    }
}

// In this draw mode a line drawn a second time with the same ends and colour cancels itself. Each
// move therefore first repeats the old line and then draws the new one, relying on the end point
// kept in the click state.
TEST(ChartPointerTest, SlopeBandFollowsThePointerAndLeavesNoTrace) {
    PointerFixture p;
    // The chart has to be drawn before the reference picture is taken, so that later differences
    // come from the band alone.
    p.f.waterfall->DrawScrn();
    const QImage before = p.f.waterfall->picShowTop().image();
    state::ClickState& c = p.f.d.Click;
    c.SlopeArmedTop = true;
    c.RegionX1 = 10;
    c.RegionY1 = 28e6;
    c.RegionY2 = 0;
    p.pointer.setDrawMode(0, ChartPointer::DrawMode::NotXor);
    p.pointer.MouseMove(0, 60, 22e6);
    EXPECT_NE(p.f.waterfall->picShowTop().image(), before);
    // This stored end is what the next move needs to take the old line off again.
    EXPECT_DOUBLE_EQ(c.RegionX2, 60);
    p.pointer.MouseMove(0, 80, 21e6);
    // Drawn twice, the first line is gone; taking the last one off leaves the chart as it was.
    p.pointer.drawLine(0, QPointF(10, 28e6), QPointF(80, 21e6), 0xFF000000u);
    EXPECT_EQ(p.f.waterfall->picShowTop().image(), before);
}

TEST(ChartPointerTest, RegionBandOnTheTopChartIsAnOutlineThatMovesWithThePointer) {
    PointerFixture p;
    p.f.waterfall->DrawScrn();
    const QImage before = p.f.waterfall->picShowTop().image();
    state::ClickState& c = p.f.d.Click;
    c.SlopeArmedTop = true;
    c.AnnotatingRegion = true;
    c.RegionX1 = 10;
    c.RegionY1 = 28e6;
    c.RegionY2 = 0;
    // No band until the region's label is chosen.
    p.pointer.MouseMove(0, 40, 24e6);
    EXPECT_EQ(p.f.waterfall->picShowTop().image(), before);
    c.RegionBandOn = true;
    p.pointer.MouseMove(0, 40, 24e6);
    p.pointer.MouseMove(0, 70, 22e6);
    // Both coordinates of the moving corner are kept, because erasing an outline needs the exact
    // rectangle drawn before.
    EXPECT_DOUBLE_EQ(c.RegionX2, 70);
    EXPECT_DOUBLE_EQ(c.RegionY2, 22e6);
    // Only the last outline is on the chart: drawing it once more in XOR leaves the chart as it was.
    p.pointer.setDrawMode(0, ChartPointer::DrawMode::Xor);
    p.pointer.drawRectangle(0, QPointF(10, 28e6), QPointF(70, 22e6), 0xFFFFFFFFu);
    EXPECT_EQ(p.f.waterfall->picShowTop().image(), before);
}

TEST(ChartPointerTest, ReleaseTunesTheReceiverAndPicksTheVoltmeterFrequency) {
    struct Case {
        int opMode;
        bool shift;
        bool tuneMode;
        std::vector<long> tuned;
        QStringList toClients;
        QStringList toServer;
        bool voltmeter;
    };
    // Tuning the radio needs Shift and TuneMode together in modes 1 and 3, and mode 3 also tells
    // its clients. Mode 2 asks the server instead, here without Shift. The voltmeter pick needs
    // neither of the two and is absent just in mode 4.
    const Case cases[] = {
        {1, true, true, {25000000}, {}, {}, true},
        {3, true, true, {25000000}, {QStringLiteral("102025000000")}, {}, true},
        {1, false, true, {}, {}, {}, true},
        {1, true, false, {}, {}, {}, true},
        {2, false, true, {}, {}, {QStringLiteral("500425000000")}, true},
        {4, true, true, {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        PointerFixture p;
        p.f.run.OpMode = c.opMode;
        p.f.run.TuneMode = c.tuneMode;
        // Clients and a server link are present in every case, so a missing message comes from the
        // mode or the keys and not from a lack of partners.
        p.neighbours.clients = 2;
        p.neighbours.serverUp = true;
        p.pointer.MouseUp(0, Button::Left, c.shift, 30, 25e6);
        EXPECT_EQ(p.neighbours.tuned, c.tuned) << c.opMode;
        EXPECT_EQ(p.neighbours.toClients, c.toClients) << c.opMode;
        EXPECT_EQ(p.neighbours.toServer, c.toServer) << c.opMode;
        EXPECT_EQ(p.neighbours.voltmeter.size(), c.voltmeter ? 1u : 0u) << c.opMode;
    }
    PointerFixture p;
    p.f.run.TuneMode = true;
    p.neighbours.messengerUp = true;
    p.options.SendFtoHV = 1;
    p.pointer.MouseUp(0, Button::Right, true, 30, 25.5e6);
    // The frequency goes out in MHz without trailing zeros, and the text is compared in full.
    EXPECT_EQ(p.neighbours.messenger, QStringList{QStringLiteral("Reciever Freq Changed  to: 25.5 Mhz")});
}

TEST(ChartPointerTest, RightReleaseOnTheBottomChartAppliesTheLatestAverages) {
    PointerFixture p;
    // The list is one longer than the 50 channels and its last entry stays 0. Counting it would
    // pull the mean from 149 down to about 146.
    p.neighbours.last1.assign(51, 0);
    for (int i = 0; i < 50; ++i)
        p.neighbours.last1[static_cast<size_t>(i)] = static_cast<std::int16_t>(100 + 2 * i);
    // An old offset for receiver 2 is planted, because applying new averages with one receiver has
    // to reset it to 0.
    p.f.d.FixedColorOffset2 = 77;
    p.pointer.MouseUp(1, Button::Right, false, 30, 25e6);
    EXPECT_EQ(p.f.d.NormalizeArray[49], 198);
    // The channels hold 100, 102 and so on up to 198, whose mean is 149.
    EXPECT_DOUBLE_EQ(p.f.d.FixedColorOffset, 149);
    EXPECT_DOUBLE_EQ(p.f.d.FixedColorOffset2, 0);
    // The new offset has to reach the colour panel and the settings too, or the controls and the
    // next start would disagree with the chart.
    EXPECT_EQ(p.f.waterfall->colourPanel().offset(1), 149);
    EXPECT_EQ(p.f.settings.value(state::kSettingsApp, p.f.home, QStringLiteral("FixedColorOffset")),
              QStringLiteral(" 149"));
    EXPECT_EQ(p.f.settings.value(state::kSettingsApp, p.f.home, QStringLiteral("FixedColorOffset2")),
              QStringLiteral(" 0"));
    // When the press opened the pop-up, the menu took the release.
    PointerFixture q;
    q.neighbours.last1.assign(51, 7);
    // The last argument says that the press opened a pop-up; the averages, all 7 here, must then
    // be ignored.
    q.pointer.MouseUp(1, Button::Right, false, 30, 25e6, true);
    EXPECT_DOUBLE_EQ(q.f.d.FixedColorOffset, 0);
}

TEST(ChartPointerTest, ChartPointsOfBothCoordinateSystems) {
    PointerFixture p;
    // A serial receiver's 50 values, 200 kHz apart from 30 MHz down: row r's top edge is value r's.
    EXPECT_EQ(p.pointer.chartPoint(0, 50, 0), QPointF(50, 30e6));
    EXPECT_EQ(p.pointer.chartPoint(1, 0, 25), QPointF(0, 25e6));
    EXPECT_EQ(p.pointer.chartPoint(1, 0, 49), QPointF(0, 20.2e6));
    // Scope view: the picture's own size is the scale, whatever the widget's.
    p.f.run.ADCres = 4095;
    p.f.d.ScopeView = true;
    const ChartCanvas& scope = p.f.waterfall->picScopeDraw1();
    // A picture of no size would make the divisions below meaningless, so the test stops here in
    // that case.
    ASSERT_GT(scope.columns(), 0);
    ASSERT_GT(scope.rows(), 0);
    const QPointF middle = p.pointer.chartPoint(1, scope.columns() / 2.0, scope.rows() / 2.0);
    EXPECT_DOUBLE_EQ(middle.x(), 25e6);
    // Half way down the picture is half of 4095, not rounded to a whole level.
    EXPECT_DOUBLE_EQ(middle.y(), 4095 / 2.0);
    EXPECT_DOUBLE_EQ(p.pointer.chartPoint(1, scope.columns(), 0).x(), 30e6);
}

TEST(ChartPointerTest, DurationTextCarriesMilliseconds) {
    // Whole days are dropped and just the fraction counts, so 45000 plus 7 h 5 min 9.25 s shows
    // the time alone, and a bare 12 days shows zero.
    EXPECT_EQ(durationText(45000.0 + (3600.0 * 7 + 60 * 5 + 9.25) / 86400), QStringLiteral("07:05:09.250"));
    EXPECT_EQ(durationText(12.0), QStringLiteral("00:00:00.000"));
}

}  // namespace
}  // namespace spectrograph::display
