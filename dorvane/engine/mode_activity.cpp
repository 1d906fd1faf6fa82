/*
 * Works out, for each minute of a day and each mode, whether Jupiter's central meridian and Io
 * phase lie in that mode's box, and writes the result as a flag. The boxes are first turned into
 * per-degree tables, so the minute loop does lookups instead of range tests. A second pass, run
 * only for a report in progress with a minimum duration, clears runs that are too short; it needs
 * the finished flags of the first.
 */
#include "dorvane/engine/mode_activity.h"

#include <algorithm>

namespace dorvane::engine {

namespace {

bool ioHolds(const ModeBox& box, double io) {
    return !(io < box.ioStart - kIoHalfStep || io > box.ioEnd + kIoHalfStep);
}

// A box whose end is below its start wraps through 360: with 300 to 40, the first test covers 300
// to 360 and the second 0 to 40, each widened by the half step.
bool cmlHolds(const ModeBox& box, double cml) {
    const double end = box.cmlEnd >= box.cmlStart ? box.cmlEnd : 360.0;
    bool active = cml >= box.cmlStart - kCmlHalfStep && cml <= end + kCmlHalfStep;
    if (box.cmlEnd < box.cmlStart && cml <= box.cmlEnd + kCmlHalfStep)
        active = true;
    return active;
}

bool holds(const ModeBox& box, double cml, double io) {
    return ioHolds(box, io) && cmlHolds(box, cml);
}

}  // namespace

bool modeBoxHolds(const ModeBox& box, int cml, int io) {
    // The tables hold [0, 360); 0 is also 360 for a box that ends there.
    if (holds(box, cml, io))
        return true;
    const double cmlOther = cml == 0 ? 360.0 : cml;
    const double ioOther = io == 0 ? 360.0 : io;
    return (cml == 0 || io == 0) && holds(box, cmlOther, ioOther);
}

ModeBoxLookup::ModeBoxLookup(const ModeBox& box) : m_box(box) {
    // Slot 360 holds the answer for a zero read as 360, hence 361 passes.
    for (int degree = 0; degree <= 360; ++degree) {
        const auto i = static_cast<std::size_t>(degree);
        m_cml[i] = cmlHolds(box, degree);
        m_io[i] = ioHolds(box, degree);
    }
}

bool ModeBoxLookup::holds(int cml, int io) const {
    // Values outside the tables take the direct test, so the indexing below stays in range.
    if (cml < 0 || cml >= 360 || io < 0 || io >= 360)
        return modeBoxHolds(m_box, cml, io);
    const auto c = static_cast<std::size_t>(cml);
    const auto p = static_cast<std::size_t>(io);
    if (m_cml[c] && m_io[p])
        return true;
    if (cml != 0 && io != 0)
        return false;
    // Zeros are replaced together, as in modeBoxHolds, to keep both answers equal.
    return m_cml[cml == 0 ? 360 : c] && m_io[io == 0 ? 360 : p];
}

std::array<ModeBoxLookup, kMaxModes> modeBoxLookups(const ModeTable& modes, int count) {
    std::array<ModeBoxLookup, kMaxModes> boxes;
    for (std::size_t mode = 0; mode < boxes.size() && static_cast<int>(mode) < count; ++mode) {
        boxes[mode] = ModeBoxLookup(modes.ModeBounds[mode]);
    }
    return boxes;
}

void ComputeReportEvents(const DayTables& day, const ModeTable& modes, const ReportLimits& limits,
                         ModeMinuteFlags& flags) {
    const int count = std::clamp(modes.ModeCount, 0, kMaxModes);
    const std::array<ModeBoxLookup, kMaxModes> boxes = modeBoxLookups(modes, count);
    for (int i = 1; i <= kMinutesPerDay; ++i) {
        const auto m = static_cast<std::size_t>(i);
        const bool excluded = day.DayJupAlt[m] < limits.jupAltMin || day.DaySunAlt[m] > limits.sunAltMax ||
                              day.DayJupHA[m] < limits.minHourAngle || day.DayJupHA[m] > limits.maxHourAngle;
        for (int mode = 1; mode <= count; ++mode) {
            const ModeBoxLookup& box = boxes[static_cast<std::size_t>(mode - 1)];
            std::int16_t flag = box.holds(day.DayCML[m], day.DayIo[m]) ? 1 : 0;
            // -1 marks a box that holds while the limits exclude the minute; the duration pass
            // sees it as a break in a run.
            if (flag == 1 && excluded)
                flag = -1;
            flags.at(mode, i) = flag;
        }
    }

    // The negated comparison also returns for a NaN duration.
    if (!limits.reportInProgress || !(limits.minDurationMinutes > 0.0f))
        return;
    for (int mode = 1; mode <= count; ++mode) {
        int i = 0;
        while (i < kMinutesPerDay) {
            ++i;
            if (flags.at(mode, i) != 1)
                continue;
            int j = i;
            while (flags.at(mode, j) == 1 && j < kMinutesPerDay)
                ++j;
            // j is the first minute after the run; a run reaching the day's end stops at 1440,
            // so that last minute is neither counted nor cleared.
            if (static_cast<float>(j - i) < limits.minDurationMinutes)
                for (int k = i; k < j; ++k)
                    flags.at(mode, k) = 0;
            // Minute j already failed the test or ends the day, so the next step may pass it.
            i = j;
        }
    }
}

}  // namespace dorvane::engine
