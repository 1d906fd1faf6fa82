/*
 * Tests the information server from the inside out: first the request parser, the block builder
 * and the stored settings as plain functions, then the running server through clients on the
 * loopback address. The server tests share a started planner with a fake clock, which they move by
 * hand before calling the timer handler themselves. Answers arrive through the event loop, so each
 * check first waits for bytes, or pumps events for a while to show that nothing came. Positions in
 * the answers are compared with figures worked out by ERFA.
 */
#include "dorvane/engine/settings_title.h"
#include "dorvane/planner/jis_protocol.h"
#include "dorvane/planner/jis_server.h"
#include "dorvane/planner/planner_settings.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/tests/erfa_reference.h"
#include "dorvane/planner/tests/planner_fixture.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

#include <QMap>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cmath>

namespace dorvane::planner {
namespace {

using testing::PlannerFixture;

TEST(JisRequestText, WhatEachRequestAsksFor) {
    // A number is finished by a character that cannot belong to it, such as a line end, a comma or
    // a letter, or by flush, which says that no more is to be awaited. So 43000.25 alone is held
    // back, while 43000,25 is complete at once and means 43000. Lower case j and U 0 are complete
    // requests that ask for nothing.
    const struct {
        const char* text;
        bool flush;
        bool complete;
        bool block;
        double moment;  // -1: none
        bool rejected;
    } cases[] = {
        {"J", false, true, true, -1, false},
        {"JJ", false, true, true, -1, false},
        {"j", false, true, false, -1, false},
        {"U 0", false, true, false, -1, false},
        {"P43000.25\r\n", false, true, false, 43000.25, false},
        {"P43000,25", false, true, false, 43000.0, false},
        {"P 43000.5x", false, true, false, 43000.5, false},
        {"P43000.25", false, false, false, -1, false},  // may go on: wait
        {"P43000.25", true, true, false, 43000.25, false},
        {"JP43000.5", true, true, true, 43000.5, false},  // read from right after the P
        {"P0\r", false, true, false, -1, true},
        {"P-5\r", false, true, false, -1, true},
        {"P1.5E+05\r", false, true, false, 150000, false},     // year 2310
        {"P146097\r", false, true, false, 146097, false},      // 2299-12-31
        {"P402133.9\r", false, true, false, 402133.9, false},  // 3000-12-31, the date entry's last day
        {"P402134\r", false, true, false, -1, true},           // 3001-01-01
        {"Px", false, true, false, -1, true},
    };
    for (const auto& c : cases) {
        QByteArray buffer(c.text);
        const std::optional<JisRequest> r = takeJisRequest(buffer, c.flush);
        ASSERT_EQ(r.has_value(), c.complete) << c.text;
        if (!r) {
            // An unfinished request must stay in the buffer untouched, or the rest of the number
            // would have nothing to join.
            EXPECT_EQ(buffer, QByteArray(c.text));
            continue;
        }
        // A complete request empties the whole buffer, which is why JJ asks for a single block.
        EXPECT_TRUE(buffer.isEmpty());
        EXPECT_EQ(r->sendBlock, c.block) << c.text;
        // The table's -1 stands for no moment, so accepted moments are told apart by their sign.
        EXPECT_EQ(r->moment.has_value(), c.moment >= 0) << c.text;
        if (r->moment) {
            EXPECT_DOUBLE_EQ(*r->moment, c.moment) << c.text;
        }
        EXPECT_EQ(r->rejectedMoment, c.rejected) << c.text;
    }
    // One byte over the limit once the P is in front, with no end to the number and no flush. The
    // parser has to give an answer all the same.
    QByteArray longText(kMaxRequestBytes, '7');
    longText.prepend('P');
    EXPECT_TRUE(takeJisRequest(longText, false).has_value());  // never waits on an endless number
}

TEST(JisInfoBlock, GroupsInOrderAndNumberPatterns) {
    engine::MomentValues v;
    // Single-digit month, hour, minute and second show the padding with zeros.
    v.moment = common::dateSerial(2017, 9, 22) + common::timeSerial(6, 5, 9);
    // 1 h 2 min 3.5 s, shown as 01:02:03: sidereal time is cut to whole seconds, not rounded.
    v.lstHours = 1.0f + 2.0f / 60.0f + 3.5f / 3600.0f;
    // The other figures are rounded: -5.4 gives -05, 7.6 gives 008, 5.25 gives 005.3 and 45.5
    // gives 46.
    v.jupiter.altitudeDegrees = -5.4;
    v.jupiter.azimuthDegrees = 7.6;
    v.cmlIII = 5.25f;
    v.ioPhase = 250.04f;
    v.sun.altitudeDegrees = 45.5;
    v.sun.azimuthDegrees = 180.0;
    v.activeModes = QStringList{QStringLiteral("A"), QStringLiteral("B")};
    // The switches start out off, as the empty block at the end of this test confirms, so each
    // group has to be asked for.
    JisSettings all;
    all.JIStime = all.JISjupALTAZ = all.JISjupCMLIO = all.JISjupMODE = all.JISsun = true;
    EXPECT_EQ(
        buildInfoBlock(all, v),
        QByteArray("Year = 2017\r\nMonth = 09\r\nDay = 22\r\nHour = 06\r\nMinute = 05\r\nSecond = 09\r\n"
                   "LMSTTIME =  LMST: 01:02:03\r\nJUP ALT = -05\r\nJUP AZ = 008\r\nCML3 = 005.3\r\n"
                   "IO PHASE = 250.0\r\nMODE =    A   B\r\nSUN ALT = 46\r\nSUNAZ = 180\r\n"));
    // One switch brings both of its lines, and the groups left out leave no gap.
    JisSettings cmlOnly;
    cmlOnly.JISjupCMLIO = true;
    EXPECT_EQ(buildInfoBlock(cmlOnly, v), QByteArray("CML3 = 005.3\r\nIO PHASE = 250.0\r\n"));
    JisSettings modeOnly;
    modeOnly.JISjupMODE = true;
    // Without an active mode the line stays and says NONE, so a reader still finds its key.
    v.activeModes.clear();
    EXPECT_EQ(buildInfoBlock(modeOnly, v, u','), QByteArray("MODE = NONE\r\n"));
    EXPECT_TRUE(buildInfoBlock(JisSettings{}, v).isEmpty());
}

TEST(JisSettingsStore, DefaultsStoredFormsAndStopAtABadKey) {
    // An empty store: the first load has to succeed and supply the defaults.
    platform::fakes::MemorySettingsStore store;
    JisSettings s;
    ASSERT_TRUE(LoadJisSettings(store, s).ok());
    EXPECT_EQ(s.JISIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.JISPort, 4711);
    EXPECT_EQ(s.JISMin, 10);
    EXPECT_EQ(s.RunJIS, 0);
    EXPECT_TRUE(s.JISjupALTAZ && s.JISjupCMLIO && s.JISjupMODE && s.JISsun && s.JIStime);

    s.PushJIS = 1;
    s.JISMin = 5;
    s.JISsun = false;
    SaveJisSettings(store, s);
    const auto stored = [&](const char* key) {
        return store.value(engine::kSettingsTitle, engine::kSettingsSection, QString::fromLatin1(key));
    };
    // These are the stored forms: numbers with a leading space, switches as the words True and
    // False.
    EXPECT_EQ(stored("PushJIS"), QStringLiteral(" 1"));
    EXPECT_EQ(stored("JISMin"), QStringLiteral(" 5"));
    EXPECT_EQ(stored("JISPort"), QStringLiteral(" 4711"));
    EXPECT_EQ(stored("JISsun"), QStringLiteral("False"));
    EXPECT_EQ(stored("JIStime"), QStringLiteral("True"));

    // A good value, but one that is read after the port. With 70000 stored as the port, loading
    // stops there and this 7 is not taken over.
    store.setValue(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("JISMin"),
                   QStringLiteral("7"));
    store.setValue(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("JISPort"),
                   QStringLiteral("70000"));
    JisSettings partial;
    const common::Status status = LoadJisSettings(store, partial);
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.errorText().startsWith(
        QStringLiteral("Error Getting Jupiter Information Server Defaults.\r\n")));
    EXPECT_EQ(partial.PushJIS, 1);  // read before the bad key
    EXPECT_EQ(partial.JISMin, 0);   // after it: as it was

