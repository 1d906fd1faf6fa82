// The main window's menus and buttons as the wiring connects them to the composed logic.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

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
    for (const Case c : {Case{"saved server picked", Choice::SavedLine}, Case{"address typed", Choice::Typed},
                         Case{"cancelled", Choice::Cancel}}) {
        Window w;
        support::LoopbackServer server;
        ASSERT_TRUE(server.isListening());
        const QString port = QString::number(server.port());
        w.shell.SupportDir = w.dir.path();
        w.options.Observer = QStringLiteral("Jo Observer");
        w.options.LocalIP = QStringLiteral("127.0.0.1");
        QFile list(w.dir.filePath(QStringLiteral("specserverlist.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write("// Server List for Fenlowe Zidizedaduve\r\n<OBS>127.0.0.1:" + port.toLatin1() +
                   " \"Loopback\"</OBS>\r\n");
        list.close();

        // "&List Servers" shows the server list; its right-click menu offers the manual entry.
        QAction* listServers = w.form.action(QStringLiteral("mnuListServers"));
        ASSERT_TRUE(listServers->isEnabled()) << c.what;
        auto* servers = w.form.findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_TRUE(servers->isHidden());
        listServers->trigger();
        EXPECT_FALSE(servers->isHidden()) << c.what;
        QAction* manual = w.form.action(QStringLiteral("mnuManual"));
        EXPECT_EQ(manual->text(), QStringLiteral("Enter IP Manually"));
        EXPECT_TRUE(w.form.menu(QStringLiteral("mnuListPopUp"))->actions().contains(manual));
        ASSERT_TRUE(manual->isEnabled());

        int shown = 0;
        w.wiring.setModalRunner([&](QDialog& dialog) {
            ++shown;
            auto& window = dynamic_cast<network::FormManualIP&>(dialog);
            auto* saved = window.findChild<QListWidget*>(QStringLiteral("List1"));
            EXPECT_EQ(saved->count(), 1) << c.what;
            switch (c.choice) {
            case Choice::SavedLine:
                saved->setCurrentRow(0);
                window.List1Click();
                break;
            case Choice::Typed:
                window.findChild<QLineEdit*>(QStringLiteral("txtIP"))->setText(QStringLiteral("127.0.0.1"));
                window.findChild<QLineEdit*>(QStringLiteral("txtPort"))->setText(port);
                break;
            case Choice::Cancel: window.reject(); return window.result();
            }
            window.cmdOKClick();
            return window.result();
        });
        manual->trigger();
        EXPECT_EQ(shown, 1) << c.what;

        if (c.choice == Choice::Cancel) {
            EXPECT_TRUE(w.core.net().DialogCanceled);
            EXPECT_FALSE(w.core.net().ManualEntryChosen);
            support::pumpEvents(50);
            EXPECT_EQ(server.connectionCount(), 0);
            continue;
        }
        ASSERT_TRUE(server.waitForConnection()) << c.what;
        EXPECT_TRUE(w.core.client().isConnected()) << c.what;
        EXPECT_EQ(w.core.net().RemoteIP, QStringLiteral("127.0.0.1")) << c.what;
        EXPECT_EQ(w.core.net().RemotePort, server.port()) << c.what;
        EXPECT_EQ(w.options.ManualIP, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(w.options.ManualPort, server.port());
        EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"), QStringLiteral("ManualPort")),
                  port);
        EXPECT_EQ(w.form.findChild<QPushButton*>(QStringLiteral("cmdConnect"))->text(), QStringLiteral("&Disconnect"));
        EXPECT_TRUE(servers->isHidden()) << "the list gives way to the charts";
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
