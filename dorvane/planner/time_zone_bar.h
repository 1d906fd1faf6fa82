#pragma once
// The time-zone picker's map: 600 x 351 pixels with a bar of zone columns along its bottom edge.
// A pointer column maps to a whole-hour zone by a fixed table of borders.

#include <QString>

#include <vector>

namespace dorvane::planner {

inline constexpr int kZoneMapWidth = 600;
inline constexpr int kZoneMapHeight = 351;
// Pointer positions at or below this row are over the zone bar.
inline constexpr int kZoneBarTop = 310;
// PickedTimeZone when nothing was picked.
inline constexpr int kNoZonePicked = 99;

// getTZ: the zone (-11 to 11) for a pointer column in map pixels.
int zoneForPointerX(float x);

// One column of the bar as drawn: pixels left <= x < right, its zone text and the zone's local
// hour when it is 12:00 at Greenwich.
struct ZoneBarColumn {
    int left = 0;
    int right = 0;
    QString zoneText;
    QString noonText;
};

// The narrow -11 column at the left edge, -10 to 11, then the +-12 column to the right edge.
std::vector<ZoneBarColumn> zoneBarColumns();

}  // namespace dorvane::planner
