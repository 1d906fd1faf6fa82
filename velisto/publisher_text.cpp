/*
 * Builds the request addresses for the locator and reads the texts that come back. The functions
 * keep no state. Port texts pass through portText both when sent and when looked up in a list, so
 * the two forms can be compared.
 */
#include "velisto/publisher_text.h"

#include "common/text_1252.h"

namespace velisto {

namespace {

const QString kEchoMarker = QStringLiteral("Current IP Address:");
const QString kEchoTail = QStringLiteral("</body></html>");
const QString kRecordEnd = QStringLiteral("<br>");

// Values go out as 8-bit Windows-1252 text, percent-encoded.
QByteArray encoded(const QString& value) {
    // Encoding keeps a value from breaking the query: "A&B" becomes "A%26B", and an accented
    // letter goes out as one byte, as in "%E9" for é.
    return common::toWindows1252(value).toPercentEncoding();
}

QByteArray base(const LocatorParams& p) {
    return p.url.trimmed().toLatin1();
}

std::optional<double> number(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

QString versionText(int major, int minor, int revision) {
    return QStringLiteral("%1.%2.%3")
        .arg(major, 2, 10, QLatin1Char('0'))
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 3, 10, QLatin1Char('0'));
}

QString extractEchoAddress(const QString& reply) {
    const QString body = reply.trimmed();
    const int at = body.indexOf(kEchoMarker);
    if (at < 0)
        return body;
    QString rest = body.mid(at + kEchoMarker.size() + 1);
    rest.remove(kEchoTail);
    return rest.trimmed();
}

QString portText(const QVariant& port) {
    const QString text = port.toString().trimmed();
    // "8080.0" gives "8080" and "80.5" rounds to "81". Numbers outside the 32-bit range, and texts
    // such as "nan", fail the comparison and stay as given.
    if (const auto v = number(text); v && *v >= -2147483648.0 && *v <= 2147483647.0)
        return QString::number(qRound64(*v));
    return text;
}

QByteArray loginUrl(const LocatorParams& p) {
    return base(p) + "?action=login&port=" + encoded(p.port) + "&name=" + encoded(p.name) +
           "&desc=" + encoded(p.description) + "&calling_ip=" + encoded(p.callingIp);
}

QByteArray refreshUrl(const LocatorParams& p) {
    return base(p) + "?action=refresh&port=" + encoded(p.port) + "&calling_ip=" + encoded(p.callingIp);
}

QByteArray logoutUrl(const LocatorParams& p) {
    return base(p) + "?action=logout&port=" + encoded(p.port) + "&name=" + encoded(p.name) +
           "&desc=&calling_ip=" + encoded(p.callingIp);
}

QList<ServerRecord> parseServerList(const QString& list) {
    QList<ServerRecord> out;
    qsizetype from = 0;
    while (out.size() < kMaxServerRecords) {
        const qsizetype end = list.indexOf(kRecordEnd, from);
        if (end < 0)
            break;
        const QStringList f = list.mid(from, end - from).split(QLatin1Char('|'));
        // Moved on before the length check; otherwise a short record would be found again forever.
        from = end + kRecordEnd.size();
        if (f.size() < 5)
            continue;
        ServerRecord r;
        r.time = f.at(0).trimmed();
        r.ip = f.at(1).trimmed();
        r.port = f.at(2).trimmed();
        // The name keeps its blanks, and listHasServer compares them too.
        r.name = f.at(3);
        r.description = f.size() == 5 ? f.at(4).trimmed() : f.at(4);
        // With six fields there is no complete position, so both coordinates stay unset.
        if (f.size() >= 7) {
            r.latitude = number(f.at(5));
            r.longitude = number(f.at(6));
        }
        out.append(r);
    }
    return out;
}

bool listHasServer(const QString& list, const QString& name, const QString& port) {
    for (const ServerRecord& r : parseServerList(list))
        if (r.name == name && r.port == port)
            return true;
    return false;
}

QString listForDisplay(const QString& text) {
    QString out = text;
    out.replace(kRecordEnd, QStringLiteral("\r\n"));
    out.replace(QLatin1Char('|'), QStringLiteral("  |  "));
    return out;
}

}  // namespace velisto
