/*
 * Turns one table of column borders into both a zone for a pointer position and the columns to
 * draw. Each column ends where the next begins, so a border moved in the table moves the click
 * area and the picture together.
 */
#include "dorvane/planner/time_zone_bar.h"

#include <array>

namespace dorvane::planner {

namespace {

// Left borders of the columns for zones -10 to 11; the 11 column's clicks reach to 593.
constexpr std::array<int, 22> kZoneLeft = {17,  43,  69,  93,  118, 143, 168, 192, 218, 248, 268,
                                           293, 318, 341, 369, 393, 418, 443, 468, 493, 518, 543};
constexpr int kLastClickable = 593;
// Where the picture's +-12 column begins.
constexpr int kTwelveLeft = 569;

}  // namespace

int zoneForPointerX(float x) {
    if (x < static_cast<float>(kZoneLeft.front()) || x > static_cast<float>(kLastClickable))
        return -11;
    int zone = -10;
    // Stops at the first border right of x. For x = 281 the border 268 (i = 10) is passed and 293
    // is not, so the zone is 0.
    for (std::size_t i = 1; i < kZoneLeft.size(); ++i) {
        if (x < static_cast<float>(kZoneLeft[i]))
            break;
        zone = -10 + static_cast<int>(i);
    }
    return zone;
}

std::vector<ZoneBarColumn> zoneBarColumns() {
    // The remainder wraps midnight: zone 12 gives 48 % 24 = 0, zone -11 gives 1.
    const auto noon = [](int zone) { return QString::number((12 + zone + 24) % 24); };
    std::vector<ZoneBarColumn> columns;
    columns.push_back({0, kZoneLeft.front(), QStringLiteral("-11"), noon(-11)});
    for (std::size_t i = 0; i < kZoneLeft.size(); ++i) {
        const int zone = -10 + static_cast<int>(i);
        const int right = i + 1 < kZoneLeft.size() ? kZoneLeft[i + 1] : kTwelveLeft;
        columns.push_back({kZoneLeft[i], right,
                           zone > 0 ? QStringLiteral("+%1").arg(zone) : QString::number(zone), noon(zone)});
    }
    columns.push_back({kTwelveLeft, kZoneMapWidth, QStringLiteral("\u00b112"), noon(12)});
    return columns;
}

}  // namespace dorvane::planner
