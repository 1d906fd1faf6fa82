#pragma once
// The yearly visibility chart: one row per day of a year, from local midnight to the next,
// coloured by whether Jupiter, the Sun, both or neither are above the horizon. Computed day by
// day with the engine's own procedures on a private moment: the planner's time is not touched.

#include <QColor>
#include <QImage>

#include <cstdint>
#include <vector>

namespace dorvane::skyviews {

inline constexpr int kYearlyFirstYear = 1900;
inline constexpr int kYearlyLastYear = 2100;
inline constexpr int kYearlyWidth = 225;

enum class Visibility : std::uint8_t { Unknown, JupiterOnly, Both, SunOnly, Neither };
QColor visibilityColour(Visibility v);

struct Site {
    float latitude = 0.0f;       // degrees north
    float longitudeWest = 0.0f;  // degrees west
    double timeZone = 0.0;       // hours east
};

class YearlyVisibility {
public:
    YearlyVisibility(Site site, int year);

    int year() const { return m_year; }
    int dayCount() const { return m_dayCount; }  // 365 or 366
    int daysDone() const { return static_cast<int>(m_rows.size()); }
    bool done() const { return daysDone() >= m_dayCount; }
    // Computes the next day's row: 72 samples (every 20 minutes), or 1440 with hiRes.
    void computeNextDay(bool hiRes);
    // The samples of a day row, one per step from local midnight.
    const std::vector<Visibility>& row(int day) const { return m_rows[static_cast<std::size_t>(day)]; }

    // Paints a computed row onto a chart picture of width x dayCount pixels.
    void paintRow(QImage& chart, int day) const;

private:
    Site m_site;
    int m_year;
    int m_dayCount;
    double m_base;  // date value of January 1 at 0h
    Visibility m_previous = Visibility::Unknown;
    std::vector<std::vector<Visibility>> m_rows;
};

// Grey lines every three hours (none at 0 and 24).
void paintYearlyGrid(QImage& chart);

}  // namespace dorvane::skyviews
