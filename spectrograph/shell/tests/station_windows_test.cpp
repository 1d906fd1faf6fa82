/*
 * Drives the station windows (identity, image auto-save, news and master index) through their real
 * widgets, with fakes behind them for settings, prompts, processes and web access. The Station
 * fixture owns a temporary folder, the state objects, the main form and the StationWindows object
 * that ties them together. Tests open a window from the menu or build it directly, set widgets and
 * click buttons, then check options, stored settings and recorded prompts. Answers to prompts must
 * be queued before the click that raises them.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/fakes/fake_http_get.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/master_web_index.h"
#include "spectrograph/shell/ui/form_choose_dir.h"
#include "spectrograph/shell/ui/form_identity.h"
#include "spectrograph/shell/ui/form_image_auto_save.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_spectrograph_news.h"
#include "spectrograph/shell/ui/station_windows.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/tests/quiet_session_log.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell {
namespace {

// Stands in for the real index maker and just notes the observatory names, so a test can check
// which folder was chosen and how often.
class RecordingMasterIndex : public datafiles::MasterWebIndex {
public:
    void CreateMasterWebIndex(const QString& observatory) override { made << observatory; }
    QStringList made;
};

struct Station {
    // The body runs after the members are built, so the antenna list is written after station has
    // received its path. The list is therefore found when the identity window opens, not when
    // StationWindows is constructed.
    Station() {
        // The trailing slash matters, because file names are appended directly to this folder, as
        // in the check for ABC.obs.
        shell.SDRPlayDir = dir.filePath(QStringLiteral("SDRPlay/"));
        shell.SupportDir = dir.path();
        QDir().mkpath(shell.SDRPlayDir);
        QFile list(dir.filePath(kAntennaListName));
        if (list.open(QIODevice::WriteOnly))
            list.write("Dipole\r\nTFD4\r\n");
    }
    // Reads a stored setting back. The marker default separates a key that was never written from
    // one stored with an empty value.
    QString setting(const char* key) {
        return settings.value(state::kSettingsApp, state::kSettingsSection, QString::fromLatin1(key),
                              QStringLiteral("<unset>"));
    }
    template <typename T>
    T* child(QWidget* parent, const char* name) {
        T* found = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The order of declaration matters: dir comes first because the constructor and the station
    // initialiser take paths from it, and station comes last because its services are built from
    // the members above.
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock;
    platform::fakes::RecordingProcessLauncher launcher;
    platform::fakes::FakeHttpGet http;
    state::ShellOptions options;
    state::ShellState shell;
    state::RunState run;
    FormMain form;
    RecordingMasterIndex masterIndex;
    state::testing::QuietSessionLog log;
    StationWindows station{StationServices{form, options, shell, run, settings, prompts, clock, launcher,
                                           http, masterIndex, dir.filePath(kAntennaListName),
                                           QStringLiteral("/bin/updater"), QStringLiteral("news.example.org"),
                                           ProgramVersion{1, 0, 0}, log}};
};

TEST(StationWindows, IdentityWindowShowsTheStationAndApplyStoresIt) {
    Station s;
    s.options.Observer = QStringLiteral("Ann");
    s.options.sAntennaType = QStringLiteral("TFD4");
    s.options.sAntennaAzimuth = 180;
    s.options.LocationName = QStringLiteral("Hill");
    QAction* entry = s.form.action(QStringLiteral("mnuIdentity"));
    ASSERT_TRUE(entry->isEnabled());
    // The window is not modal, so trigger() returns while it is open and the test can look it up
    // as a child of the main form.
    entry->trigger();
    auto* window = s.form.findChild<FormIdentity*>(QStringLiteral("FormIdentity"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Identity / Antenna"));
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->txtObserver->text(), QStringLiteral("Ann"));
    // The number keeps a leading blank in the place of a sign, so 180 is shown with four
    // characters.
    EXPECT_EQ(window->txtAz->text(), QStringLiteral(" 180"));
    EXPECT_EQ(window->cmbAntenna->count(), 2);
    EXPECT_EQ(window->cmbAntenna->currentText(), QStringLiteral("TFD4"));
    EXPECT_EQ(window->cmbPolarization[1]->count(), 3);

    window->txtPub->setText(QStringLiteral("<LOC><ANT>"));
    // The tool tip previews the caption while it is typed: a tag is replaced by its value and a
    // blank, so the two tags give Hill and TFD4, with a blank left at the end.
    EXPECT_EQ(window->txtPub->toolTip(), QStringLiteral("Hill TFD4 "));
    window->txtObservatory->setText(QStringLiteral("ABC"));
    // This name is not in the list file. Qt accepts such a text only in an editable box, so the
    // check after Apply also covers free entry.
    window->cmbAntenna->setCurrentText(QStringLiteral("Log periodic"));
    window->ChkDetectTZ->setChecked(false);
    window->TxtTZ->setText(QStringLiteral("2"));
    QTest::mouseClick(window->cmdApply, Qt::LeftButton);
    // The window is removed through the event loop, not within the click, so the test has to keep
    // processing events until it is gone.
    EXPECT_TRUE(support::waitUntil([&] { return !s.form.findChild<FormIdentity*>(); }));
    EXPECT_EQ(s.options.sAntennaType, QStringLiteral("Log periodic"));
    // The stored name is filled up with blanks to 20 characters, 3 letters and 17 blanks. The file
    // name checked below uses the name without them.
    EXPECT_EQ(s.setting("Observatory"), QStringLiteral("ABC") + QString(17, u' '));
    EXPECT_EQ(s.setting("PubCaption"), QStringLiteral("<LOC><ANT>"));
    EXPECT_EQ(s.options.TZ, 2);
    EXPECT_TRUE(QFile::exists(s.shell.SDRPlayDir + QStringLiteral("ABC.obs")));

    // Cancel leaves everything as it was, but the notes are saved at once.
    entry->trigger();
    window = s.form.findChild<FormIdentity*>();
    ASSERT_NE(window, nullptr);
    window->txtObserver->setText(QStringLiteral("Bob"));
    // The notes window is modal, so the click on cmdNotes does not return until that window
    // closes. The timer is set beforehand and fires inside the modal event loop, where it fills in
    // the text and presses OK. Without it the test would hang.
    QTimer::singleShot(0, [] {
        auto* notes = qobject_cast<FormInfo*>(QApplication::activeModalWidget());
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->windowTitle(), QStringLiteral("Notes About Observatory"));
        notes->Txt1->setPlainText(QStringLiteral("Feed line\nreplaced"));
        notes->cmdOK->click();
    });
    QTest::mouseClick(window->cmdNotes, Qt::LeftButton);
    QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(s.options.Observer.trimmed(), QStringLiteral("Ann"));
    // The notes outlive the Cancel that followed them, and the line break from the editor is
    // stored as a carriage return and line feed.
    EXPECT_EQ(s.setting("Notes"), QStringLiteral("Feed line\r\nreplaced"));
}

TEST(StationWindows, ImageAutoSaveWindowAppliesOnlyChoicesItCanKeep) {
    struct Case {
        const char* tick;
        const char* path;
        bool accepted;
        bool menuTicked;
    };
    // A recent-image choice needs a folder, and a path of blanks counts as none, so the second row
    // is refused. The other two kinds of choice are accepted with no path. The raw-bottom choice
    // is accepted too, but it does not tick the menu entry.
    const Case cases[] = {
        {"chkTopWithData", "", true, true},
        {"chkRecentBottom", "   ", false, false},
        {"chkRecentTop", "/images", true, true},
        {"chkOnlyRawBottom", "", true, false},
    };
    for (const Case& c : cases) {
        // Each row starts from untouched options, which is what lets the check further down show
        // that a refusal changed nothing.
        Station s;
        bool marked = false;
        FormImageAutoSave window(s.options, s.settings, s.prompts, [&](bool on) { marked = on; });
        EXPECT_EQ(window.windowTitle(), QStringLiteral("AutoSave Chart Images"));
        EXPECT_TRUE(window.chkImageIndex->isHidden());
        window.findChild<QCheckBox*>(QString::fromLatin1(c.tick))->setChecked(true);
        window.txtRecentPath->setText(QString::fromLatin1(c.path));
        // The message is scripted for the refused row alone, since the accepted rows have nothing
        // to ask.
        if (!c.accepted)
            s.prompts.expectMessage(platform::MsgResult::Ok);
        EXPECT_EQ(window.ApplyAutoSaveOptions(), c.accepted) << c.tick;
        EXPECT_EQ(marked, c.menuTicked) << c.tick;
        const bool any = s.options.TopWithData || s.options.DoRecentTop || s.options.DoRecentBottom ||
                         s.options.SaveImageOnlyWithRawBottom;
        EXPECT_EQ(any, c.accepted) << c.tick << ": nothing changes when refused";
        if (!c.accepted) {
            EXPECT_EQ(s.prompts.asked().value(0).text,
                      QStringLiteral("You must specify a file path for the most recent image files."));
        }
    }
}

TEST(StationWindows, ImageAutoSaveBrowsesForTheFolderAndStoresDefaults) {
    Station s;
    s.options.RecentPicFilePath = QStringLiteral("/old");
    FormImageAutoSave window(s.options, s.settings, s.prompts, [](bool) {});
    // An empty folder is the answer of a cancelled choice; the path already shown must stay.
    s.prompts.expectFolder(QString());
    QTest::mouseClick(window.cmdBrowse, Qt::LeftButton);
    EXPECT_EQ(window.txtRecentPath->text(), QStringLiteral("/old"));
    s.prompts.expectFolder(QStringLiteral("/pictures"));
    QTest::mouseClick(window.cmdBrowse, Qt::LeftButton);
    // Index 1 is the second question, because the cancelled choice above was recorded as well.
    EXPECT_EQ(s.prompts.asked().value(1).text, QStringLiteral("Select Recent Image Destination Folder."));
    EXPECT_EQ(window.txtRecentPath->text(), QStringLiteral("/pictures"));
    EXPECT_EQ(s.setting("RecentPicFilePath"), QStringLiteral("<unset>")) << "only Save as Defaults stores";
    window.chkRecentTop->setChecked(true);
    QTest::mouseClick(window.cmdSaveDefaults, Qt::LeftButton);
    EXPECT_EQ(s.options.RecentPicFilePath, QStringLiteral("/pictures"));
    EXPECT_EQ(s.setting("RecentPicFilePath"), QStringLiteral("/pictures"));
    EXPECT_EQ(s.setting("DoRecentTop"), QStringLiteral("True"));
    // Choices left unticked are written as False rather than skipped, so saving replaces older
    // stored values.
    EXPECT_EQ(s.setting("CreateMasterIndex"), QStringLiteral("False"));
    EXPECT_NE(window.result(), QDialog::Accepted) << "the window stays open";
}

TEST(StationWindows, NewsWindowFollowsADoubleClickedInstallerAndKeepsTheStartChoice) {
    Station s;
    // The form must be visible first, or the later check that it has closed would prove nothing.
    s.form.show();
    const QString installer = QStringLiteral("http://news.example.org/spec/Setup.exe");
    // The window belongs to the main form and goes away by itself after closing, so the test must
    // not delete it. The wait near the end checks that removal.
    auto* window = new FormSpectrographNews(
        s.station.news(),
        QStringLiteral("Latest Zidizedaduve version: 1.0.1\r\nGet ") + installer + QStringLiteral(" now\r\n"),
        false, &s.form);
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fenlowe Zidizedaduve News"));
    EXPECT_TRUE(window->chkAuto->isChecked()) << "the check at start is on by default";
    window->chkAuto->setChecked(false);
    // Finds a spot inside the address to click on. cursorRect() works in viewport coordinates, so
    // the double click goes to the viewport and not to the text widget.
    QTextCursor at = window->Text1->textCursor();
    at.setPosition(window->Text1->toPlainText().indexOf(QStringLiteral("example")));
    const QPoint point = window->Text1->cursorRect(at).center();
    s.prompts.expectMessage(platform::MsgResult::Ok);
    QTest::mouseDClick(window->Text1->viewport(), Qt::LeftButton, {}, point);
    // An ordinary double click would select one word; here the selection must grow to the whole
    // address, without the words around it.
    EXPECT_EQ(window->Text1->textCursor().selectedText(), installer);
    ASSERT_EQ(s.launcher.launches().size(), 1);
    EXPECT_EQ(s.launcher.launches()[0].arguments, (QStringList{"|U", installer}));
    EXPECT_FALSE(s.form.isVisible()) << "the program closes for the update";
    EXPECT_TRUE(support::waitUntil([&] { return !s.form.findChild<FormSpectrographNews*>(); }));
    // The choice is stored although the window was closed by the update and not by the user.
    EXPECT_EQ(s.setting("AutoNews"), QStringLiteral("False"));
}

// Takes the window through its outcomes in turn: no folders to offer, OK with nothing selected, OK
// with a selection, and Cancel. The prompts and the index recorder are shared throughout, so their
// counts add up from one step to the next.
TEST(StationWindows, MasterIndexIsMadeOnlyForAChosenObservatoryFolder) {
    QTemporaryDir data;
    platform::fakes::ScriptedPrompts prompts;
    RecordingMasterIndex index;
    QString status;
    auto setStatus = [&](const QString& text) { status = text; };
    // A plain file in the data folder must not be taken for an observatory, so the first window
    // still finds nothing to list.
    QFile file(data.filePath(QStringLiteral("only-a-file.sps")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    {
        FormChooseDir window(data.path(), index, prompts, setStatus);
        prompts.expectMessage(platform::MsgResult::Ok);
        // With no folders the message is answered from the script and exec() ends by itself as
        // rejected; nothing has to be clicked.
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        EXPECT_EQ(prompts.asked().value(0).text,
                  QStringLiteral("No Observatory subdirectories found in the Data directory."));
    }
    QDir(data.path()).mkdir(QStringLiteral("ABC"));
    QDir(data.path()).mkdir(QStringLiteral("XYZ"));
    // The folders are made before this window is built, and both must be listed. It is driven by
    // clicks without exec(), and result() still reports how it ended.
    FormChooseDir window(data.path(), index, prompts, setStatus);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Create Master Web Index"));
    ASSERT_EQ(window.List1->count(), 2);
    prompts.expectMessage(platform::MsgResult::Ok);
    window.cmdOK->click();
    EXPECT_EQ(prompts.asked().value(1).text,
              QStringLiteral("Please Select Observatory Name or Cancel Button."));
    // OK without a selection shows the message and makes no index, and the same window can still
    // be used afterwards.
    EXPECT_TRUE(index.made.isEmpty());
    const auto found = window.List1->findItems(QStringLiteral("XYZ"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    window.List1->setCurrentItem(found[0]);
    window.cmdOK->click();
    EXPECT_EQ(index.made, QStringList{QStringLiteral("XYZ")});
    EXPECT_EQ(window.result(), QDialog::Accepted);

    FormChooseDir cancelled(data.path(), index, prompts, setStatus);
    cancelled.cmdCancel->click();
    EXPECT_EQ(status, QStringLiteral("Index creation cancelled."));
    // Still the single index made above: cancelling reports through the status text and adds none.
    EXPECT_EQ(index.made.size(), 1);
}

}  // namespace
}  // namespace spectrograph::shell
