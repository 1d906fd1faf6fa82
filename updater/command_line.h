#pragma once
// The updater's command line: commands introduced by "|", a letter, a blank and a parameter.
// "U" names the file to fetch (the last one wins); "L" announces a length, shown only.

#include <QString>

#include <cstdint>
#include <optional>

#include "common/result.h"

namespace updater {

// Takes the next command off text; command and parameter are empty when there is none.
void ParseCmd(QString& text, QString& command, QString& parameter);

struct UpdaterCommands {
    QString url;
    std::optional<std::int32_t> length;
};
UpdaterCommands ProcessCmd(const QString& commandLine);

// " Length " and the length with a leading blank when it is not negative.
QString lengthText(std::int32_t length);

// The name under which a download is stored: the last part of the URL after "/" or "\",
// percent-decoded, of letters, digits, ".", "_" and "-" only; not empty, "." or "..".
common::Result<QString> updateFileName(const QString& url);

}  // namespace updater
