// The publisher's reply texts, the locator's server list and what the link does with each reply.
#include <gtest/gtest.h>

#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/acquisition/tests/quiet_neighbours.h"
#include "spectrograph/network/publisher_link.h"
#include "spectrograph/network/publisher_replies.h"
#include "spectrograph/network/tests/net_test_support.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/session_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::network {
namespace {

TEST(PublisherRepliesTest, StrictAddressCheck) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.0.2.7", true},  {" 10.0.0.1 ", true}, {"0.0.0.0", true},    {"255.255.255.255", true},
        {"256.1.1.1", false}, {"1.2.3", false},     {"1.2.3.4.5", false}, {"01.2.3.4", false},
        {"1.2.3.x", false},   {"FAILED", false},    {"1..2.3", false},    {"FAILED - STILL EXECUTING", false},
        {"", false},          {"1.2.3.-4", false},  {"1.2.3.4 x", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isStrictIpv4(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(PublisherRepliesTest, ServerListRecords) {
    const QString list = QStringLiteral(
        "1|192.0.2.1|3627|Alpha| Yagi <br>"             // five fields: description trimmed
        "1|192.0.2.2|4000|Beta| Dipole |51.5|-1.2<br>"  // seven: kept as written
        "1|192.0.2.3|4000|Gamma|x|51.5<br>"             // six: unreadable
        "1|192.0.2.4|4000|Delta<br>"                    // four: unreadable
        "1|192.0.2.5|0|Eps|x<br>"                       // port out of range
        "1|192.0.2.6|65536|Zeta|x<br>"
        "1|host.example|4000|Eta|x<br>"    // not an address
        "1|192.0.2.9|5000|Alpha|Yagi<br>"  // same row as the first: not listed again
        "1|192.0.2.10|65535|Theta|x<br>");
    const LocatedServers got = parseLocatedServers(list);
    // A row is two blanks, the name, two blanks and the description. The trimmed " Yagi " gives "
    // Alpha  Yagi"; the untrimmed " Dipole " adds its own blanks, so three stand before it and one
    // after.
    EXPECT_EQ(got.rows, (QStringList{QStringLiteral("  Alpha  Yagi"), QStringLiteral("  Beta   Dipole "),
                                     QStringLiteral("  Theta  x")}));
    ASSERT_EQ(got.servers.size(), 3);
    EXPECT_EQ(got.servers[0].address, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(got.servers[0].port, 3627);
    EXPECT_EQ(got.servers[2].port, 65535);
    // One fault each for the six-field record, the four-field record, port 0, port 65536 and the
    // host name. The repeated Alpha row is dropped without a fault, and it counts as a repeat by
    // its row text, although its address and port differ.
    EXPECT_EQ(got.faults.size(), 5);

    for (const char* empty : {"", "FAILED", "TIMEOUT", "NONE PUBLISHED"})
        EXPECT_TRUE(parseLocatedServers(QString::fromLatin1(empty)).rows.isEmpty()) << empty;
}

TEST(PublisherRepliesTest, AtMost101Servers) {
    QString list;
    // Ports and names run from 1 to 102 so that no two rows are alike; otherwise the rule against
    // repeated rows would shorten the list before the limit was reached. The one record over the
    // limit accounts for the single fault.
    for (int i = 0; i < 102; ++i)
        list += QStringLiteral("1|192.0.2.1|%1|S%1|d<br>").arg(i + 1);
    const LocatedServers got = parseLocatedServers(list);
    EXPECT_EQ(got.servers.size(), kMaxLocatedServers);
    EXPECT_EQ(got.faults.size(), 1);
}

TEST(PublisherRepliesTest, PublishCaptionTokens) {
    state::ShellOptions o;
    o.LocationName = QStringLiteral(" Leeds ");
    o.sAntennaType = QStringLiteral("Yagi");
    o.sAntennaPolarization0 = QStringLiteral("RHC");
    o.sAntennaPolarization1 = QStringLiteral("LHC");
    // Each token becomes its trimmed value plus one blank, and the caption's own blanks stay.
    // "<LOC>  <ANT>" therefore turns into "Leeds", three blanks and "Yagi". Without the last
    // argument set, <POL2> becomes nothing, and the text ends in the three blanks after "RHC".
    const QString caption = QStringLiteral("<LOC>  <ANT>  <POL1>  <POL2>");
    EXPECT_EQ(expandPublishCaption(caption, o, false), QStringLiteral("Leeds   Yagi   RHC   "));
    EXPECT_EQ(expandPublishCaption(caption, o, true), QStringLiteral("Leeds   Yagi   RHC   LHC "));
}

// The publisher object as the link sees it: members recorded, replies handed in by the test.
class FakePublisher final : public PublisherObject {
public:
    bool programRunning() const override { return running; }
    // With startable off the program stays stopped, and create() then fails as well, because it
    // reports the same flag.
    bool startProgram() override {
        running = startable;
        return startable;
    }
    bool create() override { return running; }
    QString reportHandle() const override { return QStringLiteral(":1.1 /reply"); }
    void set(const QString& name, const QVariant& value) override { props[name] = value; }
    QVariant get(const QString& name) override { return props.value(name); }
    // Nothing is answered on its own: a call is just recorded, and the test plays the publisher by
    // invoking the stored handler.
    void call(const QString& member) override { calls << member; }
    // One handler is held at a time, so a second link on the same publisher takes over the
    // replies. Some tests reply without any set-up call, which works only because constructing a
    // link already installs its handler.
    void setReplyHandler(std::function<void(const QString&)> h) override { reply = std::move(h); }
    bool running = false;
    bool startable = true;
    QVariantMap props;
    QStringList calls;
    std::function<void(const QString&)> reply;
};

class PublisherLinkTest : public ::testing::Test {
protected:
    state::RunState run;
    platform::fakes::ManualClock clock;
    state::ShellOptions options;
    state::ShellState shell;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    testing::RecordingLog log;
    testing::LoopWait wait;
    FakePublisher publisher;
    testing::RecordingPublisherWindow window;
    // Comes last because it is built from the members above. A test may create further links on
    // the same objects, which then share log, window and publisher with this one.
    BusPublisherLink link{BusPublisherLink::Services{run, options, shell, settings, prompts, log, wait,
                                                     publisher, window, clock}};
};

TEST_F(PublisherLinkTest, SetUpStartsTheProgramOnceAndTellsWhereToReply) {
    link.EnsurePublisher();
    link.EnsurePublisher();
    EXPECT_TRUE(link.PublisherLoaded());
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Starting Velisto.")});
    EXPECT_EQ(publisher.props.value(QStringLiteral("ReportHandle")).toString(),
              QStringLiteral(":1.1 /reply"));

    FakePublisher absent;
    absent.startable = false;
    BusPublisherLink other{
        BusPublisherLink::Services{run, options, shell, settings, prompts, log, wait, absent, window, clock}};
    // The failed start ends in a message box, so its answer has to be scripted before the call.
    prompts.expectMessage(platform::MsgResult::Ok);
    other.EnsurePublisher();
    EXPECT_TRUE(other.PublisherLoaded());  // set even when the creation failed
}

TEST_F(PublisherLinkTest, RepliesDecideThePublication) {
    link.EnsurePublisher();
    const struct {
        const char* reply;
        bool before;
        bool after;
    } cases[] = {
        {"iPUBLISH = PUBLISHED", false, true},
        {"iPUBLISH = NOT PUBLISHED - TIMEOUT", false, false},  // only the exact success text counts
        {"iPUBLISH = UNPUBLISHED", false, false},
        {"iREFRESH = Server refreshed successfully", false, true},
        {"iREFRESH = Failed", true, false},
        {"iREFRESH = FAILED", true, false},  // any refresh failure or time-out clears it
        {"iREFRESH = TIMEOUT", true, false},
        {"iUNPUBLISH = UNPUBLISHED", true, false},
        {"iWEBPAGE = <html>", true, true},
        {"something else", true, true},
    };
    // The starting state is forced for each row, since the link carries its state from one reply
    // to the next. "NOT PUBLISHED - TIMEOUT" and "UNPUBLISHED" both contain the success word, so a
    // partial match would wrongly accept them. Replies about other matters, or with no known name,
    // leave the state alone.
    for (const auto& c : cases) {
        if (c.before)
            link.txtPublisher_Change(QStringLiteral("iPUBLISH = PUBLISHED"));
        else
            link.ILSLogout();
        publisher.reply(QString::fromLatin1(c.reply));
        EXPECT_EQ(link.IsPublished(), c.after) << c.reply;
    }
}

TEST_F(PublisherLinkTest, OnlyAValidAddressReplacesTheKnownOne) {
    link.EnsurePublisher();
    publisher.reply(QStringLiteral("iGETINTERNETIP = 192.0.2.7"));
    EXPECT_EQ(options.InternetIP, QStringLiteral("192.0.2.7"));
    // Has to be checked before the address changes further down, because the recorded calls are
    // not cleared in this test.
    EXPECT_FALSE(publisher.calls.contains(QStringLiteral("UnPublish")));  // the first address is just stored

    for (const char* junk : {"iGETINTERNETIP = FAILED - STILL EXECUTING", "iGETINTERNETIP = FAILED",
                             "iGETINTERNETIP = 999.1.1.1"}) {
        publisher.reply(QString::fromLatin1(junk));
        EXPECT_EQ(options.InternetIP, QStringLiteral("192.0.2.7")) << junk;
    }
    // A valid address that differs from the known one is stored and logged, and the current
    // publication is withdrawn.
    publisher.reply(QStringLiteral("iGETINTERNETIP = 192.0.2.8"));
    EXPECT_EQ(options.InternetIP, QStringLiteral("192.0.2.8"));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Internet IP changed from 192.0.2.7 to 192.0.2.8")));
    EXPECT_TRUE(publisher.calls.contains(QStringLiteral("UnPublish")));
}

TEST_F(PublisherLinkTest, ListFillsTheRowsInClientModeOnly) {
    // Address and port match the first record of the reply; this match is what makes IsPublished()
    // true once the list is read in client mode.
    options.InternetIP = QStringLiteral("192.0.2.1");
    options.LocalServerPort = 3627;
    const QString reply =
        QStringLiteral("iGETSERVERLIST = \r\n1|192.0.2.1|3627|Alpha|Yagi<br>1|192.0.2.2|80|B|d<br>");
    run.OpMode = static_cast<int32_t>(state::OperatingMode::Server);
    publisher.reply(reply);
    EXPECT_TRUE(window.rows.isEmpty());

    run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
    publisher.reply(reply);
    EXPECT_EQ(window.rows.size(), 2);
    EXPECT_EQ(window.tips.value(1), QStringLiteral("  B  d  192.0.2.2: 80"));
    EXPECT_TRUE(link.IsPublished());  // this server is in the list
    EXPECT_EQ(log.status, QStringLiteral("Select Server"));
    window.selected = 1;
    ASSERT_TRUE(link.selectedServer());
    EXPECT_EQ(link.selectedServer()->port, 80);

    // The address and port are still this server's own, but a record with six fields is unreadable
    // and does not count, so the publication is taken as gone and the old rows are cleared.
    publisher.reply(QStringLiteral("iGETSERVERLIST = 1|192.0.2.1|3627|Alpha|Yagi|7<br>"));  // six fields
    EXPECT_TRUE(window.rows.isEmpty());
    EXPECT_FALSE(link.IsPublished());
    EXPECT_EQ(log.status, QStringLiteral("No Servers Available"));
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Record has 6 fields - ListServers")));
}

// A list request ends, in client mode, with the list or a visible, logged failure: the
// publisher's failure with its reason, its time-out, or no answer from the publisher at all.
TEST_F(PublisherLinkTest, AListRequestEndsWithTheListOrAFailure) {
    run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
    struct Case {
        const char* reply;  // empty: the publisher does not answer
        const char* status;
    } cases[] = {
        {"iGETSERVERLIST = \r\n1|192.0.2.2|80|B|d<br>", "Select Server"},
        {"iGETSERVERLIST = FAILED - Connection refused",
         "Server list not retrieved: FAILED - Connection refused"},
        {"iGETSERVERLIST = TIMEOUT", "Server list not retrieved: TIMEOUT"},
        {"", "Server list not retrieved: no answer from the publisher"},
    };
    // The final 200 shortens the wait for an answer, so the last case ends quickly. This link
    // shares the publisher with the fixture's own link and, being built later, receives the
    // replies in its place.
    BusPublisherLink quick{BusPublisherLink::Services{run, options, shell, settings, prompts, log, wait,
                                                      publisher, window, clock, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // The stale row shows that a failure empties the list: no row may remain then, and one new
        // row after a success.
        window.rows = QStringList{QStringLiteral("stale")};
        log.lines.clear();
        log.status = QStringLiteral("Retrieving Server List - Please Wait");
        quick.GetServerList();
        if (*c.reply)
            publisher.reply(QString::fromLatin1(c.reply));
        ASSERT_TRUE(support::waitUntil([&] { return log.status == QString::fromLatin1(c.status); }, 5000))
            << log.status.toStdString();
        // Pumping for 400 outlasts the link's limit of 200. If an answer did not end the waiting,
        // the "no answer" text would replace the status in this time.
        support::pumpEvents(400);  // an answered request is not reported again
        EXPECT_EQ(log.status, QString::fromLatin1(c.status));
        // Failures are recognised by their common beginning. They must appear in the log as well
        // as in the status, while "Select Server" is a status only.
        const bool failed = QString::fromLatin1(c.status).startsWith(QStringLiteral("Server list not"));
        EXPECT_EQ(log.lines.contains(QString::fromLatin1(c.status)), failed);
        EXPECT_EQ(window.rows.size(), failed ? 0 : 1);
    }
}

TEST_F(PublisherLinkTest, PublishingNeedsAnAddress) {
    run.OpMode = static_cast<int32_t>(state::OperatingMode::Server);
    run.Scanning = true;
    link.mnuMakePublic_Click();  // no address known, none asked for
    EXPECT_TRUE(window.makePublic);
    EXPECT_TRUE(log.lines.contains(QStringLiteral("Cannot detect Internet IP.")));
    EXPECT_FALSE(publisher.calls.contains(QStringLiteral("Publish")));

    // The entry is a toggle and stayed on although nothing was published. This click turns it off,
    // so that the next one turns it on again with an address known.
    link.mnuMakePublic_Click();
    options.InternetIP = QStringLiteral("192.0.2.1");
    options.ObservatoryName = QStringLiteral("  Mills  ");
    link.mnuMakePublic_Click();
    EXPECT_EQ(publisher.calls.last(), QStringLiteral("Publish"));
    EXPECT_EQ(publisher.props.value(QStringLiteral("LocalName")).toString(), QStringLiteral("Mills"));
    EXPECT_EQ(settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                             QStringLiteral("MakePublic")),
              QStringLiteral("True"));

    run.Scanning = false;  // turning it on outside a run publishes nothing until the run starts
    link.mnuMakePublic_Click();
    // The earlier Publish is still recorded, so the list is cleared between switching off and
    // switching on.
    publisher.calls.clear();
    link.mnuMakePublic_Click();
    EXPECT_FALSE(publisher.calls.contains(QStringLiteral("Publish")));
}

// The sweep timer's renewal with the real link: a successful publication pushes the next renewal
// to three minutes after its reply; a refused one leaves the timer's own three minutes.
class RenewalTest : public PublisherLinkTest {
protected:
    // The run's neighbours, with the publisher's members handed to the link.
    class LinkNeighbours final : public acquisition::testing::QuietNeighbours {
    public:
        // Calls from the timer pass through here to the real link and on to the fake publisher,
        // which records them. The link belongs to the base fixture and so exists before this
        // object binds to it.
        explicit LinkNeighbours(BusPublisherLink& link) : m_link(link) {}
        bool PublisherLoaded() const override { return m_link.PublisherLoaded(); }
        void startPublisher() override { m_link.startPublisher(); }
        bool IsPublished() const override { return m_link.IsPublished(); }
        void GetInternetIP() override { m_link.GetInternetIP(); }
        void RefreshServer() override { m_link.RefreshServer(); }
        void PublishServer() override { m_link.PublishServer(); }
        void setPublisherRefresh(bool enabled) override { m_link.setPublisherRefresh(enabled); }

    private:
        BusPublisherLink& m_link;
    };

    // Together these settings make the first tick publish: server mode, a run in progress, the
    // public option on and an address already known.
    RenewalTest() {
        run.OpMode = static_cast<int32_t>(state::OperatingMode::Server);
        run.Scanning = true;
        options.MakePublic = true;
        options.InternetIP = QStringLiteral("192.0.2.1");
        ring.InitByteBuffers();
    }

    // Moves the clock on to `seconds` after the run start and runs one tick; returns the
    // publisher members called by it.
    QStringList tickAt(int seconds) {
        // The clock takes steps, not absolute times, so the difference to the last position is
        // added: from second 30 to second 181 it moves 151,000 ms. Times passed within one test
        // must not go backwards.
        clock.advanceMs(seconds * 1000LL - elapsedMs);
        elapsedMs = seconds * 1000LL;
        publisher.calls.clear();
        timer.Timer2_Timer();
        // Other publisher members called during the tick are left out, as they say nothing about
        // the renewal.
        QStringList renewals;
        for (const QString& call : publisher.calls)
            if (call == QLatin1String("Publish") || call == QLatin1String("RefreshServer"))
                renewals << call;
        return renewals;
    }

    state::RunTimes times;
    acquisition::SweepRing ring{run, log};
    LinkNeighbours neighbours{link};
    acquisition::SweepTimer timer{run,
                                  times,
                                  options,
                                  ring,
                                  log,
                                  clock,
                                  wait,
                                  settings,
                                  neighbours.refs(),
                                  acquisition::SweepTimer::Actions{}};
    // Mirrors the clock's position since the run start. A test that advances the clock itself must
    // update this too, or the next tick would land at the wrong second.
    std::int64_t elapsedMs = 0;
};

TEST_F(RenewalTest, ASuccessfulPublicationPushesTheNextRenewal) {
    EXPECT_EQ(tickAt(0), QStringList{QStringLiteral("Publish")});  // the run's first tick publishes
    EXPECT_EQ(tickAt(30), QStringList{});
    // The attempt at second 0 makes the next renewal due at 180. The reply at 60 moves it to 60 +
    // 180 = 240, so seconds 181 and 239 stay quiet and 241 renews, by a refresh because the server
    // now counts as published.
    clock.advanceMs(60'000 - 30'000);  // the publisher answers a minute after the run start
    elapsedMs = 60'000;
    publisher.reply(QStringLiteral("iPUBLISH = PUBLISHED"));
    EXPECT_TRUE(link.IsPublished());
    EXPECT_EQ(tickAt(181), QStringList{});  // past the tick's three minutes, not the reply's
    EXPECT_EQ(tickAt(239), QStringList{});
    EXPECT_EQ(tickAt(241), QStringList{QStringLiteral("RefreshServer")});
    EXPECT_EQ(tickAt(300), QStringList{});
    // The refresh at 241 gets no reply in this test, so the timer's own three minutes apply: 241 +
    // 180 = 421, quiet at 300 and due again at 422.
    EXPECT_EQ(tickAt(422), QStringList{QStringLiteral("RefreshServer")});
}

TEST_F(RenewalTest, ARefusedPublicationIsTriedAgainThreeMinutesAfterTheAttempt) {
    EXPECT_EQ(tickAt(0), QStringList{QStringLiteral("Publish")});
    clock.advanceMs(60'000);
    elapsedMs = 60'000;
    publisher.reply(QStringLiteral("iPUBLISH = NOT PUBLISHED - TIMEOUT"));
    EXPECT_FALSE(link.IsPublished());
    // The refusal at second 60 moves nothing, so the due time remains 0 + 180 = 180: quiet at 179
    // and due at 181. The tick publishes anew and does not refresh, because IsPublished() is still
    // false.
    EXPECT_EQ(tickAt(179), QStringList{});
    EXPECT_EQ(tickAt(181), QStringList{QStringLiteral("Publish")});
}

}  // namespace
}  // namespace spectrograph::network
