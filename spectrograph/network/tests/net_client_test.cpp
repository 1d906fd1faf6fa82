// Our client against our server on loopback: parameters, run start and stop, sweeps, loss of
// the server with its reconnection, Escape, and the lock on receiver commands.

#include "spectrograph/network/tests/net_test_support.h"

#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>

namespace spectrograph::network {
namespace {

using testing::Station;

struct Link {
    Station s;  // the server's side
    Station c;  // the client's side
    std::unique_ptr<NetServer> server;
    std::unique_ptr<NetClient> client;

    void start() {
        s.run.OpMode = 3;
        s.host.params.observatory = QStringLiteral("  Far Obs ");
        s.host.params.colorGain = 2.5;
        s.host.params.colorGain2 = 0.5;
        server = s.makeServer();
        ASSERT_TRUE(server->startListening());
        c.run.OpMode = 2;
        c.run.LocalControl = false;
        c.options.ManualIP = QStringLiteral("127.0.0.1");
        c.options.ManualPort = server->listeningPort();
        c.net.ManualEntryChosen = true;
        client = c.makeClient();
    }
    void connect() {
        client->cmdConnectClick();
        ASSERT_TRUE(client->isConnected()) << c.log.status.toStdString();
        ASSERT_TRUE(support::waitUntil([&] { return s.net.NumClients == 1; }));
        ASSERT_TRUE(support::waitUntil(
            [&] { return c.host.captions[ControlId::LBLClients] == QStringLiteral("1"); }));
    }
};

struct LinkFixture : ::testing::Test, Link {
    void SetUp() override { start(); }
};

TEST_F(LinkFixture, ParametersAreAppliedAndSweepsAreStoredAfterTheRunStarts) {
    connect();
    EXPECT_EQ(client->connectCaption(), QStringLiteral("&Disconnect"));
    EXPECT_EQ(c.options.HOME, QStringLiteral("Far Obs"));
    EXPECT_EQ(c.data.FileHeader.Observatory, QByteArray("  Far Obs           "));
    EXPECT_TRUE(c.host.calls.contains(QStringLiteral("channels 400")));
    EXPECT_EQ(c.options.BannerInUse[0], QStringLiteral("Top banner"));
    // Each gain reaches its own chart: 1 the top one, 2 the bottom one.
    EXPECT_EQ(c.host.colorGain[1], 2.5);
    EXPECT_EQ(c.host.colorGain[2], 0.5);
    EXPECT_EQ(c.run.ADCres, 4095);
    EXPECT_TRUE(c.run.ADCresOverRide);

    // The server's run starts: 2010 then sweeps.
    server->SendtoClients(commandFrame(2010));
    const QByteArray record = testing::sweepRecord(400, 7);
    server->SendScantoClients(record);
    server->SendScantoClients(testing::sweepRecord(200, 8));  // wrong length: dropped
    server->SendScantoClients(record);
    ASSERT_TRUE(support::waitUntil([&] { return c.ring.size() == 2; }));
    EXPECT_EQ(c.runControl.inits, 1);
    EXPECT_EQ(c.ring[0], record);

    server->SendtoClients(commandFrame(1002));
    ASSERT_TRUE(support::waitUntil([&] { return c.runControl.stops == 1; }));
    EXPECT_EQ(c.log.status, QStringLiteral("Remote Sweep Stopped"));
    EXPECT_TRUE(client->isConnected());
}

// A connection starts the client's side of a run afresh: the average column, the clock (as a run
// start prepares it) and the lists of the run's pictures.
TEST_F(LinkFixture, AConnectionStartsTheAverageTheClockAndThePictureListsAfresh) {
    struct RecordingClock final : NetClock {
        void prepareClockForRun() override { ++prepared; }
        int prepared = 0;
    } clock;
    client->setClock(&clock);
    c.shell.TopPics = QStringList{QString(), QStringLiteral("top.jpg")};
    c.shell.BottomPics = QStringList{QString(), QStringLiteral("bottom.jpg")};
    connect();
    EXPECT_EQ(c.host.averageRestarts, 1);
    EXPECT_EQ(clock.prepared, 1);
    EXPECT_EQ(c.shell.TopPics, QStringList{QString()});
    EXPECT_EQ(c.shell.BottomPics, QStringList{QString()});
}

TEST_F(LinkFixture, ChannelCountChangeSwitchesTheAcceptedSweepLength) {
    connect();
    server->SendtoClients(commandFrame(1018, numberPayload(100)));
    const QByteArray small = testing::sweepRecord(100);
    server->SendScantoClients(testing::sweepRecord(400));  // the server's own geometry is still 400
    s.run.geometry = state::SweepGeometry::make(100, false);
    server->SendScantoClients(small);
    ASSERT_TRUE(support::waitUntil([&] { return c.ring.size() == 1; }));
    EXPECT_EQ(c.ring[0], small);
    EXPECT_EQ(c.run.geometry.SweepBytes, 202);
}

TEST_F(LinkFixture, BadValuesFromTheServerAreIgnoredWithoutAPrompt) {
    connect();
    struct Case {
        int code;
        QByteArray payload;
    } cases[] = {{2026, " 0"}, {2026, " 70000"}, {2043, " 11"}, {2044, " 10"},
                 {2043, "-1"}, {2041, " 3000"},  {1016, " 99"}};
    const int adcBefore = c.run.ADCres;
    const double gainBefore = c.host.colorGain[1];
    for (const auto& k : cases)
        server->SendtoClients(commandFrame(k.code, k.payload));
    server->SendtoClients(commandFrame(1005, "done"));
    ASSERT_TRUE(support::waitUntil([&] { return c.log.status == QStringLiteral("done"); }));
    EXPECT_EQ(c.run.ADCres, adcBefore);
    EXPECT_EQ(c.host.colorGain[1], gainBefore);
    EXPECT_EQ(c.host.colorGain.count(2), 1u);  // only the server's valid gain 1
    EXPECT_NE(c.run.RCVR, 99);
    EXPECT_TRUE(c.prompts.asked().isEmpty());
}

// The server's list keeps one client per line when the client shows it.
TEST_F(LinkFixture, TheServersClientListArrivesLineByLine) {
    connect();
    server->SendtoClients(commandFrame(2021));  // the server asks for the observer's name
    ASSERT_TRUE(
        support::waitUntil([&] { return server->ClientName(1).trimmed() == QStringLiteral("Jo Observer"); }));
    client->requestClientList();
    ASSERT_TRUE(support::waitUntil([&] { return !c.host.clientList.isEmpty(); }));
    const QStringList lines = c.host.clientList.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << c.host.clientList.toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" Client List  "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("Jo Observer"));
    EXPECT_EQ(lines[2], QString());
}

// Frequencies from the server are range-checked as the frequency boxes are: a refused one is
// logged and the box keeps its last good text; a refused tuning report changes no status.
TEST_F(LinkFixture, FrequenciesFromTheServerOutsideTheBoxRangeAreRefused) {
    connect();
    server->SendtoClients(commandFrame(2005, " 20.5"));
    server->SendtoClients(commandFrame(2006, " 30.25"));
    server->SendtoClients(commandFrame(1020, " 21000000"));
    ASSERT_TRUE(
        support::waitUntil([&] { return c.log.status.startsWith(QStringLiteral("Freq changed to: ")); }));
    EXPECT_EQ(c.host.lowFBox, QStringLiteral(" 20.5"));
    EXPECT_EQ(c.host.hiFBox, QStringLiteral(" 30.25"));
    EXPECT_EQ(c.log.status, QStringLiteral("Freq changed to: 21.000 MHz"));

    struct Case {
        int code;
        QByteArray payload;
    } cases[] = {{2005, "4294967295"}, {2006, "4294967295"}, {2005, " 0"},       {2006, "-30"},
                 {2005, "nonsense"},   {2006, "3000.1"},     {1020, " 4.29e15"}, {1020, "-1"}};
    const int linesBefore = static_cast<int>(c.log.lines.size());
    for (const auto& k : cases)
        server->SendtoClients(commandFrame(k.code, k.payload));
    server->SendtoClients(commandFrame(1005, "done"));
    ASSERT_TRUE(support::waitUntil([&] { return c.log.status == QStringLiteral("done"); }));
    EXPECT_EQ(c.host.lowFBox, QStringLiteral(" 20.5"));
    EXPECT_EQ(c.host.hiFBox, QStringLiteral(" 30.25"));
    EXPECT_FALSE(c.log.statusHistory.contains(QStringLiteral("Freq changed to: 4290000000.000 MHz")));
    // Each kind is logged once, and counted when the run ends.
    int refusals = 0;
    for (int i = linesBefore; i < c.log.lines.size(); ++i)
        refusals += c.log.lines[i].contains(QStringLiteral("from the server ignored")) ? 1 : 0;
    EXPECT_EQ(refusals, 3);
    server->SendtoClients(commandFrame(1002));
    ASSERT_TRUE(support::waitUntil([&] { return c.log.status == QStringLiteral("Remote Sweep Stopped"); }));
    EXPECT_TRUE(
        c.log.lines.contains(QStringLiteral("Low frequencies from the server ignored in this run: 3")));
    EXPECT_TRUE(
        c.log.lines.contains(QStringLiteral("High frequencies from the server ignored in this run: 3")));
    EXPECT_TRUE(
        c.log.lines.contains(QStringLiteral("Tuned frequencies from the server ignored in this run: 2")));
}

// Refusals a server can repeat with every frame are logged once per run: the first of each kind.
TEST_F(LinkFixture, RepeatedRefusalsAreLoggedOncePerRun) {
    connect();
    auto refusals = [&] {
        server->SendtoClients(commandFrame(1013, " 95"));
        server->SendtoClients(commandFrame(1014, " 400"));
        server->SendtoClients(commandFrame(1018, " 9000"));
        server->SendtoClients(sweepFrame(testing::sweepRecord(100), 202));  // 400 channels expected
        // A frame that never ends: more than the reader keeps.
        server->SendtoClients(QByteArray("\xFE\xFE\xFC\xFC"
                                         "1005") +
                              QByteArray(300'000, 'a'));
        server->SendtoClients(commandFrame(1018, " 400"));
        server->SendtoClients(commandFrame(1005, "done"));
        EXPECT_TRUE(support::waitUntil([&] { return c.log.status == QStringLiteral("done"); }));
        c.log.status.clear();
    };
    const QStringList kinds = {QStringLiteral("Latitude from the server ignored"),
                               QStringLiteral("Longitude from the server ignored"),
                               QStringLiteral("Channel count from the server clamped"),
                               QStringLiteral("Sweep from the server ignored"),
                               QStringLiteral("Frame from the server dropped")};
    auto count = [&](const QString& kind) { return c.log.lines.filter(kind).size(); };
    server->SendtoClients(commandFrame(2010));
    refusals();
    refusals();
    for (const QString& kind : kinds)
        EXPECT_EQ(count(kind), 1) << kind.toStdString();
    server->SendtoClients(commandFrame(2010));  // a new run reports again
    refusals();
    for (const QString& kind : kinds)
        EXPECT_EQ(count(kind), 2) << kind.toStdString();
}

TEST_F(LinkFixture, LossOfTheServerLeadsToRecoveringAndReconnection) {
    connect();
    server->SendtoClients(commandFrame(2010));
    ASSERT_TRUE(support::waitUntil([&] { return c.runControl.inits == 1; }));
    server->KillClients();
    ASSERT_TRUE(support::waitUntil([&] { return c.log.logged(QStringLiteral("Recovering")); }));
    ASSERT_TRUE(support::waitUntil([&] { return client->isConnected() && s.net.NumClients == 1; }));
    EXPECT_EQ(c.runControl.stops, 1);  // the run stopped with the link
    EXPECT_FALSE(c.net.DisconnectInProgress);
}

// A live save running when the link drops goes on after the reconnection, started once:
// by the run start itself ("Start Saving On Connection") or by the recovery, never toggled
// off again; a reconnection that fails starts nothing.
TEST(Link, LiveSaveResumesOnceAfterAReconnection) {
    struct Case {
        const char* what;
        bool saveOnConnect;
        bool serverStays;
        bool savingAfter;
        int toggles;  // Start/Stop Saving presses by the recovery
    } cases[] = {
        {"save on connection", true, true, true, 0},
        {"save started by hand", false, true, true, 1},
        {"server gone", false, false, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Link link;
        auto& s = link.s;
        auto& c = link.c;
        link.start();
        s.run.Scanning = true;  // the server runs: a connection gets the run start at once
        c.runControl.onInit = [&] {
            if (k.saveOnConnect)
                c.host.liveSaving = true;
        };
        c.runControl.onStop = [&] { c.host.liveSaving = false; };  // the stop closes the save
        link.connect();
        ASSERT_TRUE(support::waitUntil([&] { return c.runControl.inits == 1; }));
        c.host.liveSaving = true;
        if (!k.serverStays)
            link.server->stopListening();
        link.server->KillClients();
        ASSERT_TRUE(support::waitUntil([&] { return c.log.logged(QStringLiteral("Recovering")); }));
        ASSERT_TRUE(support::waitUntil([&] { return !c.net.DisconnectInProgress; }));
        if (k.serverStays) {
            ASSERT_TRUE(support::waitUntil([&] { return c.runControl.inits == 2 && c.host.liveSaving; }));
        }
        support::pumpEvents(100);
        EXPECT_EQ(c.host.liveSaving, k.savingAfter);
        EXPECT_EQ(c.host.liveSaveToggles, k.toggles);
    }
}

// The server drops the link again while the client's reconnection is under way: that loss is
// handled as well, and the client ends connected again or idle, its button saying which.
TEST(Link, ALossDuringTheReconnectionEndsConnectedOrIdle) {
    for (const bool serverStays : {true, false}) {
        SCOPED_TRACE(serverStays ? "server stays" : "server gone");
        Link link;
        auto& s = link.s;
        auto& c = link.c;
        link.start();
        link.connect();
        bool cut = false;
        // The reconnected client's sweep timer is switched on inside the loss handling.
        c.host.onTimer = [&](ControlId name, bool on) {
            if (cut || name != ControlId::Timer2 || !on || !c.net.DisconnectInProgress)
                return;
            cut = true;
            if (!serverStays)
                link.server->stopListening();
            link.server->KillClients();
            EXPECT_TRUE(support::waitUntil([&] { return !link.client->isConnected(); }));
        };
        link.server->KillClients();
        ASSERT_TRUE(support::waitUntil([&] { return cut; }));
        ASSERT_TRUE(support::waitUntil([&] {
            return !c.net.DisconnectInProgress &&
                   (serverStays ? link.client->isConnected() && s.net.NumClients == 1
                                : c.log.status.startsWith(QStringLiteral("Socket Error: ")));
        })) << c.log.status.toStdString();
        support::pumpEvents(200);
        EXPECT_EQ(link.client->isConnected(), serverStays);
        EXPECT_EQ(link.client->connectCaption(),
                  serverStays ? QStringLiteral("&Disconnect") : QStringLiteral("&Connect"));
        EXPECT_TRUE(c.host.enabled[ControlId::cmdConnect]);
        EXPECT_FALSE(c.net.DisconnectInProgress);
    }
}

// A server that accepts the connection and sends nothing is reported after the parameters'
// time-out; one that sends its parameters is not.
TEST(Link, ASilentServerIsReportedAfterTheParametersTimeOut) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    for (const bool talks : {false, true}) {
        SCOPED_TRACE(talks ? "server sends its parameters" : "silent server");
        Link link;
        link.start();
        link.client = link.c.makeClient(300);
        if (!talks)
            link.c.options.ManualPort = silent.serverPort();
        link.client->cmdConnectClick();
        ASSERT_TRUE(link.client->isConnected()) << link.c.log.status.toStdString();
        const QString report = QStringLiteral("but the server has sent nothing in 0.3 s.");
        if (!talks) {
            ASSERT_TRUE(support::waitUntil([&] { return link.c.log.status.contains(report); }));
            EXPECT_TRUE(link.c.log.logged(report));
        } else {
            ASSERT_TRUE(support::waitUntil([&] { return link.s.net.NumClients == 1; }));
            support::pumpEvents(900);
            EXPECT_FALSE(link.c.log.logged(report));
        }
    }
}

TEST_F(LinkFixture, EscapeStopsTheRecovery) {
    connect();
    c.host.saveInProgress = true;  // the recovery waits for the save
    QTimer::singleShot(300, [&] { client->escapePressed(); });
    server->KillClients();
    ASSERT_TRUE(support::waitUntil([&] { return c.log.logged(QStringLiteral("Reconnection canceled.")); }));
    support::pumpEvents(100);
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(s.net.NumClients, 0);
}

TEST_F(LinkFixture, UserDisconnectDoesNotReconnect) {
    connect();
    client->cmdConnectClick();
    EXPECT_EQ(client->connectCaption(), QStringLiteral("&Connect"));
    ASSERT_TRUE(support::waitUntil([&] { return s.net.NumClients == 0; }));
    support::pumpEvents(100);
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(c.log.logged(QStringLiteral("Recovering")));
}

// A scheduled run's side of the client: a server typed in or a connection counts as chosen; its
// connect only ever connects and its disconnect only ever disconnects, without a reconnection.
TEST_F(LinkFixture, ScheduledRunsConnectOnlyWhenDisconnectedAndDisconnectOnlyWhenConnected) {
    c.net.ManualEntryChosen = false;
    EXPECT_FALSE(client->serverSelected());
    c.net.ManualEntryChosen = true;
    EXPECT_TRUE(client->serverSelected());

    client->disconnectAfterSchedule();
    support::pumpEvents(100);
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(s.net.NumClients, 0);

    client->connectToChosenServer();
    ASSERT_TRUE(client->isConnected()) << c.log.status.toStdString();
    ASSERT_TRUE(support::waitUntil([&] { return s.net.NumClients == 1; }));
    EXPECT_FALSE(c.net.ManualEntryChosen);
    EXPECT_TRUE(client->serverSelected());
    client->connectToChosenServer();
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(client->connectCaption(), QStringLiteral("&Disconnect"));

    client->disconnectAfterSchedule();
    EXPECT_EQ(client->connectCaption(), QStringLiteral("&Connect"));
    ASSERT_TRUE(support::waitUntil([&] { return s.net.NumClients == 0; }));
    support::pumpEvents(100);
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(client->serverSelected());
    EXPECT_FALSE(c.log.logged(QStringLiteral("Recovering")));
}

TEST_F(LinkFixture, ReceiverCommandsAreLockedInClientMode) {
    connect();
    s.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                        QStringLiteral("AllowRemoteControl"), QStringLiteral("True"));
    const ClientRequest commands[] = {from_client::StopRun{}, from_client::TuneOnce{1},
                                      from_client::TuneDds{1, QStringLiteral("1")}, from_client::ResetDds{}};
    for (const ClientRequest& command : commands)
        EXPECT_FALSE(client->sendReceiverCommand(command)) << command.index();
    client->SendParamsToServer();
    EXPECT_TRUE(client->sendRequest(from_client::IcomFrequencyRequest{}));
    ASSERT_TRUE(
        support::waitUntil([&] { return c.log.status == QStringLiteral("R8500 Frequency Retrieved."); }));
    EXPECT_EQ(s.runControl.stops, 0);
}

TEST_F(LinkFixture, RefusedConnectionEndsTheWaitWithASocketError) {
    server->stopListening();
    client->cmdConnectClick();
    EXPECT_FALSE(client->isConnected());
    EXPECT_TRUE(c.log.status.startsWith(QStringLiteral("Socket Error: "))) << c.log.status.toStdString();
    EXPECT_EQ(client->connectCaption(), QStringLiteral("&Connect"));
    EXPECT_FALSE(c.net.ManualEntryChosen);
}

TEST_F(LinkFixture, ConnectNeedsAServerAndAnObserverName) {
    struct Case {
        bool manual;
        const char* observer;
        const char* message;
    } cases[] = {
        {false, "Jo", "Select an Observatory from the list to Connect to \r\nthen try again to connect."},
        {true, "   ", "You must supply your observer name\r\n\r\nSee Identity / Antenna "},
        {true, "unknown", "You must supply your observer name\r\n\r\nSee Identity / Antenna "},
    };
    for (const auto& k : cases) {
        c.net.ManualEntryChosen = k.manual;
        c.options.Observer = QString::fromLatin1(k.observer);
        c.prompts.expectMessage(platform::MsgResult::Ok);
        client->cmdConnectClick();
        ASSERT_FALSE(c.prompts.messages().isEmpty());
        EXPECT_EQ(c.prompts.messages().last(), QString::fromLatin1(k.message));
        EXPECT_FALSE(client->isConnected());
    }
}

}  // namespace
}  // namespace spectrograph::network
