// The window offscreen: controls by their names show the bridge's state and forward edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "ondrel/bridge.h"
#include "ondrel/ui/frm_main.h"
#include "ondrel/ui/spectrum_view.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "tests/support/rtl_tcp_peers.h"

namespace ondrel {
namespace {

// The window over a bridge with fake settings, prompts and clock, on real loopback sockets.
struct FrmMainTest : ::testing::Test {
    // The pointers refer to the fixture's own members, so a bridge built from this must not
    // outlive the fixture. The tests keep theirs as locals, which are destroyed first.
    BridgeServices services() {
        BridgeServices s;
        s.settings = &store;
        s.prompts = &prompts;
        s.clock = &clock;
        s.launcher = &launcher;
        s.makeSocket = [] { return platform::makeTcpSocket(); };
        s.makeListener = [] { return platform::makeTcpListener(); };
        s.dataFolder = dir.path();
        // By socket convention port zero asks the system for a free port, so runs side by side do
        // not collide.
        s.spectrumPort = 0;
        return s;
    }
    // Stores one setting as text. The tests call it before they build the bridge, so the value is
    // there when formLoad runs.
    void put(const char* key, const QString& value) {
        store.setValue(QStringLiteral("Ondrel"), QStringLiteral("Settings"), QString::fromLatin1(key), value);
    }

    // The folder and its contents are deleted with the fixture, so no test sees files from
    // another.
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore store;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
};

TEST_F(FrmMainTest, ShowsTheFormStateAndForwardsEdits) {
    Bridge bridge(services());
    ui::FrmMain window(bridge);
    // The store is still empty here, so the values checked below are the ones the form has without
    // saved settings. The window already exists, so it has to pick up what loading changes.
    bridge.formLoad();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ondrel     ver 00.00.000"));
    auto* txtF = window.findChild<QLineEdit*>(QStringLiteral("txtF"));
    ASSERT_NE(txtF, nullptr);
    EXPECT_EQ(txtF->text(), QStringLiteral(" 120"));
    auto* cmbGain = window.findChild<QComboBox*>(QStringLiteral("cmbGain"));
    ASSERT_NE(cmbGain, nullptr);
    EXPECT_EQ(cmbGain->currentText(), QStringLiteral("42.0"));
    EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("cmbSampleRate"))->currentText(),
              QStringLiteral("2.048 MSPS"));
    EXPECT_EQ(window.findChild<QAction*>(QStringLiteral("mnuUseFFTW"))->text(), QStringLiteral("Using FFTW"));
    for (const char* name :
         {"cmdConnect", "cmdDisconnect", "cmdUpDateBatFile", "picSpectrum", "LBLstatus", "chkDraw",
          "txtRTL_IP", "txtRTL_Port", "txtUDSchannel", "chkAllowUDS", "txtIP", "txtPort"})
        EXPECT_NE(window.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

    // QLineEdit does not emit textEdited for setText, but does for insert. Clearing first makes
    // the result exactly 20 rather than an addition to the old text.
    txtF->setText(QString());
    txtF->insert(QStringLiteral("20"));  // as typed: reaches the form
    EXPECT_EQ(bridge.form().txtF, QStringLiteral("20"));
    // Emitting the signal directly stands in for a user's choice of the second entry. The gain
    // list must then be refilled and a new gain selected.
    window.findChild<QComboBox*>(QStringLiteral("cmbTuner"))->activated(1);
    EXPECT_EQ(cmbGain->count(), 29);
    EXPECT_EQ(cmbGain->currentText(), QStringLiteral("22.9"));
}

TEST_F(FrmMainTest, LostRtlTcpClearsTheSpectrumAndSaysWhy) {
    // Held by pointer so that the test can destroy the peer while the bridge is still connected.
    auto rtl = std::make_unique<support::FakeRtlTcp>(QByteArray(32768 * 2, char(140)));
    // With an average of one sweep, a single finished block is enough for a spectrum.
    put("numSweepsToAvg", QStringLiteral("1"));
    put("AllowUDS", QStringLiteral("0"));
    put("RTL_Port", QString::number(rtl->port()));
    Bridge bridge(services());
    ui::FrmMain window(bridge);
    bridge.formLoad();
    auto* picSpectrum = window.findChild<ui::SpectrumView*>(QStringLiteral("picSpectrum"));
    ASSERT_NE(picSpectrum, nullptr);

    window.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->click();
    // A spectrum must be on show before the peer goes away. Otherwise the later wait for an empty
    // view would succeed at once and prove nothing.
    ASSERT_TRUE(support::waitUntil([&] { return !picSpectrum->heights().empty(); }, 10000));
    rtl.reset();
    ASSERT_TRUE(support::waitUntil([&] { return picSpectrum->heights().empty(); }));
    // Only the end of the status text is compared, so what comes before it is left open.
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("LBLstatus"))
                    ->text()
                    .endsWith(QLatin1String(" closed the connection")));
}

TEST_F(FrmMainTest, HelpOpensTheInstalledPageOrTellsWhereItIs) {
    const QString page = dir.filePath(QStringLiteral("ondrel.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, since the test needs the page to exist and not to have content.
    file.close();
    BridgeServices s = services();
    // The path has to be set before the services are moved into the bridge.
    s.helpPage = page;
    Bridge bridge(std::move(s));
    ui::FrmMain window(bridge);
    bridge.formLoad();
    QAction* help = window.findChild<QAction*>(QStringLiteral("mnuHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    EXPECT_EQ(launcher.opened(), QStringList{page});
    // The launcher now reports failure, which leads to the message that names the page's path.
    launcher.openUrlResult = false;
    // The answer is queued before the trigger, because the prompt is raised while the action runs.
    prompts.expectMessage(platform::MsgResult::Ok);
    help->trigger();
    // Exactly one message after two triggers shows that the first, successful one raised none.
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages().front().contains(page));
}

}  // namespace
}  // namespace ondrel
