// A planner report read for a fixed "today": every window taken lies on or after today, stops
// no earlier than it starts, none is taken twice, and at most 1001 are taken.

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/date_value.h"
#include "spectrograph/instruments/schedule_table.h"

using namespace spectrograph::instruments;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16)
        return 0;
    // The first two bytes are the offsets in minutes.
    const double startOffset = static_cast<int8_t>(data[0]);
    const double endOffset = static_cast<int8_t>(data[1]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));
    const double today = common::dateSerial(2024, 12, 2);
    const ReportSchedule read = readReportSchedule(bytes, today, startOffset, endOffset);
    if (read.table.entries.size() > static_cast<size_t>(kMaxScheduleEntries))
        std::abort();
    if (read.outcome == ReportSchedule::Outcome::Read) {
        for (const ScheduleRec& e : read.table.entries)
            if (e.StopTime < e.StartTime || e.StartTime < today - 1)
                std::abort();
        for (size_t i = 1; i < read.table.entries.size(); ++i)
            if (std::find(read.table.entries.begin(), read.table.entries.begin() + static_cast<long>(i),
                          read.table.entries[i]) != read.table.entries.begin() + static_cast<long>(i))
                std::abort();
    }
    return 0;
}
