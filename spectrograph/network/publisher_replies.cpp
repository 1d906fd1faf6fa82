/*
 * Turns texts from the publisher into values and holds no state between calls. classifyReply tells
 * what a reply is about. parseLocatedServers cuts the locator's list into records, has readRecord
 * check and fill one LocatedServer per record, and sorts the outcome into servers with their rows,
 * or faults. expandPublishCaption works the other way and prepares the text this server publishes.
 */
#include "spectrograph/network/publisher_replies.h"

#include "common/number_text.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

PublisherReply classifyReply(const QString& text) {
    static const std::pair<const char*, PublisherReply> kWords[] = {
        {"iGETSERVERLIST", PublisherReply::ServerList}, {"iGETINTERNETIP", PublisherReply::InternetIp},
        {"iPUBLISH", PublisherReply::Publish},          {"iREFRESH", PublisherReply::Refresh},
        {"iUNPUBLISH", PublisherReply::Unpublish},      {"iWEBPAGE", PublisherReply::WebPage}};
    // Table order decides, not the place in the text: a reply holding both iPUBLISH and
    // iGETINTERNETIP is InternetIp. iUNPUBLISH is not taken for iPUBLISH, since an N stands before
    // its PUBLISH.
    for (const auto& [word, kind] : kWords) {
        if (text.contains(QLatin1String(word)))
            return kind;
    }
    return PublisherReply::None;
}

bool isStrictIpv4(const QString& address) {
    const QStringList parts = address.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        if (part.toInt() > 255 || (part.size() > 1 && part.front() == QLatin1Char('0')))
            return false;
    }
    return true;
}

namespace {

const QString kBreak = QStringLiteral("<br>");

// The record's fields as listed, or the reason it cannot be.
QString readRecord(const QString& record, LocatedServer& out) {
    const QStringList fields = record.split(QLatin1Char('|'));
    // Six fields would be a latitude without its longitude. Field 0, the time, is not used.
    if (fields.size() < 5 || fields.size() == 6)
        return QStringLiteral("Record has %1 fields").arg(fields.size());
    out.address = fields.at(1).trimmed();
    if (!isStrictIpv4(out.address))
        return QStringLiteral("Bad server address \"%1\"").arg(out.address);
    const double port = common::val(QStringView(fields.at(2)));
    // Written as a negated range so that a NaN is refused too.
    if (!(port >= 1 && port <= 65535))
        return QStringLiteral("Bad server port \"%1\"").arg(fields.at(2).trimmed());
    out.port = static_cast<int>(common::roundHalfEven(port));
    out.name = fields.at(3);
    out.description = fields.size() == 5 ? fields.at(4).trimmed() : fields.at(4);
    return {};
}

}  // namespace

LocatedServers parseLocatedServers(QString source) {
    LocatedServers result;
    for (;;) {
        const qsizetype end = source.indexOf(kBreak);
        // Also ends the loop when no break is left (-1), so text after the last "<br>" is not read
        // as a record.
        if (end < 4)
            break;
        const QString record = source.left(end);
        source.remove(0, end + kBreak.size());
        LocatedServer server;
        QString fault = readRecord(record, server);
        // Tested before the duplicate check: once 101 servers are listed, even a repeated row is
        // reported as a fault.
        if (fault.isEmpty() && result.servers.size() >= kMaxLocatedServers)
            fault = QStringLiteral("More than %1 servers").arg(kMaxLocatedServers);
        if (!fault.isEmpty()) {
            result.faults << fault;
        } else {
            const QString row =
                QStringLiteral("  ") + server.name + QStringLiteral("  ") + server.description;
            // Rows and servers grow together, so a row's index also finds its server.
            if (!result.rows.contains(row)) {
                result.rows << row;
                result.servers << server;
            }
        }
        if (source.size() <= 6)
            break;
    }
    return result;
}

QString expandPublishCaption(QString caption, const state::ShellOptions& o, bool dual) {
    // An empty option still leaves one blank. "<PI><LOC>" with " Ann " and "Hill" becomes "Ann
    // Hill ".
    const auto word = [](const QString& text) { return text.trimmed() + QLatin1Char(' '); };
    caption.replace(QStringLiteral("<PI>"), word(o.Observer));
    caption.replace(QStringLiteral("<ANT>"), word(o.sAntennaType));
    caption.replace(QStringLiteral("<LOC>"), word(o.LocationName));
    caption.replace(QStringLiteral("<POL1>"), word(o.sAntennaPolarization0));
    caption.replace(QStringLiteral("<POL2>"), dual ? word(o.sAntennaPolarization1) : QString());
    caption.remove(QStringLiteral("Your Text Here"));
    caption.remove(QStringLiteral("Minimum caption allowed."));
    return caption;
}

}  // namespace spectrograph::network
