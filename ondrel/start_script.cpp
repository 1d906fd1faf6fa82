/*
 * Builds the shell script as text and, in a separate step, writes it to the given folder. Numbers
 * are formatted anew on the way in, and a failure to create the folder or write the file comes
 * back as a Result with its reason.
 */
#include "ondrel/start_script.h"

#include <QDir>
#include <QFile>

#include "common/number_text.h"
#include "platform/files/atomic_file.h"

namespace ondrel {

QString startScriptText(double sampleRateHz, const QString& gainDbText, double frequencyHz) {
    // Only number texts enter the command line.
    const QString gain = gainDbText.trimmed().isEmpty()
                             ? QString()
                             : QStringLiteral(" -g") + common::plainText(common::val(gainDbText));
    return QStringLiteral("#!/bin/sh\n") + QStringLiteral("rtl_tcp -s") + common::plainText(sampleRateHz) +
           gain + QStringLiteral(" -f") + common::plainText(frequencyHz) + QStringLiteral("\n") +
           QStringLiteral("printf 'Press Enter to continue . . . '\nread -r _\n");
}

common::Result<QString> writeStartScript(const QString& folder, const QString& text) {
    using R = common::Result<QString>;
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return R::failure(QStringLiteral("Cannot create folder ") + folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(kStartScriptName));
    const common::Status written = platform::writeFileAtomically(path, text.toLatin1(), mode_t{0700});
    if (!written.ok())
        return R::failure(written.errorText());
    return path;
}

}  // namespace ondrel
