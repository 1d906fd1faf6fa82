// Options stored in the settings file and read by the real start-up reach the parts that act on
// them: the stall restart of a run and the receiver bridge's port.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/shell/shell_services.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/tests/form_window.h"
#include "spectrograph/state/option_reader.h"
#include "tests/support/bridge_peer.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell::testing {
namespace {

const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSettings = QStringLiteral("Settings");

// The settings file of a station with its folders and colour table, then the start-up main()
// runs, with these options stored as well.
void startWith(Window& w, const std::vector<std::pair<QString, QString>>& stored) {
    const QString support = w.dir.filePath(QStringLiteral("support"));
    ASSERT_TRUE(QDir().mkpath(support + QStringLiteral("/Color Files")));
    QFile table(support + QStringLiteral("/Color Files/grey.txt"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    for (int i = 0; i < 256; ++i)
        table.write(QByteArray::number(i * 0x010101 + 1) + "\r\n");
    table.close();
    ASSERT_TRUE(QDir().mkpath(w.dir.filePath(QStringLiteral("data"))));
    for (const auto& [key, value] :
         {std::pair{QStringLiteral("SupportDir"), support},
          std::pair{QStringLiteral("DataDirectory"), w.dir.filePath(QStringLiteral("data"))},
          std::pair{QStringLiteral("ColorFileName"), table.fileName()},
          std::pair{QStringLiteral("AutoNews"), QStringLiteral("False")},
          std::pair{QStringLiteral("OpMode"), QStringLiteral("1")}})
        w.settings.setValue(kApp, kSettings, key, value);
    for (const auto& [key, value] : stored)
        w.settings.setValue(kApp, kSettings, key, value);
    ShellServices services = w.shellServices();
    Startup startup(services, w.shell, w.options, w.log);
    startup.setDocumentsDir(w.dir.path());
    startup.run(QString(), ProgramVersion{1, 4, 7});
}

// One tick of the sweep timer, as the timer itself gives it, after the window's events.
void tick(Window& w) {
    QCoreApplication::processEvents();
    w.core.runController().sweepTimer().Timer2_Timer();
}

// The bridge's frames of a run are all drawn; the tick that drew the last one ends the stall.
bool drawn(Window& w, int sweeps) {
    return support::waitUntil(
        [&] {
            tick(w);
            return w.core.times().sweeps >= sweeps;
        },
        10000);
}

std::vector<QByteArray> frames(int count) {
    std::vector<QByteArray> out;
    for (int i = 0; i < count; ++i)
        out.push_back(support::BridgePeer::frame(100, i));
    return out;
}

// A bridge that goes silent during a run is reconnected when the stored stall time is reached,
// and the run goes on with what it sends next. The ticks are given by the test: with the stored
// interval of a minute the window's own timer never fires in between, and each tick counts a
// minute of silence.
TEST(StoredOptions, StalledBridgeRunIsRestartedAfterTheStoredStallTime) {
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    Window w;
    ASSERT_NO_FATAL_FAILURE(startWith(w, {{QStringLiteral("Spec"), QStringLiteral("7")},
                                          {QStringLiteral("RCVRremoteIP"), QStringLiteral("127.0.0.1")},
                                          {QStringLiteral("RCVRremoteport"), QString::number(peer.port())},
                                          {QStringLiteral("UpdateInterval"), QStringLiteral("60000")},
                                          {QStringLiteral("StallRestart"), QStringLiteral("300")}}));
    ASSERT_EQ(w.core.runController().sweepTimer().interval(), 60000);
    w.form.show();
    w.form.findChild<QPushButton*>(QStringLiteral("cmdStart"))->click();
    ASSERT_TRUE(support::waitUntil([&] { return peer.connected() && w.run.Scanning; }, 10000))
        << w.form.status().toStdString();
    peer.sendFrames(frames(5), 150);
    ASSERT_TRUE(drawn(w, 5));

    // Silent: four minutes without a restart, the fifth reaches the stored five.
    for (int minute = 1; minute <= 4; ++minute)
        tick(w);
    EXPECT_EQ(w.form.status(), QStringLiteral("Stalled 240.00 seconds."));
    EXPECT_EQ(peer.connections(), 1);
    EXPECT_TRUE(w.run.Scanning);
    tick(w);
    ASSERT_TRUE(support::waitUntil([&] { return peer.connections() == 2 && w.run.Scanning; }, 10000))
        << w.form.status().toStdString();
    EXPECT_TRUE(w.shell.SessionLogText.contains(QStringLiteral("Stalled 300.00 seconds.")));
    EXPECT_EQ(w.core.runController().sweepTimer().StallSeconds(), 0);

    // The new connection's frames are drawn: the run goes on.
    peer.sendFrames(frames(5), 150);
    ASSERT_TRUE(drawn(w, 5));
    EXPECT_TRUE(w.run.Scanning);
    EXPECT_FALSE(w.form.status().contains(QStringLiteral("Stalled")));
    w.core.runController().cmdStart_Click();
    EXPECT_FALSE(w.run.Scanning);
}

// Every TCP port stored for the bridge is taken; a stored text that is no port is said in the
// session log, and a run then connects to the port run start uses for none.
TEST(StoredOptions, StoredBridgePortIsAnyTcpPortAndAnyOtherTextIsReported) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        int port;
        bool reported;
    };
    for (const Case c : {Case{nullptr, 8888, false}, Case{"40000", 40000, false}, Case{"65535", 65535, false},
                         Case{" 1", 1, false}, Case{"65536", 8282, true}, Case{"0", 8282, true},
                         Case{"-5", 8282, true}, Case{"abc", 8282, true}}) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        Window w;
        std::vector<std::pair<QString, QString>> stored;
        if (c.stored)
            stored.emplace_back(QStringLiteral("RCVRremoteport"), QString::fromLatin1(c.stored));
        ASSERT_NO_FATAL_FAILURE(startWith(w, stored));
        const QString report = QStringLiteral("Receiver Bridge Port ") +
                               QString::fromLatin1(c.stored ? c.stored : "").trimmed() +
                               QStringLiteral(" is not a port (1 to 65535): 8282 is used.");
        EXPECT_EQ(w.shell.SessionLogText.contains(report), c.reported)
            << w.shell.SessionLogText.toStdString();
        // The port run start connects to: a stored port is used as it is, none gives 8282.
        const int port = w.core.runController().RCVRremoteport;
        EXPECT_EQ(port == 0 ? 8282 : port, c.port);
        if (!c.reported) {
            EXPECT_EQ(w.form.action(QStringLiteral("mnuRadioBridgePort"))->text(),
                      QStringLiteral("Receiver Bridge Port ") + QString::number(c.port));
        }
    }
}

