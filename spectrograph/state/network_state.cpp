// Text guards for values that come from a network peer.

#include "spectrograph/state/network_state.h"

namespace spectrograph::state {

QString printableText(const QString& text, int maxChars) {
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), maxChars));
    for (const QChar c : text) {
        // Counts kept characters only, so dropped ones use up no room: with maxChars 3, "a", a
        // line feed and "bcd" give "abc".
        if (out.size() >= maxChars)
            break;
        if (c.category() == QChar::Other_Control || c == QChar(0x7F))
            continue;
        out.append(c);
    }
    return out;
}

// Different texts can give the same name, as "a/b" and "ab" both give "ab", so the result does not
// identify a peer. It is never empty.
QString safeNameComponent(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (out.size() >= 40)
            break;
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_') ||
            c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')'))
            out.append(c);
    }
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("Remote") : out;
}

}  // namespace spectrograph::state
