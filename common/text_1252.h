#pragma once
// Windows-1252 text: files and protocol text stay 8-bit bytes; convert only for display.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace common {

QString fromWindows1252(const QByteArray& bytes);
// Characters without a Windows-1252 code become "?".
QByteArray toWindows1252(QStringView text);

// Lines of a text file: split at CR LF, a lone LF or a lone CR; a final line end adds no empty line.
QList<QByteArray> splitLines(const QByteArray& bytes);
// Joins lines, each ended by CR LF.
QByteArray joinLinesCrLf(const QList<QByteArray>& lines);

}  // namespace common
