/*
 * Takes the server options window through one long session: fresh defaults, a refused port,
 * starting and stopping the server with a client attached, the address warning, and saving. The
 * steps share one fixture and build on each other, so their order matters. Results are read from
 * the window's widgets, from the running core and, at the end, from the settings store.
 */
#include "dorvane/planner/ui/form_server_options.h"
#include "dorvane/engine/settings_title.h"

#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form1.h"
#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace dorvane::planner::ui {
namespace {

using testing::PlannerFixture;

// Finds a widget by its object name. It returns a value, so it can use EXPECT but not ASSERT: a
// missing name is reported and null is still returned.
template <typename T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST(ServerOptionsWindow, FreshDefaultsStartStopAndSave) {
    PlannerFixture f;
    Form1 window(f.make(), QString());
    // The files may be written after the window is built, as long as they are there before
    // startUp().
    f.writeObserver();
    f.writeModes();
    window.startUp();
    window.findChild<QAction*>(QStringLiteral("mnuJIS"))->trigger();
    FormServerOptions* options = window.findChild<FormServerOptions*>();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(child<QLineEdit>(*options, "txtIP")->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(child<QLineEdit>(*options, "txtPort")->text(), QStringLiteral(" 4711"));
    EXPECT_EQ(child<QLineEdit>(*options, "txtMin")->text(), QStringLiteral(" 10"));
    EXPECT_FALSE(child<QCheckBox>(*options, "ChkRun")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(*options, "chkSun")->isChecked());
    EXPECT_EQ(child<QLabel>(*options, "LBLCS")->text(), QStringLiteral("JIS is not Running"));
    // isVisibleTo asks whether the label would show if the options window did, so the answer does
    // not depend on that window being on screen.
    EXPECT_FALSE(child<QLabel>(*options, "LBLAddressWarning")->isVisibleTo(options));

    // A free port: the options window applies and starts; Run then stops and starts again.
    child<QLineEdit>(*options, "txtPort")->setText(QStringLiteral("0"));
    f.prompts.expectMessage(platform::MsgResult::Ok);  // port 0 is refused
    options->cmdTest_Click();
    EXPECT_FALSE(f.core->information().JISRunning());
    // The refused entry has not reached the settings, which still hold the default.
    EXPECT_EQ(f.core->information().jisSettings().JISPort, 4711);

    // Set past the field's check, which has just refused 0. The system then picks a free port, so
    // the client below has to ask the server which one it got.
    f.core->information().jisSettings().JISPort = 0;  // tests listen on a free port
    child<QPushButton>(*options, "cmdRun")->click();
    EXPECT_TRUE(f.core->information().JISRunning());
    EXPECT_EQ(child<QLabel>(*options, "LBLCS")->text(), QStringLiteral("JIS is Running"));
    EXPECT_EQ(child<QPushButton>(*options, "cmdRun")->text(), QStringLiteral("Stop &JIS"));
    support::LoopbackClient client;
    ASSERT_TRUE(client.connectTo(static_cast<quint16>(f.core->information().jisServer().listeningPort())));
    client.send("J");
    EXPECT_TRUE(client.waitForBytes(10));
    child<QPushButton>(*options, "cmdRun")->click();
    EXPECT_FALSE(f.core->information().JISRunning());
    // Stopping the server also drops the client it was serving.
    EXPECT_TRUE(client.waitForDisconnect());

    // This address means every network interface, not just this machine, and the warning follows
    // the text before anything is applied.
    child<QLineEdit>(*options, "txtIP")->setText(QStringLiteral("0.0.0.0"));
    EXPECT_TRUE(child<QLabel>(*options, "LBLAddressWarning")->isVisibleTo(options));
    child<QLineEdit>(*options, "txtIP")->setText(QStringLiteral("127.0.0.1"));
    // Half a port is rounded to the even neighbour, so 4712 is what gets stored.
    child<QLineEdit>(*options, "txtPort")->setText(QStringLiteral("4712.5"));
    child<QLineEdit>(*options, "txtMin")->setText(QStringLiteral("5"));
    child<QCheckBox>(*options, "ChkPush")->setChecked(true);
    child<QCheckBox>(*options, "chkSun")->setChecked(false);
    f.prompts.expectMessage(platform::MsgResult::Ok);
    options->CmdSave_Click();
    EXPECT_EQ(f.prompts.messages().back(), QStringLiteral("JIS Settings Saved."));
    // Reads the stored text as it is: numbers keep a leading space, switches are the words True
    // and False.
    const auto stored = [&](const char* key) {
        return f.settings.value(engine::kSettingsTitle, engine::kSettingsSection, QString::fromLatin1(key));
    };
    EXPECT_EQ(stored("JISPort"), QStringLiteral(" 4712"));
    EXPECT_EQ(stored("PushJIS"), QStringLiteral(" 1"));
    EXPECT_EQ(stored("JISMin"), QStringLiteral(" 5"));
    EXPECT_EQ(stored("JISsun"), QStringLiteral("False"));
    EXPECT_EQ(stored("JIStime"), QStringLiteral("True"));
    window.close();
}

}  // namespace
}  // namespace dorvane::planner::ui
