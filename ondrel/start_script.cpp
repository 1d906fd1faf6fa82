#include "ondrel/start_script.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "common/number_text.h"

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
    if (!QDir().mkpath(folder))
        return R::failure(QStringLiteral("Cannot create folder ") + folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(kStartScriptName));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return R::failure(file.errorString());
    file.write(text.toLatin1());
    if (!file.commit())
        return R::failure(file.errorString());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

}  // namespace ondrel