    // Halves go to the even neighbour, so 4711.5 and 4712.5 both give 4712. Accepted ports run
    // from 1 to 65535, and -1 marks a refusal in this table.
    const struct {
        const char* text;
        int port;
    } ports[] = {{"4711.5", 4712}, {"4712.5", 4712}, {" 65535", 65535}, {"1", 1},
                 {"0", -1},        {"65536", -1},    {"x", -1}};
    for (const auto& p : ports) {
        const common::Result<int> r = portFromText(QString::fromLatin1(p.text));
        EXPECT_EQ(r.ok() ? r.value() : -1, p.port) << p.text;
    }
}

// A started planner whose server listens on a free loopback port.
struct JisLoopback : ::testing::Test {
    PlannerFixture f;
    // Points into the fixture, which owns the planner.
    PlannerCore* core = nullptr;
    void SetUp() override {
        core = &f.started();
        // Set after the planner has started, so that 0 is what the server sees and the system
        // chooses a free port. Tests can then run side by side without meeting on a fixed one.
        core->information().jisSettings().JISPort = 0;
        ASSERT_TRUE(core->information().StartJIS().ok());
        // One tick gives the planner live values before any client asks for them.
        core->plannerClock().Timer1_Timer();
    }
    // Asks the server, because the setting still holds 0 and not the port that was chosen.
    quint16 port() const { return static_cast<quint16>(core->information().jisServer().listeningPort()); }
    // Waits for both ends: the client can count as connected before the server has taken it on,
    // and a push in between would miss it.
    bool connect(support::LoopbackClient& client) {
        return client.connectTo(port()) &&
               support::waitUntil([&] { return core->information().jisServer().clientConnected(); });
    }
    // Counts blocks by their first line, so it works only while JIStime is on.
    static int blocks(const QByteArray& bytes) { return static_cast<int>(bytes.count("Year = ")); }
};

TEST_F(JisLoopback, JAnswersOneBlockAndLowerCaseIsIgnored) {
    support::LoopbackClient client;
    ASSERT_TRUE(connect(client));
    client.send("j");
    // Silence can only be shown by giving the server time to answer.
    support::pumpEvents(200);
    EXPECT_TRUE(client.received().isEmpty());
    client.send("JJ");
    ASSERT_TRUE(client.waitForBytes(10));
    // The first bytes are in. This leaves time for a second block to turn up if there were one.
    support::pumpEvents(100);
    EXPECT_EQ(blocks(client.received()), 1);
    EXPECT_TRUE(client.received().contains("LMSTTIME =  LMST: "));
    // All groups are on: seven lines for date and time, two each for Jupiter's place, CML with Io
    // phase and the Sun, and one for the modes. Other tests wait for these 14 line ends to know
    // that a block is whole.
    EXPECT_EQ(client.received().count("\r\n"), 14);
    EXPECT_TRUE(client.received().contains("MODE =    A\r\n"));
}

// In real time "P" is answered for its own moment and the clock runs on; a number may come in
// two writes. In the fixed time the user chose, "P" moves the fixed moment.
TEST_F(JisLoopback, PAnswersItsMomentAndANumberSplitOverTwoWrites) {
    support::LoopbackClient client;
    ASSERT_TRUE(connect(client));
    client.send("P430");
    // Sends the first half out on its own, so the server sees P430 before the rest exists.
    client.socket().flush();
    support::pumpEvents(30);
    // Together the halves read 43000.26. A day's 0.26 is 6.24 hours, or 06:14:24. No line end
    // follows, so the server answers once it has stopped waiting for more digits.
    client.send("00.26");
    ASSERT_TRUE(client.waitForBytes(10));
    support::pumpEvents(50);
    EXPECT_TRUE(client.received().startsWith(
        "Year = 2017\r\nMonth = 09\r\nDay = 22\r\nHour = 06\r\nMinute = 14\r\nSecond = 24\r\n"));
    EXPECT_TRUE(f.state.clock.RealTimeMode);
    EXPECT_TRUE(core->plannerClock().Timer1().isActive());
    // The planner's own moment is still 06:00:30. The answer was worked out beside it, not by
    // moving it. The tolerance is about a tenth of a millisecond.
    EXPECT_NEAR(f.state.moment.moment, common::dateSerial(2017, 9, 22) + (6 * 3600 + 30) / 86400.0, 1e-9);

    // Leaves real time, after which the same kind of request has a lasting effect.
    core->plannerClock().MnuRealTime_Click();
    // Marks where the new answer will begin, since the client keeps everything it has received.
    const qsizetype from = client.received().size();
    client.send("P43000.25\r\n");
    ASSERT_TRUE(support::waitUntil([&] { return client.received().size() > from; }));
    support::pumpEvents(50);
    EXPECT_FALSE(f.state.clock.RealTimeMode);
    EXPECT_FALSE(core->plannerClock().Timer1().isActive());
    EXPECT_NEAR(f.state.clock.FixedTime, common::dateSerial(2017, 9, 22) + 0.25, 1e-9);
    EXPECT_TRUE(client.received().mid(from).startsWith(
        "Year = 2017\r\nMonth = 09\r\nDay = 22\r\nHour = 06\r\nMinute = 00\r\nSecond = 00\r\n"));
    // The screen goes on inviting a typed date, as it does in fixed time.
    EXPECT_EQ(core->display().view().LBLQ,
              QStringLiteral("Enter GMT Date and Time  -  Press Update when finished."));
}

// The block's lines by key.
QMap<QByteArray, QByteArray> blockLines(const QByteArray& block) {
    QMap<QByteArray, QByteArray> lines;
    for (const QByteArray& line : block.split('\n')) {
        // Splits at the first separator only. Pieces without a key are skipped, such as the empty
        // one after the last line end.
        const qsizetype eq = line.indexOf(" = ");
        if (eq > 0)
            lines.insert(line.left(eq), line.mid(eq + 3).chopped(line.endsWith('\r') ? 1 : 0));
    }
    return lines;
}

// Checks an information block against ERFA's figures for a GMT moment and a site, with the
// tolerances the engine's reference tests establish, plus the rounding of each line.
void expectErfaPlaces(const QMap<QByteArray, QByteArray>& got, double moment, double latitude,
                      double longitudeWest) {
    namespace ref = engine::reference;
    // A site to the west lags by an hour for every 15 degrees, so 75 W takes off 5 hours. The
    // added 48 keeps the sum positive, because fmod would return a negative remainder.
    const double lmstHours = std::fmod(ref::gmstHours(moment) - longitudeWest / 15.0 + 48.0, 24.0);
    // The six characters dropped are the word LMST, its colon and the space, which leaves hours,
    // minutes and seconds.
    const QList<QByteArray> hms = got.value("LMSTTIME").trimmed().mid(6).split(':');
    ASSERT_EQ(hms.size(), 3) << got.value("LMSTTIME").constData();
    ASSERT_TRUE(got.value("LMSTTIME").startsWith(" LMST: "));
    const double shownSeconds = hms[0].toInt() * 3600.0 + hms[1].toInt() * 60.0 + hms[2].toInt();
    // The caption cuts to whole seconds.
    const double lateBy = ref::wrap180((lmstHours * 3600.0 - shownSeconds) / 240.0) * 240.0;
    // The difference was wrapped as an angle, 240 seconds to the degree, so that midnight does no
    // harm: 23:59:59 shown for a true 00:00:00.5 counts as 1.5 seconds late. Cutting to whole
    // seconds makes the display up to a second late, and the model's tolerance is added on both
    // sides.
    EXPECT_GT(lateBy, -ref::kSiderealSeconds);
    EXPECT_LT(lateBy, 1.0 + ref::kSiderealSeconds);

    const double cml = got.value("CML3").toDouble();
    // The fixed offset between the two CML models is taken off first. The 0.05 is half of the last
    // decimal shown.
    EXPECT_LT(std::fabs(ref::wrap180(cml - ref::cmlSystemIII(moment) - ref::kCmlOffsetDegrees)),
              ref::kCmlDegrees + 0.05);

    const ref::SunJupiterPlaces places = ref::sunJupiterPlaces(moment);
    // The keys are spelled as the block has them: SUNAZ is written without a space.
    const struct {
        const char* altKey;
        const char* azKey;
        ref::Place place;
        double tolerance;
    } bodies[] = {{"JUP ALT", "JUP AZ", places.jupiter, ref::kJupiterDegrees},
                  {"SUN ALT", "SUNAZ", places.sun, ref::kSunDegrees}};
    for (const auto& b : bodies) {
        // Uses the unrounded sidereal time, so the caption's cut seconds do not add to the error.
        const ref::AltAz expected = ref::altAz(b.place, lmstHours, latitude);
        // Whole degrees on the line; an azimuth moves by the place's error over the altitude's cosine.
        EXPECT_NEAR(got.value(b.altKey).toDouble(), expected.altitudeDegrees, b.tolerance + 0.5) << b.altKey;
        // Near the zenith a small shift in place is a large one in azimuth: at 60 degrees of
        // altitude the tolerance doubles. The 0.5 covers the rounding to whole degrees.
        const double azTolerance = b.tolerance / std::cos(expected.altitudeDegrees * M_PI / 180.0) + 0.5;
        // Wrapped, so that 359 and 0 degrees count as one degree apart.
        EXPECT_LT(std::fabs(ref::wrap180(got.value(b.azKey).toDouble() - expected.azimuthDegrees)),
                  azTolerance)
            << b.azKey;
    }
}

// The answer to "P" for 2017-09-22 06:00 GMT at 40 N, 75 W, checked against ERFA.
TEST_F(JisLoopback, PAnswersTheMomentAsErfaPlacesIt) {
    support::LoopbackClient client;
    ASSERT_TRUE(connect(client));
    core->plannerClock().Timer1_Timer();  // the live values of another moment, then the request
    client.send("P43000.25\r\n");
    // A block may come in pieces. Parsing before its 14th line end could miss keys.
    ASSERT_TRUE(support::waitUntil([&] { return client.received().count("\r\n") >= 14; }));
    const QMap<QByteArray, QByteArray> got = blockLines(client.received());
    expectErfaPlaces(got, 43000.25, 40.0, 75.0);
    // The value keeps the spaces that stand before each mode's name.
    EXPECT_EQ(got.value("MODE"), QByteArray("   A"));
}

// A fixed moment at Greenwich, then a new site applied: the screen, "J" and "P" give the new
// site's sidereal time and positions at once, as ERFA places them there.
TEST(JisSiteChange, FixedMomentIsRecomputedForTheAppliedSite) {
    constexpr double kMoment = 43000.0;  // 2017-09-22 00:00 GMT
    // The new site in decimal degrees: 28:41:00 north and 81:33:45 west, west being counted as
    // positive.
    constexpr double kLatitude = 28.0 + 41.0 / 60.0;
    constexpr double kLongitudeWest = 81.0 + 33.0 / 60.0 + 45.0 / 3600.0;
    PlannerFixture f;
    // The planner starts out at Greenwich, so that a value left over from there can be told from
    // one for the new site.
    f.writeObserver("51:28:38.0", "0:00:00.0", "0");
    f.writeModes();
    PlannerCore& core = f.make();
    core.startUp();
    core.information().jisSettings().JISPort = 0;
    ASSERT_TRUE(core.information().StartJIS().ok());
    support::LoopbackClient client;
    ASSERT_TRUE(client.connectTo(static_cast<quint16>(core.information().jisServer().listeningPort())));
    ASSERT_TRUE(support::waitUntil([&] { return core.information().jisServer().clientConnected(); }));

    // Real time has to be left first. The date and time entered next then become the fixed moment.
    core.plannerClock().MnuRealTime_Click();
    core.plannerClock().cmdUpdateTime_Click({"2017", "9", "22"}, {"0", "0", "0"});
    ASSERT_NEAR(f.state.clock.FixedTime, kMoment, 1e-9);
    // A copy taken before the site changes, for comparison with the labels afterwards.
    const PositionLabels atGreenwich = core.display().view().positions;
    // Sends one request and returns the lines of its answer alone. It counts line ends from where
    // the earlier answers stopped, so a previous block cannot pass for the new one.
    const auto ask = [&](const QByteArray& request) {
        const qsizetype from = client.received().size();
        client.send(request);
        const bool answered =
            support::waitUntil([&] { return client.received().mid(from).count("\r\n") >= 14; });
        EXPECT_TRUE(answered) << request.constData();
        return blockLines(client.received().mid(from));
    };
    {
        SCOPED_TRACE("Greenwich");
        expectErfaPlaces(ask("J"), kMoment, 51.0 + 28.0 / 60.0 + 38.0 / 3600.0, 0.0);
    }

    core.observer().applyObserver(static_cast<float>(kLatitude), static_cast<float>(kLongitudeWest), -4.0,
                                  0.0, false);
    // A new site must change neither the mode nor the moment, only what is seen from there.
    EXPECT_FALSE(f.state.clock.RealTimeMode);
    EXPECT_NEAR(f.state.clock.FixedTime, kMoment, 1e-9);
    EXPECT_EQ(core.display().view().LBLOB, QStringLiteral("Lat : 28:41:00.0\nLong: 81:33:45.0 W"));
    // These labels depend on the site, so a change shows that the screen was worked out afresh
    // without pressing Update.
    EXPECT_NE(core.display().view().positions[2], atGreenwich[2]);  // Jupiter's rise
    EXPECT_NE(core.display().view().positions[4], atGreenwich[4]);  // Jupiter's hour angle
    {
        SCOPED_TRACE("J after the site change");
        const QMap<QByteArray, QByteArray> got = ask("J");
        expectErfaPlaces(got, kMoment, kLatitude, kLongitudeWest);
        // The screen and the answer have to show the same sidereal time, character for character.
        EXPECT_EQ(core.display().view().Label3.toLatin1(), got.value("LMSTTIME"));
    }
    {
        SCOPED_TRACE("P after the site change");
        // The same moment again, now by way of a request that sets it: it has to use the new site
        // too.
        expectErfaPlaces(ask("P43000\r\n"), kMoment, kLatitude, kLongitudeWest);
    }
}

TEST_F(JisLoopback, CommaStopsTheNumberAndOutOfRangeIsIgnored) {
    support::LoopbackClient client;
    ASSERT_TRUE(connect(client));
    core->plannerClock().MnuRealTime_Click();  // fixed time, where "P" sets the moment
    // There is no line end, and none is needed: the comma finishes the number, and the 25 behind
    // it is dropped.
    client.send("P43000,25");
    ASSERT_TRUE(client.waitForBytes(10));
    EXPECT_NEAR(f.state.clock.FixedTime, common::dateSerial(2017, 9, 22), 1e-9);
    const double kept = f.state.clock.FixedTime;
    const QByteArray before = client.received();
    // Far past 402133, the last day accepted. Neither an answer nor a changed moment may follow.
    client.send("P500000\r\n");
    support::pumpEvents(300);
    EXPECT_EQ(client.received(), before);
    EXPECT_DOUBLE_EQ(f.state.clock.FixedTime, kept);
}

TEST_F(JisLoopback, AnsweredUpToTheYear3000AndRefusalsLoggedOncePerBurst) {
    support::LoopbackClient client;
    ASSERT_TRUE(connect(client));
    client.send("P402133.5\r\n");  // 3000-12-31 12:00, which the date entry accepts
    ASSERT_TRUE(client.waitForBytes(10));
    EXPECT_TRUE(client.received().startsWith("Year = 3000\r\nMonth = 12\r\nDay = 31\r\nHour = 12\r\n"));

    // Static because a Qt message handler is a plain function pointer, so the lambda can capture
    // nothing. It outlives the test, hence the clearing.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            // Messages of other categories would upset the count below.
            if (QLatin1String(context.category) == QLatin1String("dorvane.jis"))
                logged << text;
        });
    // Each refused request is followed by a "J", so each is answered by exactly one block.
    for (int i = 1; i <= 5; ++i) {
        // The refused date gets no answer of its own. The block for the J sent after it tells the
        // test that the server has dealt with this round before the next begins.
        client.send("P500000\r\n");
        client.socket().flush();
        client.send("J");
        ASSERT_TRUE(support::waitUntil([&] { return blocks(client.received()) == 1 + i; }));
    }
    // The first refusal is logged at once, and the four that follow are gathered into one later
    // line, so the wait is long.
    const bool summarised = support::waitUntil([] { return logged.size() >= 2; }, 10000);
    // Put back before the checks that follow, since a failed ASSERT would leave the test with the
    // handler still in place.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(summarised) << logged.join(u'|').toStdString();
    EXPECT_EQ(logged.size(), 2) << logged.join(u'|').toStdString();
    EXPECT_TRUE(logged.value(0).contains(QLatin1String("500000"))) << logged.value(0).toStdString();
    EXPECT_TRUE(logged.value(1).contains(QLatin1String(" 4 more"))) << logged.value(1).toStdString();
    support::pumpEvents(50);
    // One block for the year 3000 and one for each of the five J requests.
    EXPECT_EQ(blocks(client.received()), 6);  // none for the refused dates themselves
}

