#pragma once
// Texts of the publisher: locator addresses, the IP-echo reply and the
// locator's server list.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace velisto {

inline constexpr qsizetype kMaxReplyBytes = 1 << 20;

// "Velisto 01.00.014" style version text: two-digit major and minor, three-digit revision.
QString versionText(int major, int minor, int revision);

// The address in an IP-echo reply: the text after "Current IP Address:" and one more character,
// without "</body></html>"; without the marker, the whole reply trimmed.
QString extractEchoAddress(const QString& reply);

// The port as decimal text without blanks when it is a number, else the text as given.
QString portText(const QVariant& port);

// Locator addresses; every value is percent-encoded (8-bit text).
struct LocatorParams {
    QString url;
    QString port;
    QString name;
    QString description;
    QString callingIp;
};
QByteArray loginUrl(const LocatorParams& p);
QByteArray refreshUrl(const LocatorParams& p);
QByteArray logoutUrl(const LocatorParams& p);

// One record of the locator's list: fields separated by "|", each record ended by "<br>".
struct ServerRecord {
    QString time;
    QString ip;
    QString port;
    QString name;
    QString description;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

inline constexpr int kMaxServerRecords = 10000;

// Records with at least five fields; shorter ones are skipped. At most kMaxServerRecords.
QList<ServerRecord> parseServerList(const QString& list);

// True when a record's name and port fields equal name and port exactly.
bool listHasServer(const QString& list, const QString& name, const QString& port);

// The list as the worker window shows it: "<br>" as CR LF, "|" as "  |  ".
QString listForDisplay(const QString& text);

}  // namespace velisto
