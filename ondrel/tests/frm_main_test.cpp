// The window offscreen: controls by their names show the bridge's state and forward edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "ondrel/bridge.h"
#include "ondrel/ui/frm_main.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"

namespace ondrel {
namespace {

// The fakes behind the window's bridge.
struct Fakes {
    BridgeServices services() {
        BridgeServices s;
        s.settings = &store;
        s.prompts = &prompts;
        s.clock = &clock;
        s.launcher = &launcher;
        s.makeSocket = [] { return platform::makeTcpSocket(); };
        s.makeListener = [] { return platform::makeTcpListener(); };
        s.dataFolder = dir.path();
        s.spectrumPort = 0;
        return s;
    }

    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore store;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
};

TEST(FrmMain, ShowsTheFormStateAndForwardsEdits) {
    Fakes f;
    Bridge bridge(f.services());
    ui::FrmMain window(bridge);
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

    txtF->setText(QString());
    txtF->insert(QStringLiteral("20"));  // as typed: reaches the form
    EXPECT_EQ(bridge.form().txtF, QStringLiteral("20"));
    window.findChild<QComboBox*>(QStringLiteral("cmbTuner"))->activated(1);
    EXPECT_EQ(cmbGain->count(), 29);
    EXPECT_EQ(cmbGain->currentText(), QStringLiteral("22.9"));
}

TEST(FrmMain, HelpOpensTheInstalledPageOrTellsWhereItIs) {
    Fakes f;
    const QString page = f.dir.filePath(QStringLiteral("ondrel.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    BridgeServices s = f.services();
    s.helpPage = page;
    Bridge bridge(std::move(s));
    ui::FrmMain window(bridge);
    bridge.formLoad();
    QAction* help = window.findChild<QAction*>(QStringLiteral("mnuHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    EXPECT_EQ(f.launcher.opened(), QStringList{page});
    f.launcher.openUrlResult = false;
    f.prompts.expectMessage(platform::MsgResult::Ok);
    help->trigger();
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_TRUE(f.prompts.messages().front().contains(page));
}

}  // namespace
}  // namespace ondrel