// The SDRplay bridge chosen with its configuration file before: the receiver menu names the file
// from the start.
TEST(StoredOptions, StoredSdrPlayConfigurationIsNamedByTheReceiverMenu) {
    Window w;
    ASSERT_NO_FATAL_FAILURE(startWith(
        w, {{QStringLiteral("Spec"), QStringLiteral("10")},
            {QStringLiteral("SDRPlayConfigFile"), w.dir.filePath(QStringLiteral("RSP1A.night.config"))}}));
    EXPECT_EQ(w.form.action(QStringLiteral("mnuReceiver"))->text(),
              QStringLiteral("Receiver:  SDRPlay: RSP1A    "));
    EXPECT_EQ(w.core.runController().SDRPlayConfigFile, w.dir.filePath(QStringLiteral("RSP1A.night.config")));
}

// The view options start-up reads are the charts' own: the displayed sweeps set the chart's
// columns, the frequency format and the milliseconds reach the scales, and a stored "no display"
// stops the drawing.
TEST(StoredOptions, StoredViewOptionsReachTheCharts) {
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> stored;
        int sweeps;
        const char* format;
        bool milliseconds;
        bool noDisplay;
    };
    const Case cases[] = {
        {"nothing stored", {}, 600, "##0.00", false, false},
        {"all stored",
         {{QStringLiteral("SW"), QStringLiteral("300")},
          {QStringLiteral("FrqFormat"), QStringLiteral("##0.000")},
          {QStringLiteral("ShowMilliseconds"), QStringLiteral("True")},
          {QStringLiteral("NoDisplay"), QStringLiteral("True")}},
         300,
         "##0.000",
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        ASSERT_NO_FATAL_FAILURE(startWith(w, c.stored));
        EXPECT_EQ(w.core.display().SW, c.sweeps);
        EXPECT_EQ(w.core.waterfall().PicSpec().columns(), c.sweeps);
        EXPECT_EQ(w.core.display().FrqFormat, QString::fromLatin1(c.format));
        EXPECT_EQ(w.core.display().ShowMilliseconds, c.milliseconds);
        EXPECT_EQ(w.core.display().NoDisplay, c.noDisplay);
        EXPECT_EQ(w.form.action(QStringLiteral("mnuNoDisplay"))->isChecked(), c.noDisplay);
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
