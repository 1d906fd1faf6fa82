/*
 * Checks dotted addresses part by part and folds a list of network links into one set of flags.
 */
#include "common/internet.h"

#include "common/number_text.h"

namespace common {

namespace {

bool partPasses(const QString& part) {
    const double value = val(part);
    if (value < 0.0 || value > 255.0) {
        return false;
    }
    // A part without a number also reads as 0, so only the exact text "0" may have that value; "x"
    // and "00" fail.
    return value != 0.0 || part == QStringLiteral("0");
}

}  // namespace

bool IsValidIpAddress(const QString& address) {
    QString rest = address.trimmed();
    if (rest.size() <= 6) {
        return false;
    }
    QString parts[4];
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        // Covers both a missing dot (-1) and an empty part (0), as in "1..2.3".
        if (dot <= 0) {
            return false;
        }
        parts[i] = rest.left(dot);
        rest = rest.mid(dot + 1);
    }
    if (rest.isEmpty()) {
        return false;
    }
    parts[3] = rest;
    for (const QString& part : parts) {
        if (!partPasses(part)) {
            return false;
        }
    }
    return true;
}

int connectionFlags(const QList<NetworkLink>& links) {
    int flags = 0;
    for (const NetworkLink& link : links) {
        if (link.up) {
            // Flags are combined by OR, so several links of one kind count once; a modem and a LAN
            // link give 3.
            flags |= link.kind == LinkKind::Modem ? kConnectionModem : kConnectionLan;
        }
    }
    return flags;
}

}  // namespace common
