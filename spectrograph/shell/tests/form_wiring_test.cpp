// The main window's menus and buttons as the wiring connects them to the composed logic.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "desktop/ui/form_dir_list.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/ui/form_manual_ip.h"
#include "spectrograph/shell/tests/form_window.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell::testing {
namespace {

TEST(FormWiring, AServerEnteredByHandOrPickedFromTheSavedListIsConnectedTo) {
    enum class Choice { SavedLine, Typed, Cancel };
    struct Case {
        const char* what;
        Choice choice;
    };
    // The three cases share the set-up and part ways inside the dialog: two must end in a
    // connection, the cancelled one in none.
    for (const Case c : {Case{"saved server picked", Choice::SavedLine}, Case{"address typed", Choice::Typed},
                         Case{"cancelled", Choice::Cancel}}) {
        // A new window and server per case keep a connection or saved address from one case out of
        // the next.
        Window w;
        support::LoopbackServer server;
        ASSERT_TRUE(server.isListening());
        // The listening port is read back from the server and used as text three times: in the
        // list file, in the typed field and in the comparison with the stored setting.
        const QString port = QString::number(server.port());
        // The support folder is the one the server list is written to just below, so the entry
        // found there comes from this test.
        w.shell.SupportDir = w.dir.path();
        w.options.Observer = QStringLiteral("Jo Observer");
        w.options.LocalIP = QStringLiteral("127.0.0.1");
        QFile list(w.dir.filePath(QStringLiteral("specserverlist.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // Two lines are written, a // heading and one <OBS> entry. The dialog is later expected to
        // show one row, so the heading must not count as a server.
        list.write("// Server List for Fenlowe Zidizedaduve\r\n<OBS>127.0.0.1:" + port.toLatin1() +
                   " \"Loopback\"</OBS>\r\n");
        // Closing flushes the text to disk before the window reads the list.
        list.close();

        // "&List Servers" shows the server list; its right-click menu offers the manual entry.
        QAction* listServers = w.form.action(QStringLiteral("mnuListServers"));
        ASSERT_TRUE(listServers->isEnabled()) << c.what;
        auto* servers = w.form.findChild<QListWidget*>(QStringLiteral("List1"));
        // isHidden() is used because the form is never shown here: isVisible() would be false for
        // any child, while isHidden() tells whether the list itself was hidden.
        ASSERT_TRUE(servers->isHidden());
        listServers->trigger();
        EXPECT_FALSE(servers->isHidden()) << c.what;
        QAction* manual = w.form.action(QStringLiteral("mnuManual"));
        EXPECT_EQ(manual->text(), QStringLiteral("Enter IP Manually"));
        EXPECT_TRUE(w.form.menu(QStringLiteral("mnuListPopUp"))->actions().contains(manual));
        ASSERT_TRUE(manual->isEnabled());

        int shown = 0;
        // Replaces the modal run of the dialog, so no event loop blocks the test. The runner plays
        // the user and returns the dialog's result code, and the counter proves that the command
        // opened the dialog once.
        w.wiring.setModalRunner([&](QDialog& dialog) {
            ++shown;
            // The cast is to a reference, so a dialog of another type throws instead of passing
            // unnoticed.
            auto& window = dynamic_cast<network::FormManualIP&>(dialog);
            auto* saved = window.findChild<QListWidget*>(QStringLiteral("List1"));
            EXPECT_EQ(saved->count(), 1) << c.what;
            switch (c.choice) {
                case Choice::SavedLine:
                    // The row is selected first because List1Click() is called directly, with no
                    // mouse click to set the current row.
                    saved->setCurrentRow(0);
                    window.List1Click();
                    break;
                case Choice::Typed:
                    window.findChild<QLineEdit*>(QStringLiteral("txtIP"))
                        ->setText(QStringLiteral("127.0.0.1"));
                    window.findChild<QLineEdit*>(QStringLiteral("txtPort"))->setText(port);
                    break;
                case Choice::Cancel:
                    // Returns from inside the switch, so the OK click below is not reached.
                    window.reject();
                    return window.result();
            }
            window.cmdOKClick();
            return window.result();
        });
        manual->trigger();
        EXPECT_EQ(shown, 1) << c.what;

        if (c.choice == Choice::Cancel) {
            EXPECT_TRUE(w.core.net().DialogCanceled);
            EXPECT_FALSE(w.core.net().ManualEntryChosen);
            // Runs the event loop for a while first; otherwise a count of zero could merely mean
            // that a connection attempt had not arrived yet.
            support::pumpEvents(50);
            EXPECT_EQ(server.connectionCount(), 0);
            continue;
        }
        // The connection completes through events, so the test waits for the server to see it
        // before it reads the client's state.
        ASSERT_TRUE(server.waitForConnection()) << c.what;
        EXPECT_TRUE(w.core.client().isConnected()) << c.what;
        EXPECT_EQ(w.core.net().RemoteIP, QStringLiteral("127.0.0.1")) << c.what;
        EXPECT_EQ(w.core.net().RemotePort, server.port()) << c.what;
        EXPECT_EQ(w.options.ManualIP, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(w.options.ManualPort, server.port());
        // The store holds text, so the number in options.ManualPort is compared here in its string
        // form.
        EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                                   QStringLiteral("ManualPort")),
                  port);
        EXPECT_EQ(w.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->text(),
                  QStringLiteral("&Disconnect"));
        EXPECT_TRUE(servers->isHidden()) << "the list gives way to the charts";
    }
}

// One entry of the window: how to use it and what its command leaves behind.
struct Entry {
    const char* name;
    const char* caption;  // the menu caption, or the button's tool tip
    // May be left empty, as the snapshot entries do; the test checks it before calling. Otherwise
    // it runs just before the click, to set the opposite state or queue an answer to a prompt.
    std::function<void(Window&)> prepare;
    // Called without a test for empty, so an entry must supply it.
    std::function<void(Window&)> check;
};

// True when a prompt of this kind with exactly this text was shown, wherever it came in the
// sequence.
bool asked(const Window& w, const char* kind, const QString& text) {
    for (const auto& a : w.prompts.asked())
        if (a.kind == QLatin1String(kind) && a.text == text)
            return true;
    return false;
}

// Types folder into the folder chooser once it is open, and confirms it.
void answerFolderChooser(const QString& folder) {
    // Call this before the command that opens the chooser: the modal dialog holds up the caller
    // until it closes, so the answer has to come from a timer running in the dialog's own event
    // loop. The timer looks every 10 ms, returns while no chooser is active, and deletes itself
    // after pressing OK. The folder is captured by value because this function has long returned
    // by then.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, folder] {
        auto* chooser = qobject_cast<desktop::FormDirList*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        chooser->txtPath->setText(folder);
        chooser->OKButton->click();
        poll->deleteLater();
    });
    poll->start(10);
}

// Reads a stored setting as text. Switches come back as "True" and numbers as their digits, which
// is what the checks below compare with.
QString setting(Window& w, const char* key) {
    return w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                            QString::fromLatin1(key));
}

