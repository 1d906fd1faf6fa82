#pragma once
// The Sun's apparent geocentric place of date (true equator and equinox): the Earth's
// heliocentric place and annual aberration from ERFA, rotated by precession-nutation. ERFA's
// series are costly next to the rest of a moment's chain, so they are evaluated every few days
// and the place of any moment between is interpolated (good to about a thousandth of a degree).

namespace dorvane::engine {

struct SunOfDate {
    double raHours = 0.0;  // 0 to 24
    double decDegrees = 0.0;
    double distanceAu = 0.0;
};

// days1900: days since 1900-01-01 12h UT.
SunOfDate apparentSunOfDate(double days1900);

}  // namespace dorvane::engine
