/*
 * Exercises the port choice twice, first through ComPortChooser alone and then through the dialog
 * that feeds it. An OK turns the typed text into a port number, hands it to a callback that
 * accepts or refuses it, and then stores the driver choice in a flag and a setting. Opener holds
 * what such a run can touch: the calls made, the flag, the settings and the scripted message
 * boxes. A message box needs an answer queued with expectMessage before the click that raises it.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <optional>

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/instruments/com_port_chooser.h"
#include "spectrograph/instruments/ui/frm_select_com_port.h"

namespace spectrograph::instruments {
namespace {

using platform::MsgResult;

// Scripted answers that also look around when a message box comes up.
class WatchedPrompts : public platform::fakes::ScriptedPrompts {
public:
    MsgResult message(const QString& text, const QString& title, platform::MsgButtons buttons,
                      platform::MsgIcon icon) override {
        // The hook runs before the base class handles the box, so a test sees the state at the
        // moment the message comes up.
        if (onMessage)
            onMessage();
        return ScriptedPrompts::message(text, title, buttons, icon);
    }
    // May stay empty; the check above then skips it.
    std::function<void()> onMessage;
};

// Must be declared before the chooser in a test, since the chooser is given pointers and
// references to these members.
struct Opener {
    // Returns an empty string while nothing has been written, which lets a test tell "not stored"
    // from a stored "False".
    QString useScommSetting() const {
        return settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                              QStringLiteral("UseScomm"), QString());
    }
    QList<int> calls;
    bool accepts = true;
    bool useScomm = false;
    platform::fakes::MemorySettingsStore settings;
    WatchedPrompts prompts;
};

TEST(ComPortChooser, OkPassesPortsOneToThirtyTwoRoundedHalfToEven) {
    struct Case {
        // Text as typed by the user, so blanks, fractions and plain words are possible.
        const char* typed;
        int called;  // 0: not called
        const char* message;
    };
    // 2.5 goes to 2 and 3.5 to 4 because ties go to the even number. Text outside 1 to 32, or
    // without a number, makes no call and shows no message.
    const Case cases[] = {
        {"3", 3, "Success. Com Port is now  3"},
        {" 2.5", 2, "Success. Com Port is now  2"},
        {"3.5", 4, "Success. Com Port is now  4"},
        {"32", 32, "Success. Com Port is now  32"},
        {"0", 0, nullptr},
        {"33", 0, nullptr},
        {"-4", 0, nullptr},
        {"", 0, nullptr},
        {"abc", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Opener o;
        // The comma first records the port and then yields true, so this callback accepts whatever
        // port it gets.
        ComPortChooser chooser([&](int port) { return o.calls << port, true; }, &o.useScomm, o.settings,
                               o.prompts);
        if (c.message)
            o.prompts.expectMessage(MsgResult::Ok);
        // The dialog is closed before the success message, not behind it.
        std::optional<qsizetype> messagesAtClose;
        EXPECT_TRUE(chooser.OKButton_Click(QString::fromLatin1(c.typed), 1,
                                           [&] { messagesAtClose = o.prompts.messages().size(); }));
        // Zero messages at the time of closing proves the order. For an unusable port the close
        // callback is not run at all, so the optional stays empty, although OKButton_Click still
        // returns true.
        EXPECT_EQ(messagesAtClose, c.message ? std::optional<qsizetype>(0) : std::nullopt);
        EXPECT_EQ(o.calls, c.called ? QList<int>{c.called} : QList<int>{});
        EXPECT_EQ(o.prompts.messages(),
                  c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{});
        // The driver choice is taken and written on every OK that closes.
        EXPECT_TRUE(o.useScomm);
        EXPECT_EQ(o.useScommSetting(), QStringLiteral("True"));
    }
}

TEST(ComPortChooser, RefusedPortKeepsTheDialogOpenAndTheOldDriver) {
    Opener o;
    ComPortChooser chooser([&](int port) { return o.calls << port, false; }, &o.useScomm, o.settings,
                           o.prompts);
    o.prompts.expectMessage(MsgResult::Ok);
    // The new driver is in force while the port is tried, then given back.
    bool driverDuringCall = false;
    // Shares the flag, settings and prompts with the first chooser, so the first refusal must have
    // put the flag back to false before this one is tried.
    ComPortChooser watching(
        [&](int) {
            driverDuringCall = o.useScomm;
            return false;
        },
        &o.useScomm, o.settings, o.prompts);
    EXPECT_FALSE(chooser.OKButton_Click(QStringLiteral("7"), 1));
    EXPECT_EQ(o.prompts.messages(), QStringList{QStringLiteral("Could not change com port to  7")});
    EXPECT_FALSE(o.useScomm);
    o.prompts.expectMessage(MsgResult::Ok);
    EXPECT_FALSE(watching.OKButton_Click(QStringLiteral("7"), 1));
    // Without this the test would also pass if the new driver were applied only after the port was
    // accepted.
    EXPECT_TRUE(driverDuringCall);
    EXPECT_FALSE(o.useScomm);
    // Neither refusal may leave a trace in the settings.
    EXPECT_TRUE(o.useScommSetting().isEmpty());
}

TEST(ComPortChooser, AnotherPortsChooserLeavesTheReceiverDriverAlone) {
    Opener o;
    // The null flag pointer marks a chooser without a driver choice: index 1 is still passed
    // below, but no setting is written for it.
    ComPortChooser chooser([&](int port) { return o.calls << port, true; }, nullptr, o.settings, o.prompts);
    EXPECT_FALSE(chooser.offersDriver());
    o.prompts.expectMessage(MsgResult::Ok);
    EXPECT_TRUE(chooser.OKButton_Click(QStringLiteral("5"), 1));
    EXPECT_EQ(o.calls, QList<int>{5});
    EXPECT_TRUE(o.useScommSetting().isEmpty());
}

TEST(ComPortChooser, ListHoldsOnlyNamedPortsWithTheirNumbers) {
    // An empty name means there is no such port, so the numbers between 2 and 17 must leave no
    // entries behind.
    const auto items = ListComPorts(
        [](int n) { return n == 2 || n == 17 ? QStringLiteral("/dev/ttyUSB%1").arg(n) : QString(); });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].portNumber, 2);
    EXPECT_EQ(items[0].name, QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(items[1].portNumber, 17);
}

TEST(FrmSelectComPort, ListClickProposesThePortAndOnlyOkAppliesIt) {
    Opener o;
    o.useScomm = true;
    ComPortChooser chooser([&](int port) { return o.calls << port, true; }, &o.useScomm, o.settings,
                           o.prompts);
    // The lookup names port 4 only, so row 0 of the list stands for port 4 and the row number
    // cannot be mistaken for the port number.
    FrmSelectComPort dialog(
        chooser, [](int n) { return n == 4 ? QStringLiteral("/dev/ttyACM0") : QString(); },
        QStringLiteral("Current Com Port = 1"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Current Com Port = 1"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("OptDriver1"))->isChecked());

    list->setCurrentRow(0);
    // Setting the current row does not emit itemClicked, so the signal a real click would send is
    // raised by hand.
    Q_EMIT list->itemClicked(list->item(0));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtPort"))->text(), QStringLiteral(" 4"));
    dialog.findChild<QRadioButton*>(QStringLiteral("OptDriver0"))->click();
    EXPECT_TRUE(o.calls.isEmpty());
    EXPECT_TRUE(o.useScomm);  // nothing before OK

    // The success message comes once the chooser is gone.
    dialog.show();
    // Starts empty so that a message that never came differs from one that came while the dialog
    // was still visible.
    std::optional<bool> shownAtMessage;
    o.prompts.onMessage = [&] { shownAtMessage = dialog.isVisible(); };
    o.prompts.expectMessage(MsgResult::Ok);
    dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(shownAtMessage, std::optional<bool>(false));
    EXPECT_EQ(o.calls, QList<int>{4});
    // The flag began as true, so false here shows that OK applied the first radio button.
    EXPECT_FALSE(o.useScomm);
    EXPECT_EQ(o.useScommSetting(), QStringLiteral("False"));
}

TEST(FrmSelectComPort, CancelChangesNothing) {
    Opener o;
    ComPortChooser chooser([&](int port) { return o.calls << port, true; }, &o.useScomm, o.settings,
                           o.prompts);
    FrmSelectComPort dialog(
        chooser, [](int) { return QString(); }, QString());
    // An empty title argument falls back to this text.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Com Port"));
    // Both fields are changed first, so Cancel has something to discard.
    dialog.findChild<QLineEdit*>(QStringLiteral("txtPort"))->setText(QStringLiteral("9"));
    dialog.findChild<QRadioButton*>(QStringLiteral("OptDriver1"))->click();
    dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(o.calls.isEmpty());
    EXPECT_FALSE(o.useScomm);
    EXPECT_TRUE(o.useScommSetting().isEmpty());
}

}  // namespace
}  // namespace spectrograph::instruments