std::vector<Entry> fileAndServerEntries() {
    // Builds an entry for one of three exclusive choices. For mnuSnapSaveBottom with choice 2, the
    // option must be 2, the stored setting "2", and of the three items that one alone checked.
    // Name and choice are captured by value because the check runs after this lambda has returned.
    auto snap = [](const char* name, const char* caption, int choice) {
        return Entry{
            name, caption, {}, [name, choice](Window& w) {
                EXPECT_EQ(w.options.SnapShot, choice);
                EXPECT_EQ(setting(w, "SnapShot"), QString::number(choice));
                for (const char* item : {"mnuSnapSaveTop", "mnuSnapSaveBottom", "mnuSnapSaveBoth"})
                    EXPECT_EQ(w.form.action(QString::fromLatin1(item))->isChecked(), qstrcmp(item, name) == 0)
                        << item;
            }};
    };
    return {
        {"mnuLoadMovie", "Load Data as &Movie", [](Window& w) { w.prompts.expectOpenFile(QString()); },
         [](Window& w) {
             // The empty name queued in prepare acts as a cancelled dialog: one open prompt
             // appears and movie mode stays off. value(0) yields a default element if nothing was
             // asked, so the check fails without reading past the end.
             EXPECT_EQ(w.prompts.asked().size(), 1);
             EXPECT_EQ(w.prompts.asked().value(0).kind, QStringLiteral("open"));
             EXPECT_FALSE(w.core.spsFile().MovieMode());
         }},
        {"mnuDataDirectory", "D&ata Directory",
         [](Window& w) { answerFolderChooser(w.dir.filePath(QStringLiteral("chosen"))); },
         [](Window& w) {
             // The test starts with the directory set to "data", so finding "chosen" here shows
             // that the dialog's answer was taken.
             EXPECT_EQ(w.shell.DataDirectory, w.dir.filePath(QStringLiteral("chosen")));
             EXPECT_EQ(w.form.action(QStringLiteral("mnuDataDirectory"))->text(),
                       QStringLiteral("Data Directory ") + w.dir.filePath(QStringLiteral("chosen")));
         }},
        {"mnuAppendLocal", "Append Local Name to File Names",
         [](Window& w) { w.options.AppendLocal = false; },
         [](Window& w) {
             // Prepare turned the option off, so a single trigger must turn it on in the options,
             // in the store and in the menu's check mark. The other switches below follow the same
             // pattern.
             EXPECT_TRUE(w.options.AppendLocal);
             EXPECT_EQ(setting(w, "AppendLocal"), QStringLiteral("True"));
             EXPECT_TRUE(w.form.action(QStringLiteral("mnuAppendLocal"))->isChecked());
         }},
        {"mnuLogSavedFiles", "&Log Saved Files", [](Window& w) { w.options.LogSavedFiles = false; },
         [](Window& w) {
             EXPECT_TRUE(w.options.LogSavedFiles);
             EXPECT_EQ(setting(w, "LogSavedFiles"), QStringLiteral("True"));
             EXPECT_TRUE(w.form.action(QStringLiteral("mnuLogSavedFiles"))->isChecked());
         }},
        snap("mnuSnapSaveTop", "Save Top", 1),
        snap("mnuSnapSaveBottom", "Save Bottom", 2),
        snap("mnuSnapSaveBoth", "Save Both", 3),
        {"mnuMaxClients", "&Max Number of Clients",
         [](Window& w) { w.prompts.expectInput(QStringLiteral("12")); },
         [](Window& w) {
             // The typed "12" ends up as a number in the options and as text in the store. The
             // caption changes from "&Max Number of Clients" to "Max Number of Clients: 12",
             // losing its ampersand.
             EXPECT_EQ(w.options.MaxClients, 12);
             EXPECT_EQ(setting(w, "MaxClients"), QStringLiteral("12"));
             EXPECT_EQ(w.form.action(QStringLiteral("mnuMaxClients"))->text(),
                       QStringLiteral("Max Number of Clients: 12"));
         }},
        {"mnuServerAutoStart", "A&uto Start Server", [](Window& w) { w.options.ServerAutoStart = false; },
         [](Window& w) {
             EXPECT_TRUE(w.options.ServerAutoStart);
             EXPECT_EQ(setting(w, "ServerAutoStart"), QStringLiteral("True"));
             EXPECT_TRUE(w.form.action(QStringLiteral("mnuServerAutoStart"))->isChecked());
         }},
        {"cmdSaveView", "Save the visible portion of the spectrograph.",
         [](Window& w) {
             // The flag is set by hand; no run is needed to fill the chart.
             w.core.display().ChartHasData = true;
             w.prompts.expectSaveFile(QString());  // cancelled
         },
         [](Window& w) {
             EXPECT_TRUE(asked(w, "save", QStringLiteral("Save Data File (Cancel to Abort Save)")));
             EXPECT_TRUE(w.core.save().DataSaved) << "a cancelled save counts as saved";
             EXPECT_FALSE(w.core.save().SaveView);
         }},
    };
}

