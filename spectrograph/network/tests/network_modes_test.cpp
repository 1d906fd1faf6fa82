// The mode switches over a real server and client.

#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/tests/net_test_support.h"

#include "tests/support/loopback.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

namespace spectrograph::network {
namespace {

// Declaration order matters: the station makes the server and the client, and the mode logic's
// initialiser dereferences both pointers, so it has to come after them. Destruction runs the other
// way round, and the mode logic goes first.
struct ModesFixture : ::testing::Test {
    testing::Station st;
    std::unique_ptr<NetServer> server = st.makeServer();
    std::unique_ptr<NetClient> client = st.makeClient();
    NetworkModes modes{
        {st.run, st.options, st.shell, st.net, st.settings, st.log, st.host.refs(), *server, *client}};
    const QString app = QStringLiteral("Zidizedaduve");
    const QString section = QStringLiteral("Settings");
};

TEST_F(ModesFixture, ServerToClientSaysGoodbyeAndStopsListening) {
    modes.mnuServerClick();
    // The stored number carries a leading blank, " 3" and not "3"; the operating mode reader takes
    // that text back as 3.
    EXPECT_EQ(st.settings.value(app, section, QStringLiteral("OpMode")), QStringLiteral(" 3"));
    EXPECT_TRUE(st.run.LocalControl);
    EXPECT_EQ(st.options.HOME, st.options.ObservatoryName);
    ASSERT_TRUE(server->isListening());
    // Taken while the server still listens, because the last check tries this port again after the
    // server has stopped.
    const quint16 port = server->listeningPort();
    support::LoopbackClient viewer;
    ASSERT_TRUE(viewer.connectTo(port));
    // The viewer being connected on its own side does not mean the server has counted it yet.
    // Waiting for the count gives the switch below a viewer to say goodbye to.
    ASSERT_TRUE(support::waitUntil([&] { return st.net.NumClients == 1; }));

    st.run.Scanning = true;  // a local run
    modes.mnuClientClick();
    ASSERT_TRUE(viewer.waitForDisconnect());
    EXPECT_TRUE(viewer.received().contains("Server Closing Connections - Aloha"));
    EXPECT_FALSE(server->isListening());
    EXPECT_EQ(st.run.OpMode, 2);
    EXPECT_FALSE(st.run.LocalControl);
    EXPECT_EQ(st.runControl.stops, 1);  // the local run was stopped first
    EXPECT_EQ(st.settings.value(app, section, QStringLiteral("OpMode")),
              QStringLiteral(" 3"));  // not stored yet
    EXPECT_EQ(st.host.captions[ControlId::cmdConnect], QStringLiteral("&Connect"));
    EXPECT_EQ(modes.modeMenuView().caption, QStringLiteral("Mode: Client    "));
    EXPECT_EQ(st.run.ADCres, 4095);

    support::LoopbackClient late;
    EXPECT_FALSE(late.connectTo(port, 1000));
}

TEST_F(ModesFixture, StandAloneOffersToSaveOnlyAnUnsavedChart) {
    struct Case {
        bool hasData;
        bool saved;
        bool offered;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        // Without the clearing, the checkForSave of the first case would still be found in the
        // second. It also ties the "spec 2" looked for after the loop to the last click.
        st.host.calls.clear();
        st.host.chartHasData = c.hasData;
        st.host.dataSaved = c.saved;
        modes.mnuStandAloneClick();
        EXPECT_EQ(st.host.calls.contains(QStringLiteral("checkForSave")), c.offered) << c.hasData << c.saved;
    }
    EXPECT_EQ(st.settings.value(app, section, QStringLiteral("OpMode")), QStringLiteral(" 1"));
    EXPECT_TRUE(st.host.calls.contains(QStringLiteral("spec 2")));  // no stored Spec: kind 2
    EXPECT_TRUE(st.run.LocalControl);
    EXPECT_EQ(modes.modeMenuView().caption, QStringLiteral("Mode: Stand Alone    "));
}

// The start button after each mode switch: hidden for a client, otherwise usable and naming what
// a press does to the run in progress.
TEST_F(ModesFixture, EachModeSetsTheStartButton) {
    struct Case {
        void (NetworkModes::*click)();
        bool scanning;
        bool visible;
        const char* caption;  // nullptr: left as it was (a client also leaves it disabled)
    } cases[] = {
        {&NetworkModes::mnuServerClick, false, true, "&Start"},
        {&NetworkModes::mnuClientClick, false, false, nullptr},
        {&NetworkModes::mnuStandAloneClick, false, true, "&Start"},
        {&NetworkModes::mnuStandAloneClick, true, true, "&Stop"},
    };
    state::RunButtons& buttons = st.host.runButtons;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption ? c.caption : "client");
        // Both values start as something a server or stand-alone switch has to change. After a
        // client switch the button is expected to be disabled with its caption still "before".
        buttons.setStartEnabled(false);
        buttons.setStartCaption(QStringLiteral("before"));
        st.run.Scanning = c.scanning;
        (modes.*c.click)();
        EXPECT_EQ(buttons.view().startVisible, c.visible);
        EXPECT_EQ(buttons.view().startEnabled, c.visible);
        EXPECT_EQ(buttons.view().startCaption,
                  c.caption ? QString::fromLatin1(c.caption) : QStringLiteral("before"));
    }
    st.run.Scanning = false;
}

