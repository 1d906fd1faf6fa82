#pragma once
// The Earth-declination chart: DE, the declination of the Earth seen from Jupiter, over a range
// of whole years, sampled every day for one year and every 10 days for more. Computed with the
// engine's own procedures on a private moment: the planner's time is not touched.

#include "common/result.h"

#include <QString>

#include <vector>

namespace dorvane::skyviews {

// Years the chart takes: the range of the planner's ephemeris.
inline constexpr int kDeFirstYear = 1900;
inline constexpr int kDeLastYear = 2100;

struct DeRange {
    int firstYear = 0;
    int lastYear = 0;
    bool swapped = false;  // the boxes held the later year first
    int stepDays = 10;     // 1 for a single year
    double startDate = 0;  // January 1 of the first year, 0h
    double endDate = 0;    // December 31 of the last year, 0h
    int days() const { return static_cast<int>(endDate - startDate); }
};

inline constexpr int kStartYearError = 1;  // shown under "Start Year Error"
inline constexpr int kEndYearError = 2;    // shown under "End Year Error"
// The range from the two year boxes; the error's code names the box whose text is no valid year.
common::Result<DeRange> deRangeFrom(const QString& firstYearText, const QString& lastYearText);

struct DePoint {
    double day = 0.0;  // days after the start date
    float earthDec = 0.0f;
    int newYear = 0;  // the year that begins at this point, else 0
};

class EarthDeclinationSeries {
public:
    explicit EarthDeclinationSeries(const DeRange& range) : m_range(range) {}
    bool done() const { return m_done; }
    // Computes up to count further points.
    void computeNext(int count);
    const std::vector<DePoint>& points() const { return m_points; }
    const DeRange& range() const { return m_range; }

private:
    DeRange m_range;
    std::vector<DePoint> m_points;
    int m_previousYear = 0;
    bool m_done = false;
};

}  // namespace dorvane::skyviews
