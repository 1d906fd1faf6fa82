// The local-connection values: the connection state text and what OK stores.
#include <gtest/gtest.h>

#include "platform/fakes/memory_settings_store.h"
#include "spectrograph/network/local_connection.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {
namespace {

using common::LinkKind;
using common::NetworkLink;

// A link counts only when its second value is true, so a LAN entry with false reads like an empty
// list. When both kinds are up the LAN is named, even with the modem listed first.
TEST(LocalConnectionTest, ConnectionState) {
    EXPECT_EQ(connectionStateText({}), QStringLiteral("Internet Connection Not Detected"));
    EXPECT_EQ(connectionStateText({NetworkLink{LinkKind::Lan, false}}),
              QStringLiteral("Internet Connection Not Detected"));
    EXPECT_EQ(connectionStateText({NetworkLink{LinkKind::Modem, true}, NetworkLink{LinkKind::Lan, true}}),
              QStringLiteral("Internet Connection Detected\r\nLAN Connection Detected"));
    EXPECT_EQ(connectionStateText({NetworkLink{LinkKind::Modem, true}}),
              QStringLiteral("Internet Connection Detected\r\nModem Connection Detected"));
}

// storeLocalConnection returns a value only when it refuses, so an empty result means the entry
// was stored.
TEST(LocalConnectionTest, OkChecksAndStores) {
    const QString app = QStringLiteral("Zidizedaduve");
    const QString section = QStringLiteral("Settings");
    const struct {
        LocalConnectionEntry entry;
        // The refused rows each break one rule: a three-part LAN address, a port that is no
        // number, ports 70000 and 0 outside the range, and a three-part internet address. The junk
        // address in the second row passes because it is not marked as edited.
        bool stored;
    } cases[] = {
        {{QStringLiteral("192.168.1.5"), QStringLiteral(" 5000"), QStringLiteral("192.0.2.9"), true, true},
         true},
        {{QStringLiteral("192.168.1.5"), QStringLiteral("5000"), QStringLiteral("junk"), false, false}, true},
        {{QStringLiteral("192.168.1"), QStringLiteral("5000"), {}, false, false}, false},
        {{QStringLiteral("192.168.1.5"), QStringLiteral("port"), {}, false, false}, false},
        {{QStringLiteral("192.168.1.5"), QStringLiteral("70000"), {}, false, false}, false},
        {{QStringLiteral("192.168.1.5"), QStringLiteral("0"), {}, false, false}, false},
        {{QStringLiteral("192.168.1.5"), QStringLiteral("5000"), QStringLiteral("1.2.3"), true, false},
         false},
    };
    for (const auto& c : cases) {
        // Fresh options and settings for each case, so a refused entry cannot pass or fail on
        // values left by an accepted one.
        state::ShellOptions options;
        options.InternetIP = QStringLiteral("198.51.100.1");  // an answer that came while the window was open
        platform::fakes::MemorySettingsStore settings;
        const auto refused = storeLocalConnection(c.entry, options, settings);
        EXPECT_EQ(!refused.has_value(), c.stored)
            << c.entry.lanIp.toStdString() << " " << c.entry.port.toStdString();
        if (!c.stored) {
            // A refusal must come before anything is written; LocalIP is checked as the sample.
            EXPECT_EQ(settings.value(app, section, QStringLiteral("LocalIP")), QString());
            continue;
        }
        EXPECT_EQ(options.LocalIP, QStringLiteral("192.168.1.5"));
        EXPECT_EQ(options.LocalServerPort, 5000);
        // The first row types the port with a leading space, so this also shows that the number is
        // stored, not the typed text.
        EXPECT_EQ(settings.value(app, section, QStringLiteral("LocalServerPort")), QStringLiteral("5000"));
        EXPECT_EQ(options.CheckIP, c.entry.checkIp);
        // Only an edited address replaces the known one.
        EXPECT_EQ(options.InternetIP,
                  c.entry.internetIpEdited ? c.entry.internetIp : QStringLiteral("198.51.100.1"));
    }
}

}  // namespace
}  // namespace spectrograph::network
