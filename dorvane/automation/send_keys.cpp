/*
 * Turns a send-keys string into a flat list of key strokes in one pass from left to right.
 * Modifier signs are collected until a key uses them up or a parenthesis hands them to its group,
 * and braced text is looked up as a key name or taken as a single character. A mistake ends the
 * pass with a failure, so the caller gets the whole list or none of it.
 */
#include "dorvane/automation/send_keys.h"

#include "dorvane/automation/script_services.h"

#include <QSet>

namespace dorvane::automation {

namespace {

constexpr int kMaxRepeat = 1000;

// Built once, on first use. The names are in capitals, so a lookup needs the upper-cased name.
const QSet<QString>& specialNames() {
    static const QSet<QString> names = [] {
        QSet<QString> s{QStringLiteral("ENTER"),   QStringLiteral("TAB"),        QStringLiteral("ESC"),
                        QStringLiteral("ESCAPE"),  QStringLiteral("BACKSPACE"),  QStringLiteral("BS"),
                        QStringLiteral("BKSP"),    QStringLiteral("DELETE"),     QStringLiteral("DEL"),
                        QStringLiteral("INSERT"),  QStringLiteral("INS"),        QStringLiteral("UP"),
                        QStringLiteral("DOWN"),    QStringLiteral("LEFT"),       QStringLiteral("RIGHT"),
                        QStringLiteral("HOME"),    QStringLiteral("END"),        QStringLiteral("PGUP"),
                        QStringLiteral("PGDN"),    QStringLiteral("BREAK"),      QStringLiteral("CAPSLOCK"),
                        QStringLiteral("NUMLOCK"), QStringLiteral("SCROLLLOCK"), QStringLiteral("PRTSC"),
                        QStringLiteral("HELP")};
        for (int i = 1; i <= 16; ++i)
            s.insert(QStringLiteral("F%1").arg(i));
        return s;
    }();
    return names;
}

common::Result<QVector<KeyStroke>> invalid(const QString& why) {
    return common::Result<QVector<KeyStroke>>::failure(QStringLiteral("Invalid key text: ") + why,
                                                       failure::kInvalidCall);
}

int modifierOf(QChar c) {
    if (c == QLatin1Char('+'))
        return KeyStroke::Shift;
    if (c == QLatin1Char('^'))
        return KeyStroke::Control;
    if (c == QLatin1Char('%'))
        return KeyStroke::Alt;
    // Zero means no modifier, so the parser can test and keep the result in one condition.
    return 0;
}

}  // namespace

common::Result<QVector<KeyStroke>> parseSendKeys(const QString& keys) {
    QVector<KeyStroke> out;
    int pending = 0;    // modifiers for the next key or group
    int groupMods = 0;  // modifiers held through the open group
    bool inGroup = false;
    // Joins the one-shot and the group modifiers, then clears only the one-shot ones: in "^(a%b)"
    // a gets Ctrl and b gets Ctrl with Alt. Repeats of one key share its modifiers; a repeat of 0
    // adds no stroke but still uses up the pending ones.
    const auto emitKey = [&](KeyStroke k, int repeat = 1) {
        k.modifiers = pending | groupMods;
        for (int i = 0; i < repeat; ++i)
            out.append(k);
        pending = 0;
    };
    // Code points keep a character beyond 16 bits as one key; UTF-16 would split it in two.
    const QList<uint> codes = keys.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        // A larger code point becomes the null QChar, which is no modifier, instead of being cut
        // down to 16 bits and perhaps matching a sign.
        const QChar qc = c < 0x10000 ? QChar(static_cast<char16_t>(c)) : QChar();
        if (const int mod = modifierOf(qc)) {
            pending |= mod;
            continue;
        }
        if (c == U'(') {
            if (inGroup)
                return invalid(QStringLiteral("nested group"));
            inGroup = true;
            groupMods = pending;
            pending = 0;
            continue;
        }
        if (c == U')') {
            if (!inGroup)
                return invalid(QStringLiteral("unmatched )"));
            inGroup = false;
            groupMods = 0;
            continue;
        }
        if (c == U'}')
            return invalid(QStringLiteral("unmatched }"));
        if (c == U'~') {
            emitKey({0, QStringLiteral("ENTER"), 0});
            continue;
        }
        if (c != U'{') {
            emitKey({c, QString(), 0});
            continue;
        }
        // A braced key: "{}}" and "{{}" name the braces themselves.
        qsizetype close = -1;
        // The search skips the first character inside the brace, so "{}}" yields "}". A bare "{}"
        // finds no end and fails.
        for (qsizetype j = i + 2; j < codes.size(); ++j)
            if (codes[j] == U'}') {
                close = j;
                break;
            }
        if (close < 0)
            return invalid(QStringLiteral("unmatched {"));
        const QString inner =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData() + i + 1), close - i - 1);
        // The loop's own increment then steps past the closing brace.
        i = close;
        QString name = inner;
        int repeat = 1;
        const qsizetype space = inner.lastIndexOf(QLatin1Char(' '));
        // A blank at index 0 is the key itself, as in "{ }". "{LEFT 3}" splits into LEFT and 3.
        if (space > 0) {
            bool ok = false;
            repeat = inner.mid(space + 1).toInt(&ok);
            if (!ok || repeat < 0 || repeat > kMaxRepeat)
                return invalid(QStringLiteral("repeat count"));
            name = inner.left(space);
        }
        // Only names are matched in capitals; a single character is emitted from name, so "{a}"
        // stays a small a.
        const QString upper = name.toUpper();
        if (name.size() == 1 && !upper.at(0).isLetterOrNumber())
            emitKey({name.at(0).unicode(), QString(), 0}, repeat);
        else if (upper == QLatin1String("~"))
            emitKey({U'~', QString(), 0}, repeat);
        else if (specialNames().contains(upper))
            emitKey({0, upper, 0}, repeat);
        else if (name.size() == 1)
            emitKey({name.at(0).unicode(), QString(), 0}, repeat);
        else
            return invalid(QStringLiteral("unknown key {") + name + QLatin1Char('}'));
    }
    // A group left open shows only once the text has ended.
    if (inGroup)
        return invalid(QStringLiteral("unmatched ("));
    return out;
}

}  // namespace dorvane::automation
