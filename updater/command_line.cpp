/*
 * Splits the updater's argument text into commands at the bars and derives a storable file name
 * from a URL. ProcessCmd() calls ParseCmd() on one text that shrinks from the front, until no bar
 * is left or a command comes out empty. updateFileName() works apart from them and reports a
 * refusal as a failed result.
 */
#include "updater/command_line.h"

#include <QRegularExpression>
#include <QUrl>

#include "common/file_routines.h"
#include "common/number_text.h"

namespace updater {

void ParseCmd(QString& text, QString& command, QString& parameter) {
    command.clear();
    parameter.clear();
    const qsizetype first = text.indexOf(QLatin1Char('|'));
    if (first < 0) {
        text.clear();
        return;
    }
    text = text.mid(first + 1);
    if (text.isEmpty())
        return;
    const qsizetype next = text.indexOf(QLatin1Char('|'));
    command = next < 0 ? text : text.left(next);
    // A bar at the very end only closes the command; clearing the text keeps it from opening an
    // empty one.
    if (next >= 0 && next == text.size() - 1)
        text.clear();
    else
        text = text.mid(1);
    command = command.trimmed();
    const qsizetype blank = command.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        parameter = command.mid(blank + 1).trimmed();
        command = command.left(blank);
    }
}

UpdaterCommands ProcessCmd(const QString& commandLine) {
    UpdaterCommands out;
    QString text = commandLine.trimmed();
    if (text.isEmpty())
        return out;
    while (true) {
        QString command;
        QString parameter;
        ParseCmd(text, command, parameter);
        if (command.isEmpty())
            break;
        if (command == QLatin1String("U")) {
            out.url = parameter;
        } else if (command == QLatin1String("L")) {
            const auto length = common::toInt32(common::val(parameter));
            // A number outside the 32-bit range counts as 0, so the length is set whenever "L" was
            // given.
            out.length = length.ok() ? *length : 0;
        }
        if (!text.contains(QLatin1Char('|')))
            break;
    }
    return out;
}

QString lengthText(std::int32_t length) {
    return QStringLiteral(" Length ") + common::strText(length);
}

common::Result<QString> updateFileName(const QString& url) {
    using R = common::Result<QString>;
    QString path = url.trimmed();
    // Cut before the path is split, so that a slash in the query cannot supply the name:
    // "setup.exe?x=a/b" gives "setup.exe".
    if (const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]"))); cut >= 0)
        path.truncate(cut);
    // Decoded after the split: an encoded slash stays inside the name, where the character check
    // below refuses it.
    const QString name = QUrl::fromPercentEncoding(common::StripPath(path).toLatin1());
    if (name.isEmpty())
        return R::failure(QStringLiteral("The address names no file."));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return R::failure(QStringLiteral("The address names no file."));
    for (QChar c : name) {
        const bool allowed = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                             (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                             (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                             c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!allowed)
            return R::failure(QStringLiteral("The file name \"%1\" is not allowed.").arg(name));
    }
    return name;
}

}  // namespace updater