TEST(FormWiring, SaveFileAndServerEntriesAreEnabledAndReachTheirCommands) {
    for (const Entry& e : fileAndServerEntries()) {
        // A new window per entry, since entries change options and captions that a later one would
        // otherwise inherit.
        Window w;
        w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
        const QString name = QString::fromLatin1(e.name);
        // Menu entries are tried first; a name with no action, such as cmdSaveView, is looked up
        // as a push button, whose tool tip is compared in place of a caption.
        if (QAction* a = w.form.action(name)) {
            // Compared before the trigger, because some commands rewrite their own caption.
            EXPECT_EQ(a->text(), QString::fromUtf8(e.caption)) << e.name;
            ASSERT_TRUE(a->isEnabled()) << e.name;
            if (e.prepare)
                e.prepare(w);
            a->trigger();
        } else {
            auto* b = w.form.findChild<QPushButton*>(name);
            ASSERT_NE(b, nullptr) << e.name;
            EXPECT_EQ(b->toolTip(), QString::fromUtf8(e.caption)) << e.name;
            ASSERT_TRUE(b->isEnabled()) << e.name;
            if (e.prepare)
                e.prepare(w);
            b->click();
        }
        // The checks do not all name their entry, so this adds it to any failure they report.
        SCOPED_TRACE(e.name);
        e.check(w);
        // Fails if a queued answer was left over, meaning that the command never showed the prompt
        // it was prepared for.
        EXPECT_TRUE(w.prompts.allAnswered());
    }
}

