/*
 * Describes the detected network links in words, and checks and stores the local-connection
 * entries. storeLocalConnection tests the addresses and the port before it changes anything, so a
 * refused entry leaves the options and the settings as they were; after that the two are updated
 * together.
 */
#include "spectrograph/network/local_connection.h"

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "spectrograph/network/connection_settings.h"
#include "spectrograph/network/publisher_replies.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

QString connectionStateText(const QList<common::NetworkLink>& links) {
    const int flags = common::connectionFlags(links);
    if (flags == 0)
        return QStringLiteral("Internet Connection Not Detected");
    QString text = QStringLiteral("Internet Connection Detected");
    // With both kinds present only the LAN line appears; with neither, the first line stands
    // alone.
    if (flags & common::kConnectionLan)
        text += QStringLiteral("\r\nLAN Connection Detected");
    else if (flags & common::kConnectionModem)
        text += QStringLiteral("\r\nModem Connection Detected");
    return text;
}

std::optional<QString> storeLocalConnection(const LocalConnectionEntry& entry, state::ShellOptions& options,
                                            platform::SettingsStore& settings) {
    const QString lanIp = entry.lanIp.trimmed();
    if (!isStrictIpv4(lanIp))
        return QStringLiteral("The LAN IP Address is not a valid address.");
    const double port = common::val(QStringView(entry.port));
    // The range test comes first, so the cast to int cannot overflow, and its negated form also
    // refuses a NaN. 8080.5 fails because its whole part is 8080.
    if (!(port >= 1 && port <= 65535) || port != static_cast<int>(port))
        return QStringLiteral("The Port must be a number from 1 to 65535.");
    const QString internetIp = entry.internetIp.trimmed();
    // An edited but empty address passes and is stored as empty.
    if (entry.internetIpEdited && !internetIp.isEmpty() && !isStrictIpv4(internetIp))
        return QStringLiteral("The Internet IP is not a valid address.");

    options.LocalIP = lanIp;
    options.LocalServerPort = port;
    storeLocalAddress(settings, lanIp, entry.port.trimmed());
    if (entry.internetIpEdited) {
        options.InternetIP = internetIp;
        storeInternetIp(settings, internetIp);
    }
    options.CheckIP = entry.checkIp;
    storeCheckIp(settings, entry.checkIp);
    return std::nullopt;
}

}  // namespace spectrograph::network
