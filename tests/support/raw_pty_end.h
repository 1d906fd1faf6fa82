#pragma once
// The far end of a pty as a simulated device holds it: raw, non-blocking, written in full.

#include <QByteArray>
#include <QString>

namespace testsupport {

// Opens the device raw and non-blocking; -1 when it cannot be opened.
int openRawPtyEnd(const QString& device);
// Writes all bytes, waiting while the terminal is full; stops on an error, or drops the rest
// when the far end has not read for ten seconds.
void writeAllTo(int fd, const QByteArray& bytes);

}  // namespace testsupport
