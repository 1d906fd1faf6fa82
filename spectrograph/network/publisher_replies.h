#pragma once
// The publisher's reply texts and the locator's list of published servers: bytes in, values out.

#include <QList>
#include <QString>
#include <QStringList>

namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// Which reply a text is: the first word found decides, in this order.
enum class PublisherReply { ServerList, InternetIp, Publish, Refresh, Unpublish, WebPage, None };
PublisherReply classifyReply(const QString& text);

// Exactly four decimal parts 0..255, nothing else (blanks around the whole are trimmed).
bool isStrictIpv4(const QString& address);

// The rows and the located-server table the locator's list gives.
struct LocatedServer {
    QString name;
    QString address;
    int port = 0;
    QString description;
};
struct LocatedServers {
    QList<LocatedServer> servers;  // in the order of rows
    QStringList rows;              // as List1 shows them
    QStringList faults;            // one text per record that could not be listed
};

inline constexpr int kMaxLocatedServers = 101;

// Records end with "<br>", fields are separated by "|": time, address, port, name, description
// and optionally latitude and longitude. Records with a bad address or a port outside 1..65535
// are reported like unreadable ones; a row that reads like an earlier one is not listed again.
LocatedServers parseLocatedServers(QString source);

// The published description: the identity tokens of caption filled in ("<POL2>" only for
// two-receiver data).
QString expandPublishCaption(QString caption, const state::ShellOptions& options, bool dual);

}  // namespace spectrograph::network