TEST(FormWiring, SnapshotButtonIsEnabledAndItsRightClickOffersTheChartChoice) {
    Window w;
    auto* snap = w.form.findChild<QPushButton*>(QStringLiteral("cmdSnapShot"));
    EXPECT_TRUE(snap->isEnabled());
    EXPECT_EQ(snap->toolTip(), QStringLiteral("Right click to configure."));
    w.form.show();
    QMenu* popup = w.form.menu(QStringLiteral("mnuSnapShot"));
    ASSERT_FALSE(popup->isVisible());
    // Emits the signal that a right click would cause. The call has to return with the menu still
    // open, so the menu must be shown without blocking.
    Q_EMIT snap->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(popup->isVisible());
    QStringList items;
    for (QAction* a : popup->actions())
        items << a->objectName();
    // The comparison includes the order of the items, not just their presence.
    EXPECT_EQ(items, (QStringList{"mnuSnapSaveTop", "mnuSnapSaveBottom", "mnuSnapSaveBoth"}));
    popup->hide();
}

}  // namespace
}  // namespace spectrograph::shell::testing

namespace spectrograph::shell::testing {
namespace {

TEST(FormWiring, TheModeMenuShowsTheModeItsEntriesChoose) {
    Window w;
    QMenu* mode = w.form.menu(QStringLiteral("mnuMode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->title(), QStringLiteral("&Mode"));
    struct Case {
        const char* entry;
        // The trailing spaces belong to the expected titles. Client comes first so that Stand
        // Alone is then tested as a real change of mode.
        const char* title;
    } cases[] = {{"mnuClient", "Mode: Client    "}, {"mnuStandAlone", "Mode: Stand Alone    "}};
    for (const auto& c : cases) {
        w.form.action(QString::fromLatin1(c.entry))->trigger();
        EXPECT_EQ(mode->title(), QString::fromLatin1(c.title)) << c.entry;
        // The check marks must move with the mode: the chosen entry is checked and the other two
        // are not. mnuServer is never triggered here, so it stays unchecked throughout.
        for (const char* entry : {"mnuStandAlone", "mnuClient", "mnuServer"})
            EXPECT_EQ(w.form.action(QString::fromLatin1(entry))->isChecked(),
                      std::strcmp(entry, c.entry) == 0)
                << c.entry << " " << entry;
    }
}

// The run buttons show what the modes and the save commands set for them.
TEST(FormWiring, TheRunButtonsFollowTheModesAndTheSaveCommands) {
    Window w;
    // Needed because isVisible() is false for a child whose window is not shown, which would make
    // the later visibility checks meaningless.
    w.form.show();
    auto* start = w.form.findChild<QPushButton*>(QStringLiteral("cmdStart"));
    auto* save = w.form.findChild<QPushButton*>(QStringLiteral("cmdXsave"));
    ASSERT_TRUE(start && save);
    auto act = [&w](const char* entry) { w.form.action(QString::fromLatin1(entry))->trigger(); };

    // Client mode hides Start; going back to Stand Alone must restore it visible, enabled and
    // captioned "&Start".
    act("mnuClient");
    EXPECT_FALSE(start->isVisible());
    act("mnuStandAlone");
    EXPECT_TRUE(start->isVisible());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(start->text(), QStringLiteral("&Start"));

    // Save on Demand during a run offers the toggle; turned off it goes again.
    w.run.Scanning = true;
    // Scanning was set directly, so the command behaves as in a run without one being started. The
    // first trigger shows the save button, the second hides it.
    act("mnuSaveOnDemand");
    EXPECT_TRUE(save->isVisible());
    EXPECT_EQ(save->text(), QStringLiteral("&Start Saving"));
    act("mnuSaveOnDemand");
    EXPECT_FALSE(save->isVisible());
    // Puts the flag back so that the window is not destroyed while it still appears to be
    // scanning.
    w.run.Scanning = false;
}

}  // namespace
}  // namespace spectrograph::shell::testing
