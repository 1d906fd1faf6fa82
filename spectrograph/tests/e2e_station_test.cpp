// The station's identity and the data folder, set through their windows, reach the next data
// file a run saves.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "desktop/ui/form_dir_list.h"
#include "platform/fakes/fake_http_get.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/master_web_index.h"
#include "spectrograph/datafiles/web_image_index.h"
#include "spectrograph/shell/ui/form_identity.h"
#include "spectrograph/shell/ui/station_windows.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/bridge_peer.h"

namespace spectrograph::e2e {
namespace {

// Both windows are opened through their menu actions and filled in as a user would; a short run
// against a loopback peer then writes a file whose raw bytes are decoded and compared with what
// was typed.
TEST(SpectrographStation, IdentityAndDataFolderFromTheirWindowsReachTheNextSavedFile) {
    QTemporaryDir dir;
    // The world starts on another folder, so a file found later under "second" can only come from
    // the change made in the window.
    World world(dir.filePath(QStringLiteral("first")));
    world.shell.SDRPlayDir = dir.filePath(QStringLiteral("SDRPlay/"));
    QDir().mkpath(world.shell.SDRPlayDir);
    platform::fakes::FakeHttpGet http;
    world.prompts.expectMessage(platform::MsgResult::Ok);  // the antenna list is made on first use
    shell::StationWindows station(shell::StationServices{
        world.form, world.options, world.shell, world.run, world.settings, world.prompts, world.clock,
        world.launcher, http, world.core.webIndex(), dir.filePath(QStringLiteral("antennas.txt")),
        QStringLiteral("/bin/updater"), QStringLiteral("news.example.org"), shell::ProgramVersion{1, 0, 0},
        world.core.sessionLog()});

    world.form.action(QStringLiteral("mnuIdentity"))->trigger();
    // The identity window is looked up after its action has returned, so it is filled in directly,
    // without the timer the folder chooser needs.
    auto* identity = world.form.findChild<shell::FormIdentity*>();
    ASSERT_NE(identity, nullptr);
    identity->txtObservatory->setText(QStringLiteral("ABC Obs"));
    identity->txtObserver->setText(QStringLiteral("Ann"));
    identity->cmbAntenna->setCurrentText(QStringLiteral("Horn 3 m"));
    identity->cmdApply->click();

    const QString dataFolder = dir.filePath(QStringLiteral("second"));
    QTimer answer;
    // The folder chooser is modal and holds up the trigger call below, so the answer has to come
    // from a timer running in the dialog's own event loop. Ticks before the chooser is the active
    // modal widget do nothing.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* chooser = qobject_cast<desktop::FormDirList*>(QApplication::activeModalWidget())) {
            answer.stop();
            chooser->txtPath->setText(dataFolder);
            chooser->OKButton->click();
        }
    });
    // Started before the action, because the trigger returns only once the chooser has been
    // closed.
    answer.start(10);
    world.form.action(QStringLiteral("mnuDataDirectory"))->trigger();
    EXPECT_EQ(world.shell.DataDirectory, dataFolder);

    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    world.options.SaveOnConnect = true;  // the run records live and is saved at its stop
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    // The 100 channels here match the width of the frames built below.
    world.useReceiver(7, 100);
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000));
    std::vector<QByteArray> frames;
    for (int i = 0; i < 20; ++i)
        frames.push_back(support::BridgePeer::frame(100, i));
    peer.sendFrames(frames, 400, 5);
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 20; }, 10000));
    // The same click that started the run now stops it. The folder is searched straight afterwards
    // with no event pumping, so the file must be complete when this call returns.
    world.core.runController().cmdStart_Click();

    QDirIterator it(dataFolder, {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(it.hasNext()) << "the file is saved in the folder chosen last";
    QFile saved(it.next());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    const auto header = state::SpsHeader::decode(bytes);
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(state::fieldText(header->Observatory), QStringLiteral("ABC Obs"));
    EXPECT_EQ(state::fieldText(header->Author), QStringLiteral("Ann"));
    // The notes follow the fixed-size header directly and run for the length it records; the
    // antenna name is looked for there, not in a header field.
    const QByteArray notes = bytes.mid(state::SpsHeader::kBytes, header->NotesLength);
    EXPECT_TRUE(notes.contains("Horn 3 m")) << notes.toStdString();
}

}  // namespace
}  // namespace spectrograph::e2e