TEST_F(JisLoopback, ANewClientReplacesTheOld) {
    support::LoopbackClient first;
    ASSERT_TRUE(connect(first));
    support::LoopbackClient second;
    // The connect helper would not do here: the server already has a client, so its wait would end
    // before the second one is taken on.
    ASSERT_TRUE(second.connectTo(port()));
    EXPECT_TRUE(first.waitForDisconnect());
    second.send("J");
    EXPECT_TRUE(second.waitForBytes(10));
    // Being replaced is silent for the old client: it is disconnected without having received a
    // byte.
    EXPECT_TRUE(first.received().isEmpty());
}

// A client that asks and asks but never reads is dropped once its unread answers pass the cap;
// the server goes on answering the next client.
TEST_F(JisLoopback, AClientThatNeverReadsIsDroppedAndTheNextIsServed) {
    QTcpSocket flooder;
    // With its buffer full at 4096 bytes the socket stops reading. What the server sends then
    // fills the system's buffers and afterwards the server's own.
    flooder.setReadBufferSize(4096);  // stops taking bytes from the system: the answers pile up
    flooder.connectToHost(QStringLiteral("127.0.0.1"), port());
    ASSERT_TRUE(support::waitUntil([&] { return core->information().jisServer().clientConnected(); }));
    const QByteArray requests(64 * 1024, 'J');
    const bool dropped = support::waitUntil(
        [&] {
            // Tops up the requests only while less than 1 MiB waits to go out, so the test's own
            // queue stays bounded. The write sits inside the condition so that it is repeated
            // until the server lets go.
            if (flooder.state() == QAbstractSocket::ConnectedState && flooder.bytesToWrite() < (1 << 20))
                flooder.write(requests);
            return !core->information().jisServer().clientConnected();
        },
        30000);
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(support::waitUntil([&] { return flooder.state() == QAbstractSocket::UnconnectedState; }));

    support::LoopbackClient next;
    ASSERT_TRUE(connect(next));
    core->information().jisSettings().PushJIS = 1;
    core->information().jisSettings().JISMin = 10;
    // Eleven minutes are more than the ten-minute interval, so the tick pushes one block. The J
    // after it makes two, which shows that the new client gets both pushes and answers.
    f.clock.advanceMs(11 * 60 * 1000);
    core->plannerClock().Timer1_Timer();
    ASSERT_TRUE(next.waitForBytes(10));
    next.send("J");
    EXPECT_TRUE(support::waitUntil([&] { return blocks(next.received()) == 2; }));
}