TEST_F(ModesFixture, EachModeGivesTheModeMenuItsTitleAndOneCheckMark) {
    QList<ModeMenuView> shown;
    modes.setModeMenuListener([&](const ModeMenuView& v) { shown << v; });
    EXPECT_EQ(modes.modeMenuView(), ModeMenuView{});  // as the form starts it
    struct Case {
        void (NetworkModes::*click)();
        // After the caption come the marks for stand-alone, client and server, in that order, as
        // the three rows show. Exactly one is true in each row.
        ModeMenuView view;
    } cases[] = {
        {&NetworkModes::mnuServerClick, {QStringLiteral("Mode: Server    "), false, false, true}},
        {&NetworkModes::mnuClientClick, {QStringLiteral("Mode: Client    "), false, true, false}},
        {&NetworkModes::mnuStandAloneClick, {QStringLiteral("Mode: Stand Alone    "), true, false, false}},
    };
    for (const auto& c : cases) {
        shown.clear();
        (modes.*c.click)();
        EXPECT_EQ(modes.modeMenuView(), c.view) << c.view.caption.toStdString();
        // A click must notify the listener once with the finished view, not once per changed mark.
        // The check also stops the test before first() is called on an empty list.
        ASSERT_EQ(shown.size(), 1) << c.view.caption.toStdString();
        EXPECT_EQ(shown.first(), c.view);
    }
    // The logic no longer names the menu's controls.
    for (const ControlId name :
         {ControlId::mnuMode, ControlId::mnuServer, ControlId::mnuClient, ControlId::mnuStandAlone}) {
        EXPECT_FALSE(st.host.captions.contains(name)) << name;
        EXPECT_FALSE(st.host.checked.contains(name)) << name;
    }
}

TEST_F(ModesFixture, MaxClientsTakesOnlyAnAnswerFrom1To999) {
    struct Case {
        // No value stands for a cancelled prompt, an empty text for one confirmed with nothing
        // typed. Blanks are ignored and fractions rounded, so " 7.6 " gives 8, while 0 and 1000
        // lie just outside the accepted ends.
        std::optional<QString> answer;
        int limit;  // afterwards; 5 means unchanged
    } cases[] = {{QStringLiteral("12"), 12},   {QStringLiteral(" 7.6 "), 8},
                 {QStringLiteral("999"), 999}, {QStringLiteral("0"), 5},
                 {QStringLiteral("1000"), 5},  {QStringLiteral("many"), 5},
                 {QStringLiteral(""), 5},      {std::nullopt, 5}};
    for (const auto& c : cases) {
        // Each case starts from 5 with no stored setting and no caption, so finding both still
        // empty afterwards shows that a refused answer wrote nothing.
        st.options.MaxClients = 5;
        st.settings.remove(app, section, QStringLiteral("MaxClients"));
        st.host.captions.erase(ControlId::mnuMaxClients);
        st.prompts.expectInput(c.answer);
        modes.mnuMaxClientsClick(st.prompts);
        const QString what = c.answer.value_or(QStringLiteral("(cancel)"));
        ASSERT_EQ(st.prompts.asked().last().text,
                  QStringLiteral("Input Maximimum Number of Clients to Accept."));
        EXPECT_EQ(st.options.MaxClients, c.limit) << what.toStdString();
        // The value 5 doubles as the sign for "unchanged", so an accepted answer of 5 cannot be
        // added to the table: the checks would then expect nothing to be stored.
        const bool changed = c.limit != 5;
        EXPECT_EQ(st.settings.value(app, section, QStringLiteral("MaxClients")),
                  changed ? QString::number(c.limit) : QString())
            << what.toStdString();
        EXPECT_EQ(st.host.caption(ControlId::mnuMaxClients),
                  changed ? QStringLiteral("Max Number of Clients: ") + QString::number(c.limit) : QString())
            << what.toStdString();
    }
}

TEST_F(ModesFixture, ServerAutoStartTogglesItsMarkAndSetting) {
    // Three clicks from the initial off state cover both directions, and show that the setting is
    // rewritten when the option goes off, not removed.
    for (const bool expected : {true, false, true}) {
        modes.mnuServerAutoStartClick();
        EXPECT_EQ(st.options.ServerAutoStart, expected);
        EXPECT_EQ(st.host.checked[ControlId::mnuServerAutoStart], expected);
        EXPECT_EQ(st.settings.value(app, section, QStringLiteral("ServerAutoStart")),
                  expected ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

}  // namespace
}  // namespace spectrograph::network
