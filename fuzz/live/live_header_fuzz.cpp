// The live header reader and the start time read from a live file's name.

#include "spectrograph/datafiles/live_files.h"
#include "spectrograph/datafiles/recovery.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto header = spectrograph::datafiles::parseLiveHeader(bytes);
    if (header.ok() && header->notes.size() != header->header.NotesLength)
        __builtin_trap();
    (void)spectrograph::datafiles::startTimeFromLiveName(QString::fromLatin1(bytes.left(64)));
    return 0;
}