TEST_F(JisLoopback, StoppedServerTakesNoClient) {
    core->information().StopJIS();
    EXPECT_FALSE(core->information().JISRunning());
    QTcpSocket s;
    // A stopped server may report port 0, which cannot be connected to, so port 1 is tried in its
    // place.
    s.connectToHost(QStringLiteral("127.0.0.1"), port() ? port() : 1);
    // Passes if the connection fails, and also if something else answers on that port, as long as
    // the server itself has taken no client.
    EXPECT_FALSE(s.waitForConnected(500) && core->information().jisServer().clientConnected());
}

TEST_F(JisLoopback, PushesAtTheIntervalAndGoOnAfterAP) {
    support::LoopbackClient client;
    ASSERT_TRUE(connect(client));
    core->information().jisSettings().PushJIS = 1;
    core->information().jisSettings().JISMin = 10;
    core->plannerClock().Timer1_Timer();  // the first tick after start pushes
    ASSERT_TRUE(client.waitForBytes(10));
    // Moves the clock, runs the timer handler once and gives a pushed block time to arrive.
    const auto tick = [&](int seconds) {
        f.clock.advanceMs(seconds * 1000LL);
        core->plannerClock().Timer1_Timer();
        support::pumpEvents(50);
    };
    // Nine minutes since the first push are still short of the ten.
    tick(9 * 60);
    EXPECT_EQ(blocks(client.received()), 1);
    // 121 seconds more make 11 minutes and 1 second, so the second push is due.
    tick(61 + 60);
    EXPECT_EQ(blocks(client.received()), 2);
    client.send("J");  // an answer restarts the interval
    support::waitUntil([&] { return blocks(client.received()) == 3; });
    // Just under ten minutes after the J, so nothing yet. Counted from the last push it would be
    // the same, as the clock stood still in between.
    tick(9 * 60 + 50);
    EXPECT_EQ(blocks(client.received()), 3);
    client.send("P43000.25\r\n");
    support::waitUntil([&] { return blocks(client.received()) == 4; });
    // The answer for another moment leaves real time and its pushes running.
    EXPECT_TRUE(core->plannerClock().Timer1().isActive());
    // 19 minutes and 40 seconds after the J but only 9:50 after the P. That no push comes shows
    // that this answer restarted the interval too.
    tick(9 * 60 + 50);
    EXPECT_EQ(blocks(client.received()), 4);
    // Now 10 minutes and 10 seconds after the P, and the push comes.
    tick(20);
    EXPECT_EQ(blocks(client.received()), 5);
    // The pushed block holds the present values, not those of the moment that P asked for.
    EXPECT_TRUE(client.received().endsWith(core->information().currentInfoBlock()));
}

TEST_F(JisLoopback, AttemptWithoutClientRestartsTheInterval) {
    core->information().jisSettings().PushJIS = 1;
    core->information().jisSettings().JISMin = 10;
    core->plannerClock().Timer1_Timer();
    // The time of the attempt is kept although there was no client to send to.
    EXPECT_GT(core->information().LastJISPush(), 0.0);
    const double first = core->information().LastJISPush();
    f.clock.advanceMs(5 * 60 * 1000);
    core->plannerClock().Timer1_Timer();
    // Five minutes later nothing new has been tried: the interval runs from the attempt, so the
    // planner does not try again at every tick.
    EXPECT_DOUBLE_EQ(core->information().LastJISPush(), first);
}

}  // namespace
}  // namespace dorvane::planner
