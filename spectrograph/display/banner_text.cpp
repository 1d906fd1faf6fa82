/*
 * Turns banner text between its forms: tokens into printed text, the list file into two lists and
 * back, and Unicode into bytes for a frame. The functions share no state and work only on their
 * arguments, so the caller does all file and network work.
 */
#include "spectrograph/display/banner_text.h"

#include "common/date_value.h"
#include "common/text_1252.h"

namespace spectrograph::display {

QString expandBannerText(const QString& text, const BannerValues& values) {
    QString out = text;
    QString pattern = kDefaultDatePattern;
    const QLatin1String token("<DATEFORMAT");
    const qsizetype at = out.indexOf(token);
    if (at >= 0) {
        const qsizetype close = out.indexOf(u'>', at + token.size());
        // With "<DATEFORMATYYYY>" at 0 the token is 11 long and close is 15, so the pattern is the
        // 4 characters "YYYY" and 16 are removed.
        if (close > at + token.size()) {
            pattern = out.mid(at + token.size(), close - at - token.size());
            out.remove(at, close - at + 1);
        }
    }
    // Each replacement scans the whole text again, so a "<DATE>" inside the location is expanded
    // too, while an "<ANT>" inside the notes stays as it is.
    out.replace(QLatin1String("<ANT>"), values.antennaType);
    out.replace(QLatin1String("<POL1>"), values.polarization0);
    out.replace(QLatin1String("<POL2>"), values.polarization1);
    out.replace(QLatin1String("<LOC>"), values.location);
    if (out.contains(QLatin1String("<DATE>")))
        out.replace(QLatin1String("<DATE>"), common::formatDate(values.runStartTime, pattern));
    out.replace(QLatin1String("<NOTES>"), values.notes);
    out.replace(QLatin1String("<JIS>"), values.jis);
    return out;
}

BannerLists parseBannerFile(const QByteArray& bytes) {
    BannerLists lists;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Measured after the CR is gone, so a bare "B0 " counts as 3 and adds no empty entry.
        if (line.size() <= 3)
            continue;
        if (line.startsWith("B0 "))
            lists[0] << common::fromWindows1252(line.mid(3));
        else if (line.startsWith("B1 "))
            lists[1] << common::fromWindows1252(line.mid(3));
    }
    return lists;
}

QByteArray bannerFileBytes(const BannerLists& lists) {
    QByteArray out;
    for (int which : {0, 1}) {
        for (const QString& entry : lists[static_cast<size_t>(which)]) {
            if (entry.isEmpty())
                continue;
            out += which == 0 ? "B0 " : "B1 ";
            out += common::toWindows1252(entry);
            out += "\r\n";
        }
    }
    return out;
}

QByteArray bannerBytes(const QString& text) {
    QByteArray bytes = common::toWindows1252(text);
    for (char& c : bytes) {
        if (static_cast<unsigned char>(c) >= 0xFE)
            c = '?';
    }
    return bytes;
}

}  // namespace spectrograph::display
