/*
 * Exercises Annotations from the pop-up click through the table to the CSV file and the drawn
 * chart. The fixture connects it to recording fakes: a view that supplies labels, a planner that
 * answers when written to, and a session log that keeps the status lines. A test sets these and
 * the shared click state, calls a handler, then reads the table and the recordings. The loaded
 * file has one sweep a second, so a sweep number converts directly to a start time.
 * AnnotationsChanged is set by adds and edits and cleared by saving, loading or the test itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <utility>

#include "platform/fakes/instant_wait.h"
#include "spectrograph/display/annotations.h"
#include "spectrograph/display/tests/display_fixture.h"
#include "spectrograph/state/information_stream.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/tests/quiet_session_log.h"

namespace spectrograph::display {
namespace {

// The planner: connected or not, answering a "P" request at once or never.
class FakePlanner final : public state::InformationStream {
public:
    bool jisConnected() const override { return connected; }
    void closeJis() override {}
    void connectJisAsync(std::function<void()>) override {}
    // The outcome shows only in jisConnected() afterwards, so a caller has to ask again after
    // trying to connect.
    void ConnectToJISstream() override {
        ++connects;
        connected = connectSucceeds;
    }
    // The answer is in place as soon as the request is written, so a caller that cleared the reply
    // after writing would lose it. An empty answer plays a planner that stays silent.
    void writeJis(const QByteArray& request) override {
        requests << request;
        reply = answer;
    }
    // The reply is looked at while the wait runs: what happens meanwhile happens then, once.
    QString JISreply() const override {
        // The hook is emptied before it runs, so reading the reply again, even from inside the
        // hook, does not start it twice. It is mutable because this method is const.
        if (auto meanwhile = std::exchange(whileWaiting, {}))
            meanwhile();
        return reply;
    }
    void clearJISreply() override { reply.clear(); }
    bool connected = false;
    bool connectSucceeds = false;
    int connects = 0;
    QString answer;
    QString reply = QStringLiteral("an earlier answer");
    QList<QByteArray> requests;
    mutable std::function<void()> whileWaiting;
};

// A wait that never sleeps: it ends at once, on the condition or at its deadline.
using ImmediateWait = platform::fakes::InstantWait;

class RecordingView final : public AnnotationView {
public:
    void UpdateList() override { ++updates; }
    void showNotePad() override { ++shown; }
    void focusAfterEntry(bool mainWindow) override { focus << mainWindow; }
    // Labels are handed out in the order queued. With none queued the current text comes back
    // unchanged, which differs from a queued empty string: that one is a real choice of no text.
    QString chooseLabel(const QString& annotation) override {
        return labels.isEmpty() ? annotation : labels.takeFirst();
    }
    int updates = 0;
    int shown = 0;
    QList<bool> focus;
    QStringList labels;
};

constexpr double kStart = 44481.5;  // 2021-10-12 12:00 UT
// Times are in days, so a second is 1/86400. Sweep 40 starts 40/86400 = 0.00046 days after kStart,
// at 44481.50046.
constexpr double kSecond = 1.0 / 86400.0;

struct AnnotationsFixture : ::testing::Test {
    testing::DisplayFixture f;
    state::ShellOptions options;
    FakePlanner planner;
    ImmediateWait wait;
    RecordingView view;
    // What the annotations alone told the session log and the status line.
    struct : state::testing::QuietSessionLog {
        void AddtoLog(const QString& text) override { log << text; }
        void showStatusText(const QString& text) override { status << text; }
        // Empty both when nothing was shown and when the line was cleared last, so a test for
        // clearing must also check that a message had been there.
        QString lastStatus() const { return status.isEmpty() ? QString() : status.last(); }
        QStringList status, log;
    } messages;
    QString liveSaveFile, loadedFile;
    QList<double> wentTo;
    // Must stay below the members it is built from: members are initialised in declaration order,
    // and the services and lambdas refer to the ones above.
    Annotations a{AnnotationServices{f.run, options, f.settings, f.prompts, wait, planner,
                                     [this] { return f.waterfall.get(); }, [] { return nullptr; }, messages,
                                     [this] { return liveSaveFile; }, [this] { return loadedFile; },
                                     [this](double start) { wentTo << start; }, [] {}}};

    AnnotationsFixture() {
        a.setView(&view);
        // A loaded file of 1000 sweeps, one a second, shown from its first sweep.
        f.times.sweeps = 1000;
        f.times.start = kStart;
        f.times.end = kStart + 1000 * kSecond;
        f.d.ChartHasData = true;
        f.waterfall->DrawScrn();
    }
    // The pop-up opened on a chart at a column and frequency over a sweep.
    void popupAt(int chart, float x, double hz, int sweep) {
        state::ClickState& c = f.d.Click;
        // Chart 1 is the bottom one; other values set the top pointer position.
        c.PopupChart = chart;
        (chart == 1 ? c.BottomMouseX : c.TopMouseX) = x;
        (chart == 1 ? c.BottomMouseY : c.TopMouseY) = hz;
        // The sweep is not worked out from x, so callers pass values that agree: with the chart
        // shown from sweep 0, column 40 goes with sweep 40.
        c.MouseSweep = sweep;
    }
    AnnotationRec slope(double start, double f1, double stop, double f2, int chart) {
        AnnotationRec r;
        r.StartTime = start;
        r.Freq1 = f1;
        r.StopTime = stop;
        r.Freq2 = f2;
        r.Slope = slopeKHzPerSecond(start, f1, stop, f2);
        r.ChartNum = static_cast<std::int16_t>(chart);
        r.Text = QStringLiteral("Slope");
        return r;
    }
};

TEST_F(AnnotationsFixture, AnnotateAsksThePlannerForTheMomentUnderThePointer) {
    // The third answer has no IO PHASE line, so that value stays 0. The fourth row has an answer
    // ready and a connection that would succeed, yet expects zeros, because with the stream off
    // nothing is tried or sent.
    const struct {
        const char* name;
        bool connected;
        bool streamOn;
        bool connectSucceeds;
        QString answer;
        double cml;
        double io;
        int requests;
    } cases[] = {
        {"answer", true, false, false, QStringLiteral("CML3 = 123.4\r\nIO PHASE = 201.7\r\n"), 123.4, 201.7,
         1},
        {"no answer in time", true, false, false, QString(), 0, 0, 1},
        {"connects first when the stream is on", false, true, true, QStringLiteral("CML3 = 5 \r\n"), 5, 0, 1},
        {"no link and the stream off", false, false, true, QStringLiteral("CML3 = 5"), 0, 0, 0},
    };
    for (const auto& c : cases) {
        a.clearAnnotations();
        // Assigning to the same object resets its counters, requests and reply while the
        // Annotations object keeps referring to it.
        planner = FakePlanner();
        planner.connected = c.connected;
        planner.connectSucceeds = c.connectSucceeds;
        planner.answer = c.answer;
        options.JISstreamOn = c.streamOn;
        wait.timeouts.clear();
        messages.status.clear();
        view.labels = {QStringLiteral("L-burst")};
        popupAt(1, 40, 25e6, 40);
        a.mnuAnnotate_Click();

        ASSERT_EQ(a.table().AnnotationCount(), 1) << c.name;
        const AnnotationRec& r = a.table().entry(1);
        EXPECT_EQ(r.Text, QStringLiteral("L-burst")) << c.name;
        // The tolerance of 1e-9 days is under a tenth of a millisecond, far less than the
        // one-second sweep.
        EXPECT_NEAR(r.StartTime, kStart + 40 * kSecond, 1e-9) << c.name;
        EXPECT_EQ(r.Freq1, 25e6) << c.name;
        EXPECT_EQ(r.ChartNum, 1) << c.name;
        EXPECT_EQ(r.Slope, kNoSlope) << c.name;
        EXPECT_DOUBLE_EQ(r.CML, c.cml) << c.name;
        EXPECT_DOUBLE_EQ(r.IoPhase, c.io) << c.name;
        // An ASSERT, because requests[0] is read below and must exist.
        ASSERT_EQ(planner.requests.size(), c.requests) << c.name;
        if (c.requests > 0) {
            // The request carries the time of the sweep under the pointer, noon plus 40 seconds,
            // and not the current time.
            EXPECT_TRUE(planner.requests[0].startsWith("P44481.50046")) << planner.requests[0].constData();
            // Exactly one wait is made for a request, with the same limit whether or not an answer
            // comes.
            EXPECT_EQ(wait.timeouts, QList<int>{Annotations::kReplyWaitMs}) << c.name;
            // Said while waiting, gone once the wait is over.
            EXPECT_TRUE(messages.status.contains(QStringLiteral("Getting Dorvane data...."))) << c.name;
            EXPECT_EQ(messages.lastStatus(), QString()) << c.name;
        }
        // A connection is tried once, and only with the stream on and no link yet, which is the
        // third row alone.
        EXPECT_EQ(planner.connects, c.streamOn && !c.connected ? 1 : 0) << c.name;
        EXPECT_TRUE(a.table().AnnotationsChanged);
        EXPECT_FALSE(a.AnnotatingPoint);
    }
}

TEST_F(AnnotationsFixture, AMessageGivenWhileThePlannerIsAskedStaysOnTheStatusLine) {
    planner.connected = true;
    planner.answer = QStringLiteral("CML3 = 12\r\n");
    // Runs at the first read of the reply. By then the waiting text has been shown, as the order
    // of the two lines below proves.
    planner.whileWaiting = [this] { messages.setStatusText(QStringLiteral("Stalled - restarting")); };
    view.labels = {QStringLiteral("L-burst")};
    popupAt(0, 10, 22e6, 10);
    a.mnuAnnotate_Click();

    ASSERT_EQ(a.table().AnnotationCount(), 1);
    EXPECT_DOUBLE_EQ(a.table().entry(1).CML, 12);
    // No empty line follows, unlike in the test above: the waiting text is cleared only if no
    // other message has taken its place.
    EXPECT_EQ(messages.status, (QStringList{QStringLiteral("Getting Dorvane data...."),
                                            QStringLiteral("Stalled - restarting")}));
}

TEST_F(AnnotationsFixture, LabelWindowChoices) {
    // A label with CANCEL anywhere in it adds nothing, so "xCANCELx" is refused like the list's
    // own entry. An empty label is accepted and gives an entry without text.
    const struct {
        QString chosen;
        int added;
    } cases[] = {{QStringLiteral("CANCEL "), 0},
                 {QStringLiteral("CANCEL"), 0},
                 {QStringLiteral("xCANCELx"), 0},
                 {QString(), 1},
                 {QStringLiteral("S-burst"), 1}};
    for (const auto& c : cases) {
        a.clearAnnotations();
        view.labels = {c.chosen};
        popupAt(0, 10, 22e6, 10);
        a.mnuAnnotate_Click();
        EXPECT_EQ(a.table().AnnotationCount(), c.added) << c.chosen.toStdString();
        // A refused choice leaves Annotation empty on this path, whereas AddSlope called directly
        // with such a label leaves "CANCEL" in it.
        if (c.added)
            EXPECT_EQ(a.table().entry(1).Text, c.chosen);
        else
            EXPECT_TRUE(a.Annotation.isEmpty());
    }
}

// A region takes two steps. The menu click stores the first corner in the click state and arms the
// chart; the table gets its entry only when selectionCompleted receives both corners.
TEST_F(AnnotationsFixture, RegionArmsTheChartAndIsEnteredWithItsLabelAtTheSecondCorner) {
    view.labels = {QStringLiteral("N-Event")};
    popupAt(0, 10, 28e6, 10);
    a.mnuAnnotateRegion_Click();
    // A reference to the live click state, so the values stored by the handler are the ones read
    // below.
    const state::ClickState& c = f.d.Click;
    EXPECT_TRUE(c.AnnotatingRegion);
    EXPECT_TRUE(c.RegionBandOn);
    // The pop-up was on chart 0, so only the top chart waits for a second corner.
    EXPECT_TRUE(c.SlopeArmedTop);
    EXPECT_FALSE(c.SlopeArmedBottom);
    EXPECT_EQ(c.RegionX1, 10);
    EXPECT_EQ(c.RegionY1, 28e6);
    EXPECT_NEAR(c.TopSlopeT1, kStart + 10 * kSecond, 1e-9);
    EXPECT_EQ(a.table().AnnotationCount(), 0);

    // The test plays the part of the chart: it takes the stored first corner, at 10 s and 28 MHz,
    // and adds a second at 30 s and 22 MHz. The record flag is left at its default, which lets the
    // entry in.
    CompletedSelection s;
    s.region = true;
    s.t1 = c.TopSlopeT1;
    s.f1 = c.TopSlopeF1;
    s.t2 = kStart + 30 * kSecond;
    s.f2 = 22e6;
    EXPECT_EQ(a.selectionCompleted(s), QStringLiteral("N-Event"));
    ASSERT_EQ(a.table().AnnotationCount(), 1);
    EXPECT_EQ(a.table().entry(1).Text, QStringLiteral("N-Event"));
    EXPECT_EQ(a.table().entry(1).Slope, kNoSlope);
    EXPECT_EQ(a.table().entry(1).Freq2, 22e6);

    // A slope entry is always labelled "Slope"; a selection not to be recorded adds nothing.
    s.region = false;
    s.slopeKHzPerSecond = -12.5;
    // A slope returns no label to the caller, although its table entry gets one.
    EXPECT_TRUE(a.selectionCompleted(s).isEmpty());
    EXPECT_EQ(a.table().entry(2).Text, QStringLiteral("Slope"));
    s.record = false;
    (void)a.selectionCompleted(s);
    EXPECT_EQ(a.table().AnnotationCount(), 2);
}

TEST_F(AnnotationsFixture, AddSlopeRefusals) {
    // The word is found in any case and anywhere in the text, so "a cancel b" is refused and
    // Annotation becomes "CANCEL".
    a.AddSlope(kStart, 0, 25e6, 0, kNoSlope, 0, 0, 0, QStringLiteral("a cancel b"));
    EXPECT_EQ(a.table().AnnotationCount(), 0);
    EXPECT_EQ(a.Annotation, QStringLiteral("CANCEL"));
    // A start time of 0 is refused even with a good label, and the same holds for live
    // annotations.
    a.AddSlope(0, 0, 25e6, 0, kNoSlope, 0, 0, 0, QStringLiteral("L-burst"));
    a.AddLiveAnnotation(QStringLiteral("CML3 = 1"), 0, 0, 24e6, 0, kNoSlope, 0);
    EXPECT_EQ(a.table().AnnotationCount(), 0);
    // The view is refreshed only for entries that were added, so three refusals leave the count at
    // 0.
    EXPECT_EQ(view.updates, 0);
}

TEST_F(AnnotationsFixture, LiveAnnotationsCarryTheReplyOnOneLine) {
    a.AddLiveAnnotation(QStringLiteral("CML3 = 123.4\r\nIO PHASE = 201.7\r\n"), kStart, 0, 24e6, 0, kNoSlope,
                        0);
    ASSERT_EQ(a.table().AnnotationCount(), 1);
    // Each line end, "\r\n", becomes a single space, including the last one, which leaves a space
    // at the end of the text.
    EXPECT_EQ(a.table().entry(1).Text, QStringLiteral("CML3 = 123.4 IO PHASE = 201.7 "));
    // The figure stays in the text alone; a live annotation does not read it into the CML field.
    EXPECT_EQ(a.table().entry(1).CML, 0);
    // Live entries arrive without the user asking, and they leave the keyboard focus where it is.
    EXPECT_TRUE(view.focus.isEmpty());
}

TEST_F(AnnotationsFixture, AddsBeyondTheTableAreRefusedWithOneMessage) {
    for (int i = 0; i < kMaxAnnotations; ++i)
        a.AddLiveAnnotation(QStringLiteral("x"), kStart + i * kSecond, 0, 24e6, 0, kNoSlope, 0);
    ASSERT_EQ(a.table().AnnotationCount(), kMaxAnnotations);
    // Drops what was said while the table filled, so the size check below counts the refused add
    // alone.
    messages.status.clear();
    a.AddSlope(kStart, 0, 25e6, 0, kNoSlope, 0, 0, 0, QStringLiteral("one more"));
    EXPECT_EQ(a.table().AnnotationCount(), kMaxAnnotations);
    ASSERT_EQ(messages.status.size(), 1);
    EXPECT_TRUE(messages.status[0].contains(QLatin1String("1000")));
    // The same sentence goes to the log and to the status line.
    EXPECT_EQ(messages.log.last(), messages.status[0]);
}

TEST_F(AnnotationsFixture, SaveNamesTheFileBesideTheData) {
    QTemporaryDir dir;
    // The directory name has a dot in it on purpose: the extension must be cut from the file name
    // only, or the path would end at "obs".
    const QString data = dir.filePath(QStringLiteral("obs.v1/211012143000.sps"));
    // Only the directory is made. The data files never exist, since their names are all that
    // saving needs.
    QDir().mkpath(dir.filePath(QStringLiteral("obs.v1")));
    const QString live = dir.filePath(QStringLiteral("obs.v1/211012150000.spt"));
    const QString chosen = dir.filePath(QStringLiteral("chosen-Annotations.csv"));
    // During a run only the live file can name the annotations, so a run without one asks even
    // though a file is loaded. Outside a run the loaded file gives the name, and with none loaded
    // the dialog does.
    const struct {
        const char* name;
        bool scanning;
        QString live;
        QString loaded;
        std::optional<QString> dialog;
        QString expected;
    } cases[] = {
        {"loaded file", false, QString(), data, std::nullopt,
         dir.filePath(QStringLiteral("obs.v1/211012143000-Annotations.csv"))},
        {"run with a live file", true, live, data, std::nullopt,
         dir.filePath(QStringLiteral("obs.v1/211012150000-Annotations.csv"))},
        {"run without a live file asks", true, QString(), data, chosen, chosen},
        {"nothing loaded asks", false, QString(), QString(), chosen, chosen},
    };
    for (const auto& c : cases) {
        // Two rows expect the same file, so one left by an earlier pass would hide a save that
        // wrote nothing.
        QFile::remove(c.expected);
        a.clearAnnotations();
        a.AddLiveAnnotation(QStringLiteral("L-burst"), kStart, 0, 24e6, 0, kNoSlope, 0);
        f.run.Scanning = c.scanning;
        liveSaveFile = c.live;
        loadedFile = c.loaded;
        if (c.dialog)
            f.prompts.expectSaveFile(*c.dialog);
        a.cmdExport_Click();
        EXPECT_TRUE(QFile::exists(c.expected)) << c.name;
        EXPECT_FALSE(a.table().AnnotationsChanged) << c.name;
    }
    // This relative name is what an empty data file name would give, and it would land in the
    // working directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("-Annotations.csv")));

    // Cancelling the dialog writes nothing and keeps the change for the next question.
    f.run.Scanning = false;
    loadedFile.clear();
    a.AddLiveAnnotation(QStringLiteral("S-burst"), kStart, 0, 24e6, 0, kNoSlope, 0);
    // An empty name stands for a cancelled dialog. The run is over and nothing is loaded, so the
    // dialog is the only source of a name.
    f.prompts.expectSaveFile(QString());
    a.cmdExport_Click();
    EXPECT_TRUE(a.table().AnnotationsChanged);
}

TEST_F(AnnotationsFixture, FilesReadBackAndReadingErrorsKeepTheTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a-Annotations.csv"));
    // The comma and the quotes in the label must survive being written to CSV and read back.
    a.AddSlope(kStart, 0, 25e6, 0, kNoSlope, 1, 12.5, 0, QStringLiteral("L-burst, \"strong\""));
    a.SaveAnnotationFile(path);
    // A copy taken before the table is cleared, used to compare whole entries after loading and
    // again after the failed loads.
    const std::vector<AnnotationRec> saved = a.table().entries();
    a.clearAnnotations();
    EXPECT_TRUE(a.LoadAnnotationFile(path));
    EXPECT_EQ(a.table().entries(), saved);
    EXPECT_FALSE(a.table().AnnotationsChanged);

    // A missing file gives false without a scripted message, while the empty file below is an
    // error that the user is told about.
    EXPECT_FALSE(a.LoadAnnotationFile(dir.filePath(QStringLiteral("missing.csv"))));
    QFile empty(dir.filePath(QStringLiteral("empty.csv")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    f.prompts.expectMessage(platform::MsgResult::Ok);
    EXPECT_FALSE(a.LoadAnnotationFile(empty.fileName()));
    EXPECT_TRUE(f.prompts.messages().last().startsWith(
        QStringLiteral("There was an error loading the annotation file: ")));
    // Neither failed load may empty or alter the entries that were there before.
    EXPECT_EQ(a.table().entries(), saved);

    a.SaveAnnotationFile(QString());  // nothing happens
}

TEST_F(AnnotationsFixture, NotepadEditsDeletesAndGoesTo) {
    a.AddLiveAnnotation(QStringLiteral("first"), kStart, 0, 24e6, 0, kNoSlope, 0);
    a.AddLiveAnnotation(QStringLiteral("second"), kStart + 5 * kSecond, 0, 24e6, 0, kNoSlope, 0);
    a.table().AnnotationsChanged = false;
    // Rows count from 1, so this is the entry "second".
    a.LV_AfterLabelEdit(2, QStringLiteral("renamed"));
    EXPECT_EQ(a.table().entry(2).Text, QStringLiteral("renamed"));
    EXPECT_TRUE(a.table().AnnotationsChanged);

    // Row 0 means no row and goes nowhere, so only the start time of row 2 is recorded.
    a.cmdGoToAnnotation_Click(0);
    a.cmdGoToAnnotation_Click(2);
    EXPECT_EQ(wentTo, QList<double>{kStart + 5 * kSecond});

    f.prompts.expectMessage(platform::MsgResult::No);
    a.cmdDelete_Click(1);
    EXPECT_EQ(a.table().AnnotationCount(), 2);
    // Both answers are queued ahead and used in order. The first delete moves "renamed" up to row
    // 1, so deleting row 1 twice empties the table, as the last message confirms.
    f.prompts.expectMessage(platform::MsgResult::Yes);
    f.prompts.expectMessage(platform::MsgResult::Yes);
    a.cmdDelete_Click(1);
    a.cmdDelete_Click(1);
    EXPECT_EQ(a.table().AnnotationCount(), 0);
    EXPECT_EQ(f.prompts.messages().last(), QStringLiteral("Confirm Delete of\r\nrenamed"));
    a.cmdDelete_Click(1);  // no row: nothing asked
}

TEST_F(AnnotationsFixture, DrawnInTheChartsTimeSpanOnly) {
    options.ShowAnnotations = true;
    // The setting is a decimal number with red in its lowest byte, unlike QRgb, where that byte is
    // blue.
    options.AnnotationColor = QStringLiteral("255");  // red
    const QRgb red = qRgb(255, 0, 0);
    // A region from sweep 10 to 30, 28 MHz (row 10) to 22 MHz (row 40); a bottom-chart slope
    // (not shown: one receiver); an entry before the chart's left edge.
    a.AddSlope(kStart + 10 * kSecond, kStart + 30 * kSecond, 28e6, 22e6, kNoSlope, 0, 0, 0, QString());
    // The slope value decides the shape: with kNoSlope the two corners span a rectangle, with a
    // number they are joined by a line.
    a.AddSlope(kStart + 50 * kSecond, kStart + 70 * kSecond, 28e6, 22e6, 2.0, 0, 0, 0);
    f.d.LeftSweep = 0;
    // Annotations are painted onto the chart image, so the chart is drawn afresh first; otherwise
    // marks from an earlier position would remain.
    f.waterfall->DrawScrn();
    a.DrawAnnotations();
    const QImage chart = f.waterfall->picShowTop().image();
    // The four points lie on the left, right, top and bottom edges, and the centre at (20, 25)
    // must stay unpainted, since a region is only an outline.
    EXPECT_EQ(chart.pixel(10, 25), red);
    EXPECT_EQ(chart.pixel(30, 25), red);
    EXPECT_EQ(chart.pixel(20, 10), red);
    EXPECT_EQ(chart.pixel(20, 40), red);
    EXPECT_NE(chart.pixel(20, 25), red);
    // The slope's line from (50, 10) to (70, 40).
    EXPECT_EQ(chart.pixel(50, 10), red);
    // Midway along the line: column 60 lies between 50 and 70, and row 25 between 10 and 40.
    EXPECT_EQ(chart.pixel(60, 25), red);

    // From sweep 20 on the region starts before the left edge and is not drawn at all.
    f.d.LeftSweep = 20;
    f.waterfall->DrawScrn();
    a.DrawAnnotations();
    const QImage later = f.waterfall->picShowTop().image();
    // With 20 sweeps scrolled off, the region would span columns -10 to 10. Its right edge would
    // cross (10, 25) and its top edge (0, 10), so both points would be red if it were clipped
    // instead of left out.
    EXPECT_NE(later.pixel(10, 25), red);
    EXPECT_NE(later.pixel(0, 10), red);
    EXPECT_EQ(later.pixel(30, 10), red);  // the slope, now 20 columns further left

    options.ShowAnnotations = false;
    f.waterfall->DrawScrn();
    a.DrawAnnotations();
    // The same point was red just before, and the entries are still in the table: the option alone
    // keeps them from being drawn.
    EXPECT_NE(f.waterfall->picShowTop().image().pixel(30, 10), red);
}

}  // namespace
}  // namespace spectrograph::display
