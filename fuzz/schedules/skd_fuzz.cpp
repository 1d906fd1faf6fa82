// A schedule file: either refused, or read into at most 1001 windows whose 16-bit fields came
// from whole numbers in range.

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "spectrograph/instruments/schedule_table.h"

using namespace spectrograph::instruments;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto table = readScheduleFile(bytes);
    if (table && (table->entries.empty() || table->entries.size() > static_cast<size_t>(kMaxScheduleEntries)))
        std::abort();
    return 0;
}
