// The subsystems as the core composes them: what one subsystem asks reaches the other.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/shell/tests/form_window.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell::testing {
namespace {

QStringList dataFilesUnder(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << it.next();
    return out;
}

// A server run of 20 sweeps (their records in the run's sweep file), one client connected
// with remote control allowed.
struct ServerRun {
    explicit ServerRun(Window& w) {
        w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
        w.options.LocalIP = QStringLiteral("127.0.0.1");
        w.options.LocalServerPort = 0;
        w.options.MaxClients = 5;
        w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"), QStringLiteral("AllowRemoteControl"),
                            QStringLiteral("True"));
        w.run.OpMode = static_cast<int32_t>(state::OperatingMode::Server);
        w.run.RCVR = 9;  // a bridge receiver, not connected
        w.run.Spec = 9;
        w.core.server().createSlotTables();
        EXPECT_TRUE(w.core.server().startListening());
        EXPECT_TRUE(client.connectTo(w.core.server().listeningPort()));
        EXPECT_TRUE(support::waitUntil([&] { return w.core.net().NumClients == 1; }));

        sweepFile = w.dir.filePath(QStringLiteral("run.spt"));
        QFile f(sweepFile);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20 * 402, '\x11'));
        f.close();
        w.core.save().LiveSaveFile = sweepFile;
        w.core.save().DataSaved = false;
        w.core.display().NumSweeps = 20;
        w.core.display().StartObTime = 45356.5;
        w.core.display().EndObTime = 45356.51;
        w.run.Scanning = true;
    }
    support::LoopbackClient client;
    QString sweepFile;
};

TEST(WiringCore, ARunStoppedByAClientIsSavedUnderItsOwnNameWithoutADialog) {
    struct Case {
        const char* what;
        bool byClient;
        bool saved;
    };
    for (const Case c : {Case{"stopped by a client", true, true}, Case{"stopped here", false, false}}) {
        Window w;
        ServerRun server(w);
        if (c.byClient)
            ASSERT_TRUE(server.client.send(network::commandFrame(5011)));
        else
            w.core.runController().StopChart();
        ASSERT_TRUE(support::waitUntil([&] { return !w.run.Scanning && !w.run.Stopping; })) << c.what;
        support::pumpEvents(20);

        const QStringList files = dataFilesUnder(w.shell.DataDirectory);
        ASSERT_EQ(files.size(), c.saved ? 1 : 0) << c.what;
        // No save dialog either way: a client's request names the file itself.
        for (const auto& asked : w.prompts.asked()) EXPECT_NE(asked.kind, QStringLiteral("save")) << c.what;
        EXPECT_FALSE(w.core.save().RemoteSaveRequest) << c.what;
        EXPECT_FALSE(w.core.net().RemoteSaveRequest) << c.what;
        if (!c.saved) continue;
        EXPECT_TRUE(w.core.save().DataSaved);
        EXPECT_GT(QFileInfo(files.first()).size(), 20 * 402) << "header, notes and every sweep";
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
