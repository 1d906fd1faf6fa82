// The bridge over real loopback sockets: settings, Connect, the rtl_tcp peer, the spectrum and
// level servers, replay, the start script and the engine menu.
#include <gtest/gtest.h>

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

#include "data/tools/ondrel/synthetic_iq.h"
#include "ondrel/bridge.h"
#include "ondrel/level_server.h"
#include "ondrel/rtl_link.h"
#include "ondrel/spectrum_server.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "tests/support/rtl_tcp_peers.h"

namespace ondrel {
namespace {

using support::FakeRtlTcp;
using support::SpectrographClient;
using support::waitUntil;

// Stands in for the real process launcher, so no terminal opens during the tests. startDetached
// appends the program followed by its arguments as one list and reports success with a fixed
// number; openUrl agrees without leaving a record.
class RecordingLauncher : public platform::ProcessLauncher {
public:
    common::Result<std::int64_t> startDetached(const QString& program, const QStringList& arguments,
                                               const QString&) override {
        calls << (QStringList{program} + arguments);
        return std::int64_t(42);
    }
    bool openUrl(const QString&) override { return true; }
    QList<QStringList> calls;
};

// Sets up a fresh in-memory store, scripted prompts, a manual clock and a temporary folder for
// each test, while the sockets stay real. Bridges made within one test share the store, which is
// how a restart is imitated. The services hold pointers to these members, and the bridges are
// locals of the test bodies, so they are gone before the fixture is.
class BridgeTest : public ::testing::Test {
protected:
    BridgeServices services(const QString& fftwLibrary = QStringLiteral("libfftw3f.so.3")) {
        BridgeServices s;
        s.settings = &store;
        s.prompts = &prompts;
        s.clock = &clock;
        s.launcher = &launcher;
        s.makeSocket = [] { return platform::makeTcpSocket(); };
        s.makeListener = [] { return platform::makeTcpListener(); };
        s.dataFolder = dir.path();
        s.fftwLibrary = fftwLibrary;
        // The real port is known only once the server listens, so the tests ask
        // spectrumServer().port() after Connect.
        s.spectrumPort = 0;  // any free port
        s.versionMajor = 1;
        s.versionMinor = 1;
        s.versionRevision = 4;
        return s;
    }
    QString stored(const char* key) {
        return store.value(QStringLiteral("Ondrel"), QStringLiteral("Settings"), QString::fromLatin1(key));
    }
    // Writes to the store directly, past the form. The tests call it before formLoad, so that the
    // bridge starts from the given value.
    void put(const char* key, const QString& value) {
        store.setValue(QStringLiteral("Ondrel"), QStringLiteral("settings"), QString::fromLatin1(key), value);
    }

    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore store;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    RecordingLauncher launcher;
};

// With nothing stored, formLoad has to fill the form from defaults, raise the priority once and
// open no port. The leading blanks in texts such as " 120" are part of what is checked; the offset
// shows "0" without one.
TEST_F(BridgeTest, FirstStartShowsTheDefaults) {
    int priorityRaised = 0;
    BridgeServices s = services();
    s.raisePriority = [&] { ++priorityRaised; };
    Bridge bridge(std::move(s));
    bridge.formLoad();
    EXPECT_EQ(priorityRaised, 1);
    const FormState& f = bridge.form();
    // The version parts 1, 1 and 4 are padded to two, two and three digits.
    EXPECT_EQ(f.caption, QStringLiteral("Ondrel     ver 01.01.004"));
    EXPECT_EQ(f.txtF, QStringLiteral(" 120"));
    EXPECT_EQ(f.txtOffset, QStringLiteral("0"));
    EXPECT_EQ(f.txtFFTSize, QStringLiteral(" 256"));
    EXPECT_EQ(f.txtAvg, QStringLiteral(" 10"));
    EXPECT_EQ(f.cmbSampleRateText, QStringLiteral("2.048 MSPS"));
    EXPECT_EQ(f.cmbTuner, 0);
    // Index 13 is the last of the 14 gains of tuner 0, which is 42.0.
    EXPECT_EQ(f.cmbGain, 13);
    EXPECT_EQ(f.mnuUseFFTW, QStringLiteral("Using FFTW"));
    EXPECT_TRUE(f.chkAllowUDS);
    EXPECT_TRUE(f.chkRemoveSpikes);
    EXPECT_FALSE(bridge.spectrumServer().isListening());
    EXPECT_FALSE(bridge.levelServer().isListening());
}

TEST_F(BridgeTest, ConnectRefusesBadBoxesWithTheirMessages) {
    struct Case {
        const char *avg, *vscale, *fftSize, *message;
        const char* storedAvg;
    };
    // The rows probe the limits: 0.05 itself is refused, while 0.051 passes and lets the check of
    // the FFT size speak. The last column shows that the average has its stored value even though
    // Connect stops at the FFT size: "abc" ends as " 10" and "2.5" as " 2.5".
    const Case cases[] = {
        {"10", "0.05", "256", "V scale factor must be >  0.05 and  <= 10.0   ", nullptr},
        {"10", "10.01", "256", "V scale factor must be >  0.05 and  <= 10.0   ", nullptr},
        {"abc", "10", "300", "Legal FFT sizes are: 128, 256, and 512", " 10"},
        {"2.5", "0.051", "1024", "Legal FFT sizes are: 128, 256, and 512", " 2.5"},
    };
    for (const auto& c : cases) {
        // A new bridge for each row reloads the form, so boxes that are not set here do not keep
        // the values of the row before. The store is still shared between rows.
        Bridge bridge(services());
        bridge.formLoad();
        bridge.form().txtAvg = QString::fromLatin1(c.avg);
        bridge.form().txtVscaleFactor = QString::fromLatin1(c.vscale);
        bridge.form().txtFFTSize = QString::fromLatin1(c.fftSize);
        // The answer has to be prepared first, because the message is asked inside connectClicked.
        prompts.expectMessage(platform::MsgResult::Ok);
        bridge.connectClicked();
        EXPECT_EQ(prompts.messages().last(), QString::fromLatin1(c.message)) << c.vscale << "/" << c.fftSize;
        if (c.storedAvg) {
            EXPECT_EQ(stored("numSweepsToAvg"), QString::fromLatin1(c.storedAvg));
        }
        EXPECT_FALSE(bridge.spectrumServer().isListening());
    }
}

TEST_F(BridgeTest, ApplyChangesStoresTheFormAndRefusesANonPositiveDataScale) {
    Bridge bridge(services());
    bridge.formLoad();
    bridge.form().txtOffset = QStringLiteral("125");
    bridge.form().txtF = QStringLiteral("20");
    bridge.form().txtDataScaleFactor = QStringLiteral("2");
    ASSERT_TRUE(bridge.applyChanges());
    // The stored frequency is the sum of both boxes in Hz: 20 MHz plus an offset of 125 MHz gives
    // 145000000. The offset is stored beside it, so that the sum can be taken apart again.
    EXPECT_EQ(stored("RTL_Frequency"), QStringLiteral(" 145000000"));
    EXPECT_EQ(stored("RTL_Offset"), QStringLiteral(" 125000000"));
    EXPECT_EQ(stored("DataScaleFactor"), QStringLiteral("2"));

    for (const char* bad : {"0", "-1"}) {
        bridge.form().txtDataScaleFactor = QString::fromLatin1(bad);
        // Taking this value would store 155000000, so the unchanged 145000000 below shows that the
        // bad scale factor stopped the whole form and not just its own box.
        bridge.form().txtF = QStringLiteral("30");
        prompts.expectMessage(platform::MsgResult::Ok);
        EXPECT_FALSE(bridge.applyChanges());
        EXPECT_EQ(prompts.messages().last(), QStringLiteral("Data scaling factor must be >0 ."));
        EXPECT_EQ(stored("RTL_Frequency"), QStringLiteral(" 145000000")) << bad;  // nothing taken
    }

    // A second bridge on the same store plays the restart. It has to split the stored 145000000
    // back into 20 and 125 using the stored offset.
    Bridge next(services());
    next.formLoad();
    EXPECT_EQ(next.form().txtF, QStringLiteral(" 20"));
    EXPECT_EQ(next.form().txtOffset, QStringLiteral("125"));
    EXPECT_EQ(next.form().txtDataScaleFactor, QStringLiteral("2"));
}

// A scale factor that is not above 0 is refused as soon as the box is left, and the box shows
// the last good one again; a good one becomes the last good one.
TEST_F(BridgeTest, BadDataScaleIsRefusedWhenTypedAndTheLastGoodKept) {
    Bridge bridge(services());
    bridge.formLoad();
    int formChanges = 0;
    QObject::connect(&bridge, &Bridge::formChanged, [&] { ++formChanges; });
    // The steps run on one bridge and build on each other. The 3 is what the next three refusals
    // fall back to; then 0.5 takes its place and is what the empty box returns to.
    const struct {
        const char* typed;
        bool accepted;
        const char* shown;
    } steps[] = {{"3", true, "3"},    {"0", false, "3"},    {"-2", false, "3"},
                 {"abc", false, "3"}, {"0.5", true, "0.5"}, {"", false, "0.5"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        bridge.form().txtDataScaleFactor = QString::fromLatin1(step.typed);
        const int before = formChanges;
        if (!step.accepted)
            prompts.expectMessage(platform::MsgResult::Ok);
        EXPECT_EQ(bridge.dataScaleEdited(), step.accepted);
        // Fails when a refused step did not ask its question, since the prepared answer would then
        // be left over.
        EXPECT_TRUE(prompts.allAnswered());
        EXPECT_EQ(bridge.form().txtDataScaleFactor, QString::fromLatin1(step.shown));
        // formChanged is expected exactly when the value is refused, because then the bridge
        // itself has changed the text in the box. An accepted text is already on display.
        EXPECT_EQ(formChanges > before, !step.accepted);
        if (!step.accepted) {
            EXPECT_EQ(prompts.messages().last(), QStringLiteral("Data scaling factor must be >0 ."));
        }
    }
}

// Closing (a termination signal, a logout) with a bad value in the box asks nothing: the last
// good scale factor and the other settings are stored.
TEST_F(BridgeTest, ClosingNeverAsksAndKeepsTheLastGoodScale) {
    put("DataScaleFactor", QStringLiteral("0"));  // a bad stored value is not taken either
    {
        Bridge bridge(services());
        bridge.formLoad();
        // The stored 0 is passed over and the box starts at 1.
        EXPECT_EQ(bridge.form().txtDataScaleFactor, QStringLiteral("1"));
        bridge.form().txtDataScaleFactor = QStringLiteral("4");
        ASSERT_TRUE(bridge.applyChanges());
        // The good value 4 was applied just before, so it is the one that must survive when both
        // the scale factor and the port are bad at closing.
        bridge.form().txtDataScaleFactor = QStringLiteral("0");
        bridge.form().txtF = QStringLiteral("147");
        bridge.form().txtPort = QStringLiteral("0");  // a refused port: nothing of the form is taken
        bridge.unload();
        EXPECT_EQ(stored("DataScaleFactor"), QStringLiteral("4"));
    }
    {
        // Here the scale factor is the only bad value. The new frequency of 146 MHz is therefore
        // stored, while the scale factor stays at the 4 left by the first bridge, which the inner
        // block has already destroyed.
        Bridge bridge(services());
        bridge.formLoad();
        bridge.form().txtDataScaleFactor = QStringLiteral("-1");
        bridge.form().txtF = QStringLiteral("146");
        bridge.unload();
        EXPECT_EQ(stored("DataScaleFactor"), QStringLiteral("4"));
        EXPECT_EQ(stored("RTL_Frequency"), QStringLiteral(" 146000000"));
    }
    // Checked after both rounds: a question asked by either unload would appear in this list.
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(u'|').toStdString();
}

TEST_F(BridgeTest, TypedSampleRateIsStoredAtOnceAndSurvivesARestart) {
    Bridge bridge(services());
    bridge.formLoad();
    // 2.5 MSPS is not among the entries of sampleRateEntries, and the index -1 goes with such a
    // typed text. The value has to reach the store without applyChanges.
    bridge.sampleRateEdited(QStringLiteral("2.5 MSPS"), -1);
    EXPECT_EQ(stored("RTL_SampleRate"), QStringLiteral(" 2500000"));
    Bridge next(services());
    next.formLoad();
    // Applying the reloaded form must not swap the typed rate for one from the list, so the stored
    // value is compared again afterwards.
    ASSERT_TRUE(next.applyChanges());
    EXPECT_EQ(stored("RTL_SampleRate"), QStringLiteral(" 2500000"));
}

TEST_F(BridgeTest, TunerSwitchMovesTheGainIndexAndNoTunerSendsNoGain) {
    put("RTL_Tuner", QStringLiteral("1"));
    put("RTL_Gain", QStringLiteral("20"));
    Bridge bridge(services());
    bridge.formLoad();
    // Entry 20 of the longer gain list is 37.2.
    EXPECT_EQ(bridge.form().gainEntries.value(bridge.form().cmbGain), QStringLiteral("37.2"));
    // The list of tuner 0 ends at index 13, so fitGainIndex pulls 20 down to 13, which reads 42.0.
    bridge.tunerSelected(0);
    EXPECT_EQ(bridge.form().gainEntries.value(bridge.form().cmbGain), QStringLiteral("42.0"));
    // The index stays at 13 on the way back and now reads 22.9; the earlier 20 is not remembered.
    bridge.tunerSelected(1);
    EXPECT_EQ(bridge.form().gainEntries.value(bridge.form().cmbGain), QStringLiteral("22.9"));
}

// Runs the whole path over real sockets: a peer that speaks rtl_tcp, the bridge, and a spectrum
// client whose received bytes are taken apart at the end.
TEST_F(BridgeTest, LiveStreamTunesTheDongleAndServesFramesAndLevels) {
    // A counter stream: every byte value in turn, in random-length chunks after the header.
    QByteArray stream(32768 * 40, '\0');
    for (qsizetype i = 0; i < stream.size(); ++i)
        stream[i] = char(i & 0xFF);
    FakeRtlTcp rtl(stream, true);
    put("RTL_Port", QString::number(rtl.port()));
    put("numSweepsToAvg", QStringLiteral("4"));
    put("UDSport", QStringLiteral("0"));  // refused: stays 1377
    Bridge bridge(services());
    bridge.formLoad();
    bridge.form().txtPort = QStringLiteral("0");
    prompts.expectMessage(platform::MsgResult::Ok);  // the level port is refused by ApplyChanges
    bridge.form().chkAllowUDS = false;
    // The refused level port does not stop Connect: the spectrum server has to be listening
    // afterwards.
    bridge.connectClicked();
    ASSERT_TRUE(bridge.spectrumServer().isListening());
    bridge.form().txtPort = QStringLiteral("1377");

    SpectrographClient client(bridge.spectrumServer().port());
    ASSERT_TRUE(waitUntil([&] { return bridge.spectrumServer().clientReady(); }));
    client.send("xx???yy");
    ASSERT_TRUE(waitUntil([&] { return rtl.received().size() >= 25; }));
    // Five commands of five bytes each: 07270E00 is 120000000 Hz, 001F4000 is 2048000 samples per
    // second, both gain switches are 0, and the last value is gain index 13. fromHex skips the
    // blanks.
    const QByteArray expected = QByteArray::fromHex("0107270E00 02001F4000 0300000000 0800000000 0D0000000D");
    EXPECT_EQ(rtl.received().left(25), expected);  // sent on connection, in order
    // The samples are let go only after the commands have been compared and the client is ready,
    // so that no spectrum is completed without a client to receive it.
    rtl.release();

    ASSERT_TRUE(
        waitUntil([&] { return rtl.streamDone() && bridge.state().BytesReceived >= stream.size(); }, 10000));
    // A block that completes inside a read drops the rest of that read, so 40 blocks of stream
    // make 9 or 10 averages of 4.
    ASSERT_TRUE(waitUntil([&] { return int(client.parse(256).frames.size()) == bridge.state().SweepCount; }));
    // Parsed after the wait above, when the number of frames at the client equals SweepCount.
    // Frames still on their way would otherwise make the checks depend on timing.
    const auto parsed = client.parse(256);
    ASSERT_EQ(parsed.texts.size(), 2);  // once on connection, once for "???", before any frame
    EXPECT_EQ(parsed.texts[0], QByteArray("F 120000000|S 2048000|O 0|C 256|"));
    EXPECT_TRUE(parsed.framingOk);
    EXPECT_EQ(bridge.state().BytesReceived, double(stream.size()));  // the header is not a sample
    EXPECT_GE(bridge.state().SweepCount, 9);
    EXPECT_LE(bridge.state().SweepCount, 10);
    EXPECT_EQ(bridge.state().SkippedBuffers, 0);
    // The tuner type is read from bytes 4 to 7 of the header, so this also shows that the parser
    // saw a complete one.
    EXPECT_EQ(bridge.rtlLink().header().tunerType(), 5u);
}

TEST_F(BridgeTest, LevelServerAnswersAndSendsTheLevelOnlyWhileTheLinkIsUp) {
    // Two blocks of one repeated byte. As the blocks are alike, the level in the first message can
    // be compared with lastLevel whichever block was processed last.
    QByteArray stream(32768 * 2, char(140));
    FakeRtlTcp rtl(stream, true);
    put("RTL_Port", QString::number(rtl.port()));
    put("numSweepsToAvg", QStringLiteral("1"));
    // The level port is read from the settings, so its number must be known before formLoad. A
    // short-lived server lets the system pick a free one and is closed again, so that the bridge
    // can bind it.
    QTcpServer probe;  // a free port for the level server
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 udsPort = probe.serverPort();
    probe.close();
    put("UDSport", QString::number(udsPort));
    Bridge fresh(services());
    fresh.formLoad();
    EXPECT_FALSE(fresh.levelServer().isListening());  // nothing listens before Connect
    fresh.connectClicked();
    ASSERT_TRUE(waitUntil([&] { return rtl.hasClient() && fresh.rtlLink().isConnected(); }));
    ASSERT_TRUE(fresh.levelServer().isListening());

    QTcpSocket recorder;
    QByteArray got;
    QObject::connect(&recorder, &QTcpSocket::readyRead, [&] { got += recorder.readAll(); });
    recorder.connectToHost(QHostAddress::LocalHost, udsPort);
    ASSERT_TRUE(waitUntil([&] { return fresh.levelServer().hasClient(); }));
    // Of these messages, GETC, STAT and GETCxyz get a reply. Lower case, the shortened GET and the
    // empty message are passed over, and POLL has no closing FF byte, so it is still incomplete.
    recorder.write(
        QByteArray("GETC\xFF"
                   "STAT\xFF"
                   "getc\xFF"
                   "GET\xFF"
                   "\xFF"
                   "GETCxyz\xFF"
                   "POLL"));
    // The three replies take 8, 7 and 8 bytes, which makes 23.
    ASSERT_TRUE(waitUntil([&] { return got.size() >= 23; }));
    // Released only now, so that no level message can get in among the replies checked with
    // startsWith.
    rtl.release();
    ASSERT_TRUE(waitUntil([&] { return got.contains("#0"); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return got.count("^^3001") >= 1; }, 10000));
    EXPECT_TRUE(
        got.startsWith(QByteArray("^^20131\xFF"
                                  "^^1001\xFF"
                                  "^^20131\xFF")))
        << got.toHex().constData();
    // The level is the text between "#0" and the next FF byte. It has to agree with lastLevel to
    // 1e-9, so the number must be sent with nearly its full precision.
    const qsizetype data = got.indexOf("#0");
    const qsizetype end = got.indexOf('\xFF', data);
    const double level = got.mid(data + 2, end - data - 2).toDouble();
    EXPECT_NEAR(level, fresh.processor().lastLevel(), 1e-9);
    EXPECT_EQ(got.mid(end + 1, 7), QByteArray("^^3001\xFF"));
}

// Each way of losing the peer must give its own status text, end the live spectrum once and leave
// the link down. The same checks run for all four peers, and just the setup differs.
TEST_F(BridgeTest, RtlTcpFailuresAreReportedAndEndTheLiveSpectrum) {
    enum class Peer { Refused, ClosesAfterASpectrum, NotRtlTcp, Silent };
    struct Case {
        Peer peer;
        const char* statusStart;
        const char* statusEnd;
    };
    // The port is chosen at run time and stands in the middle of the text, so the start and the
    // end are compared separately.
    const Case cases[] = {
        {Peer::Refused, "rtl_tcp connection to 127.0.0.1:", " failed: Connection refused"},
        {Peer::ClosesAfterASpectrum, "rtl_tcp at 127.0.0.1:", " closed the connection"},
        {Peer::NotRtlTcp, "127.0.0.1:", " is not rtl_tcp: its stream does not start with \"RTL0\""},
        // Accepts and never sends a byte: after the header wait the link says so and closes.
        {Peer::Silent, "127.0.0.1:",
         " sent no \"RTL0\" header within 5 s: it is not rtl_tcp, or it is stuck. Connection closed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.peer));
        std::unique_ptr<FakeRtlTcp> rtl;
        QTcpServer other;  // answers like a web server, or not at all
        QTcpSocket* accepted = nullptr;
        quint16 port = 0;
        if (c.peer == Peer::Refused) {
            // Listening and closing again yields a port number on which nobody answers, which is
            // what makes the connection refused.
            other.listen(QHostAddress::LocalHost, 0);
            port = other.serverPort();
            other.close();
        } else if (c.peer == Peer::NotRtlTcp) {
            other.listen(QHostAddress::LocalHost, 0);
            port = other.serverPort();
            QObject::connect(&other, &QTcpServer::newConnection, [&] {
                // The answer is longer than two blocks of 32768 bytes. With an average of 1 it
                // would complete spectra if it were taken for samples, so the later check for zero
                // spectra has something to catch.
                other.nextPendingConnection()->write("HTTP/1.1 400 Bad Request\r\n\r\n" +
                                                     QByteArray(70000, 'x'));
            });
        } else if (c.peer == Peer::Silent) {
            other.listen(QHostAddress::LocalHost, 0);
            port = other.serverPort();
            QObject::connect(&other, &QTcpServer::newConnection,
                             [&] { accepted = other.nextPendingConnection(); });
        } else {
            // Two blocks of samples are enough for a spectrum, as the average is set to 1 below.
            rtl = std::make_unique<FakeRtlTcp>(QByteArray(32768 * 2, char(140)));
            port = rtl->port();
        }
        put("RTL_Port", QString::number(port));
        put("numSweepsToAvg", QStringLiteral("1"));
        put("AllowUDS", QStringLiteral("0"));
        Bridge bridge(services());
        int spectra = 0, ended = 0;
        QObject::connect(&bridge, &Bridge::spectrumCompleted, [&] { ++spectra; });
        QObject::connect(&bridge, &Bridge::liveSpectrumEnded, [&] { ++ended; });
        bridge.formLoad();
        bridge.connectClicked();
        if (rtl) {
            ASSERT_TRUE(waitUntil([&] { return spectra >= 1; }, 10000));
            // Destroying the peer after the first spectrum closes the connection while the link is
            // live, and not during its setup.
            rtl.reset();  // the peer goes away mid-stream
        }
        // The limit has to exceed the header wait of 5 seconds, which the silent peer uses up in
        // full.
        ASSERT_TRUE(waitUntil([&] { return ended > 0; }, 30000)) << bridge.form().LBLstatus.toStdString();
        EXPECT_TRUE(bridge.form().LBLstatus.startsWith(QLatin1String(c.statusStart)))
            << bridge.form().LBLstatus.toStdString();
        EXPECT_TRUE(bridge.form().LBLstatus.endsWith(QLatin1String(c.statusEnd)))
            << bridge.form().LBLstatus.toStdString();
        EXPECT_FALSE(bridge.rtlLink().isConnected());
        // One loss can show itself in several socket signals, but fail returns when the socket is
        // already gone, so a single end is reported.
        EXPECT_EQ(ended, 1);
        if (c.peer == Peer::NotRtlTcp) {
            EXPECT_EQ(spectra, 0);  // its bytes are never taken as samples
        }
        if (c.peer == Peer::Silent) {
            // Checks the other side of the connection as well: the bridge must really close it and
            // not just forget it.
            ASSERT_NE(accepted, nullptr);
            EXPECT_TRUE(waitUntil([&] { return accepted->state() != QAbstractSocket::ConnectedState; }))
                << "the peer's connection stays open";
        }
        // Noted after the end, so that a reconnection or late samples during the next 50 ms would
        // show as a higher count.
        const double received = bridge.state().BytesReceived;
        support::pumpEvents(50);  // nothing reconnects by itself
        EXPECT_FALSE(bridge.rtlLink().isConnected());
        EXPECT_EQ(bridge.state().BytesReceived, received);
    }
}

// A refused frequency must leave no trace in the boxes, the settings, the parameter text, the
// start script or the commands already sent. The test first tunes 145 MHz and then looks for
// exactly that value in all these places.
TEST_F(BridgeTest, FrequencyTheCommandCannotCarryIsRefusedAndNothingClaimsIt) {
    FakeRtlTcp rtl;
    put("RTL_Port", QString::number(rtl.port()));
    put("AllowUDS", QStringLiteral("0"));
    Bridge bridge(services());
    bridge.formLoad();
    bridge.form().txtOffset = QStringLiteral("125");
    bridge.form().txtF = QStringLiteral("20");
    bridge.connectClicked();
    ASSERT_TRUE(waitUntil([&] { return rtl.received().size() >= 25; }));
    // Writes the start script for 145 MHz before the refusals, so that the check at the end can
    // tell whether one of them replaced it.
    bridge.updateClicked();
    const QByteArray script145 = QByteArray(" -f145000000\n");

    struct Case {
        const char *txtF, *txtOffset;
    };
    // The first two sums, 3125 and 3020 MHz, lie above the limit of 2^31 - 1 Hz, about 2147 MHz.
    // The third is negative, and the last is far too large for any integer type used here.
    const Case cases[] = {{"3000", "125"}, {"20", "3000"}, {"-200", "0"}, {"1e300", "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.txtF);
        bridge.form().txtF = QString::fromLatin1(c.txtF);
        bridge.form().txtOffset = QString::fromLatin1(c.txtOffset);
        bridge.updateClicked();  // Update keeps the refusal on screen
        EXPECT_TRUE(bridge.form().LBLstatus.startsWith(QLatin1String("Frequency ")))
            << bridge.form().LBLstatus.toStdString();
        EXPECT_TRUE(bridge.form().LBLstatus.endsWith(QLatin1String(" Keeping 145 MHz.")))
            << bridge.form().LBLstatus.toStdString();
        EXPECT_EQ(bridge.form().txtF, QStringLiteral(" 20"));
        EXPECT_EQ(bridge.form().txtOffset, QStringLiteral("125"));
        EXPECT_EQ(bridge.state().RTL_Frequency, 145000000.0);
        EXPECT_EQ(stored("RTL_Frequency"), QStringLiteral(" 145000000"));
        // The refused update has put the good values back into the boxes, so the bad ones are
        // entered again to try applyChanges by itself.
        bridge.form().txtF = QString::fromLatin1(c.txtF);
        bridge.form().txtOffset = QString::fromLatin1(c.txtOffset);
        EXPECT_FALSE(bridge.applyChanges());
    }
    // This client connects after the refusals, so the text it receives is composed from the
    // settings as they stand now.
    SpectrographClient client(bridge.spectrumServer().port());
    ASSERT_TRUE(waitUntil([&] { return client.bytes().contains('|'); }));
    ASSERT_TRUE(waitUntil([&] { return client.parse(256).texts.size() == 1; }));
    EXPECT_EQ(client.parse(256).texts[0], QByteArray("F 145000000|S 2048000|O 125000000|C 256|"));
    QFile script(bridge.startScriptPath());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    EXPECT_TRUE(script.readAll().contains(script145));
    // Every frequency command the receiver got tunes 145 MHz.
    const QByteArray sent = rtl.received();
    ASSERT_EQ(sent.size() % 5, 0);
    // Stepping by whole commands keeps a 01 byte inside a value from being taken for the frequency
    // opcode. 08A48640 is 145000000.
    for (qsizetype i = 0; i < sent.size(); i += 5) {
        if (sent[i] == 0x01) {
            EXPECT_EQ(sent.mid(i, 5), QByteArray::fromHex("0108A48640")) << i;
        }
    }
}

TEST(LevelMessages, SplitAnswerAndFormat) {
    // The empty message between two FF bytes is left out, and so is "rest", which has no closing
    // FF yet.
    EXPECT_EQ(splitUdsMessages(QByteArray("GETC\xFF"
                                          "\xFF"
                                          "STAT\xFF"
                                          "rest")),
              (QList<QByteArray>{"GETC", "STAT"}));
    struct Case {
        const char* message;
        const char* reply;
        const char* status;
    };
    // The rows show that a message is matched by its first four letters and by case: GETCmore
    // counts as GETC, while getc, GETD and the three-letter GET get neither reply nor status.
    // INIT, POLL and PUSH change the status but send nothing back.
    const Case cases[] = {{"GETC", "^^20131", "Channel Request Received"},
                          {"GETCmore", "^^20131", "Channel Request Received"},
                          {"STAT", "^^1001", "Status Request Received"},
                          {"INIT", "", "Init Request Received"},
                          {"POLL", "", "Polling Request Received"},
                          {"PUSH", "", "Push Request Received"},
                          {"GETD", "", ""},
                          {"getc", "", ""},
                          {"GET", "", ""}};
    for (const auto& c : cases) {
        const UdsAnswer a = answerUdsMessage(QByteArray(c.message));
        EXPECT_EQ(a.reply, QByteArray(c.reply)) << c.message;
        EXPECT_EQ(a.status, QString::fromLatin1(c.status)) << c.message;
    }
    EXPECT_EQ(udsLevelMessage(812.5), QByteArray("#0812.5\xFF^^3001\xFF"));
}

TEST(SpectrumFrames, HighestFrequencyFirstClosedByFeFe) {
    std::vector<std::uint16_t> values(256, 0);
    // The two marked values sit at the ends of the spectrum. The last one, 1000 or 03E8, must open
    // the frame, and the first one must stand just before the end mark. The size is 2 * 256 + 2 =
    // 514 bytes.
    values[255] = 1000;
    values[0] = 0xABCD;
    const QByteArray frame = encodeSpectrumFrame(values);
    ASSERT_EQ(frame.size(), 514);
    EXPECT_EQ(frame.left(2), QByteArray::fromHex("03E8"));
    EXPECT_EQ(frame.mid(510, 4), QByteArray::fromHex("ABCDFEFE"));
    // Large values must appear as plain digits: 145e6 is written as 145000000, without an
    // exponent.
    EXPECT_EQ(bridgeParameterText(145e6, 2048000, 125e6, 512),
              QByteArray("F 145000000|S 2048000|O 125000000|C 512|"));
}

TEST_F(BridgeTest, ReplayedDriftingToneIsFoundInTheRightChannel) {
    // 0.25 MSPS, N = 256: the tone drifts from +40 kHz to +60 kHz, bins of 976.5625 Hz.
    const double rate = 250000;
    // Weak enough (about 6x the mean level) to pass the spike rule, which stays on.
    ondrel_tools::IqSignal signal{rate, 40000, 60000, 4, 8, 5};
    // Four seconds at 250000 samples per second make one million samples.
    const auto bytes = ondrel_tools::makeIq(signal, std::size_t(rate * 4));
    const QString path = dir.filePath(QStringLiteral("tone.iq"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    put("RTL_SampleRate", QStringLiteral("250000"));
    put("numSweepsToAvg", QStringLiteral("2"));
    put("UseFFTW", QStringLiteral("True"));
    Bridge bridge(services());
    bridge.formLoad();
    ASSERT_TRUE(bridge.startReplay(path));

    SpectrographClient client(bridge.spectrumServer().port());
    // The clock is not moved until the client is ready. Otherwise early spectra would have no
    // receiver, the two counts below would differ, and frame i would no longer be spectrum i.
    ASSERT_TRUE(waitUntil([&] { return bridge.spectrumServer().clientReady(); }));
    // Let the replay run: four seconds of stream in steps of 50 ms.
    for (int step = 0; step < 100 && bridge.replayRunning(); ++step) {
        // The replay follows the manual clock, so time passes only here. The wait after it has a
        // condition that is never true and just lets events run for 15 ms. A hundred steps cover 5
        // seconds, one more than the stream lasts.
        clock.advanceMs(50);
        waitUntil([] { return false; }, 15);
    }
    ASSERT_TRUE(waitUntil([&] { return !bridge.replayRunning(); }));
    EXPECT_EQ(bridge.form().LBLstatus, QStringLiteral("Finished"));
    ASSERT_TRUE(waitUntil([&] { return int(client.parse(256).frames.size()) == bridge.state().SweepCount; }));
    const auto parsed = client.parse(256);
    // A million samples at 32768 per spectrum give about 30 spectra, so ten is a loose lower bound
    // that keeps the loop below from passing on next to nothing.
    ASSERT_GE(parsed.frames.size(), 10u);
    EXPECT_EQ(parsed.texts.value(0), QByteArray("F 120000000|S 250000|O 0|C 256|"));
    // One spectrum per 2 blocks of 16384 samples: its tone frequency grows with time.
    const double binHz = rate / 256;
    for (std::size_t i = 0; i < parsed.frames.size(); ++i) {
        const auto& v = parsed.frames[i];
        std::size_t best = 0;
        // Bins 126 to 128 are skipped, so a constant offset in the samples, which lands at the
        // centre, cannot be taken for the tone.
        for (std::size_t j = 0; j < v.size(); ++j)
            if ((j < 126 || j > 128) && v[j] > v[best])
                best = j;
        // The average spans blocks 2i and 2i + 1 of 16384 samples; each transforms its first 256.
        const double t = (2.0 * double(i) + 0.5) * 16384 / rate;
        // The centre is bin 128 and the tone climbs 20 kHz in 4 seconds, or 5000 Hz per second.
        // For frame 0, t is 0.032768 s, the tone is at 40163.84 Hz, and the expected position is
        // about 169.1.
        const double expectedBin = 128 + (40000 + 5000 * t) / binHz;
        EXPECT_NEAR(double(best), expectedBin, 1.0) << "frame " << i;
    }
}

TEST_F(BridgeTest, StartScriptCarriesRateGainAndTunedFrequency) {
    Bridge bridge(services());
    bridge.formLoad();
    bridge.form().txtOffset = QStringLiteral("125");
    bridge.form().txtF = QStringLiteral("20");
    bridge.runRtlTcp();
    QFile script(bridge.startScriptPath());
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray text = script.readAll();
    // The frequency is the sum of box and offset, 20 + 125 = 145 MHz, and the gain is the default
    // entry "42.0" printed as 42.
    EXPECT_TRUE(text.startsWith("#!/bin/sh\nrtl_tcp -s2048000 -g42 -f145000000\n")) << text.constData();
    EXPECT_TRUE(script.permissions() & QFile::ExeOwner);
    // One launch is expected: a terminal that is given the path of the script, and not rtl_tcp
    // itself.
    ASSERT_EQ(launcher.calls.size(), 1);
    EXPECT_EQ(launcher.calls[0], (QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e"),
                                              bridge.startScriptPath()}));
    EXPECT_EQ(bridge.form().LBLstatus, QString::fromLatin1(text));
}

TEST_F(BridgeTest, StartScriptGivesRtlTcpTheShownGainInDecibels) {
    struct Case {
        const char *tuner, *gainIndex, *shownGain, *commandLine;
    };
    // Index 14 is one past the end of the first list and is pulled back to 13, hence 42.0. A gain
    // of -1.0 keeps its sign and gives -g-1. For tuner -1 the list is empty, so the option
    // disappears.
    const Case cases[] = {
        {"0", "14", "42.0", "rtl_tcp -s2048000 -g42 -f120000000\n"},
        {"0", "0", "-1.0", "rtl_tcp -s2048000 -g-1 -f120000000\n"},
        {"1", "20", "37.2", "rtl_tcp -s2048000 -g37.2 -f120000000\n"},
        {"-1", "3", "", "rtl_tcp -s2048000 -f120000000\n"},  // no tuner: rtl_tcp's automatic gain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        put("RTL_Tuner", QString::fromLatin1(c.tuner));
        put("RTL_Gain", QString::fromLatin1(c.gainIndex));
        Bridge bridge(services());
        bridge.formLoad();
        // With an empty list the index is outside it, and value() then returns an empty string,
        // which matches the last row.
        EXPECT_EQ(bridge.form().gainEntries.value(bridge.form().cmbGain), QString::fromLatin1(c.shownGain));
        bridge.updateClicked();
        QFile script(bridge.startScriptPath());
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // The command is the second line of the script. split removes the line end, so it is added
        // again for the comparison.
        EXPECT_EQ(script.readAll().split('\n').value(1) + '\n', QByteArray(c.commandLine));
    }
}

TEST_F(BridgeTest, EngineMenuAndAMissingFftwLibrary) {
    // A library name that should not exist makes loading fail even on a machine that has FFTW.
    Bridge bridge(services(QStringLiteral("libnot-there.so.3")));
    bridge.formLoad();
    prompts.expectMessage(platform::MsgResult::Ok);
    bridge.connectClicked();
    EXPECT_EQ(prompts.messages().value(0), QStringLiteral("Bibliothek oder Export nicht gefunden!"));
    EXPECT_FALSE(bridge.spectrumServer().isListening());  // Connect went no further

    // Switching to the built-in engine needs no library, so no message is prepared for this step.
    bridge.toggleFftw();
    EXPECT_EQ(bridge.form().mnuUseFFTW, QStringLiteral("Not using FFTW"));
    EXPECT_EQ(stored("UseFFTW"), QStringLiteral("False"));
    EXPECT_EQ(bridge.processor().engine(), FftEngine::BuiltIn);
    EXPECT_EQ(bridge.form().LBLstatus, QStringLiteral("FFT engine: built-in"));
    prompts.expectMessage(platform::MsgResult::Ok);  // switching back finds no library
    bridge.toggleFftw();
    // The menu and the stored setting keep the user's choice, while engine() tells what is really
    // running. After a failed load the two differ on purpose.
    EXPECT_EQ(bridge.form().mnuUseFFTW, QStringLiteral("Using FFTW"));
    EXPECT_EQ(stored("UseFFTW"), QStringLiteral("True"));
    EXPECT_EQ(bridge.processor().engine(), FftEngine::BuiltIn);  // keeps running on the built-in engine
    // The status line tells that the entry's choice is not what runs.
    EXPECT_EQ(bridge.form().LBLstatus,
              QStringLiteral("FFT engine: built-in (the FFTW library could not be used)"));
}

TEST_F(BridgeTest, TheStatusLineNamesTheEngineInUseAfterEachSwitch) {
    Bridge bridge(services());
    bridge.formLoad();
    // Switching back can end on FFTW only where the library loads, so the test is skipped
    // elsewhere.
    if (!FftwLibrary::load(QStringLiteral("libfftw3f.so.3")))
        GTEST_SKIP() << "no FFTW library on this machine";
    bridge.toggleFftw();
    EXPECT_EQ(bridge.form().LBLstatus, QStringLiteral("FFT engine: built-in"));
    bridge.toggleFftw();
    EXPECT_EQ(bridge.processor().engine(), FftEngine::Fftw);
    EXPECT_EQ(bridge.form().LBLstatus, QStringLiteral("FFT engine: FFTW"));
}

TEST_F(BridgeTest, DisconnectStatisticsAndPointerReadOut) {
    Bridge bridge(services());
    bridge.formLoad();
    prompts.expectMessage(platform::MsgResult::Ok);
    bridge.disconnectClicked();  // before any Connect: no division by zero, counters zero
    // The elapsed time stands in the middle of the message, so its beginning and its end are
    // checked separately.
    EXPECT_TRUE(prompts.messages().value(0).startsWith(
        QStringLiteral("Bytes Received from RTL : 0\r\n 0  sweeps in ")));
    EXPECT_TRUE(prompts.messages().value(0).endsWith(QStringLiteral("Skipped Buffers =  0")));

    FakeRtlTcp rtl;
    // The form is already loaded, so the port goes into its box and not into the store.
    bridge.form().txtRTL_Port = QString::number(rtl.port());
    bridge.form().txtF = QStringLiteral("100");
    bridge.connectClicked();
    ASSERT_TRUE(waitUntil([&] { return rtl.hasClient() && bridge.rtlLink().isConnected(); }));
    waitUntil([] { return false; }, 20);  // the connected event retunes and relabels
    // Position 128.4 belongs to bin 128, the centre of 256, whose label is the tuned frequency
    // itself.
    bridge.pointerMoved(128.4);
    EXPECT_EQ(bridge.form().LBLstatus, QStringLiteral("100.000 MHz"));
    // The last bin is 255. A position past it must leave the status line as it was.
    bridge.pointerMoved(255.6);  // beyond N - 1: unchanged
    EXPECT_EQ(bridge.form().LBLstatus, QStringLiteral("100.000 MHz"));
}

}  // namespace
}  // namespace ondrel
