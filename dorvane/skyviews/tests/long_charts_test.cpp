/*
 * Checks two charts that are computed in steps, first their calculations and then their windows.
 * The yearly visibility grid grows a day at a time and the Earth declination series a batch of
 * points at a time; sampled results must equal values worked out directly from the engine. The
 * window tests reach fields and buttons by object name, start a chart with a click and call
 * finish() before they look at the result. An expected message box has to be announced to the
 * fixture before the click that raises it.
 */
#include "dorvane/skyviews/earth_declination.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/form_de.h"
#include "dorvane/skyviews/ui/form_rise_set.h"
#include "dorvane/skyviews/yearly_visibility.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dorvane::skyviews {
namespace {

using testing::ChartFixture;

// The state the chart reads, as the engine's own procedures give it for one sample.
Visibility engineVisibility(const Site& site, int year, int day, int sample, int samplesPerDay) {
    engine::PlannerState state;
    engine::AstroRoutines astro(state);
    state.observer.ObserverLat = site.latitude;
    state.observer.ObserverLong = site.longitudeWest;
    // The places of the day's start, seen at the sample's sidereal time.
    double t = engine::dateValueFrom(year, 1, 1) + day - site.timeZone / 24.0;
    // Both bodies' places are computed once, for local midnight: a zone of -5 makes t the date
    // plus 5/24 of a day. Only the sidereal time moves on with the sample, so taking new places
    // for each sample could change cells close to a rising or setting.
    const engine::SunJupiter p = engine::sunJupiterPositions(engine::julianDaysFor(t).days1900);
    // A sum of rounded steps can end a few bits away from sample / samplesPerDay, enough to flip a
    // cell whose altitude is almost zero.
    for (int k = 0; k < sample; ++k)
        t += 1.0 / samplesPerDay;
    const float lst = astro.siderealTimeAt(t).lst;
    const engine::SiteLatitude latitude(state.observer.ObserverLat);
    const double jup =
        engine::equatorialToHorizontal(latitude, lst, p.jupiter.raHours, p.jupiter.decDegrees).altitudeDeg;
    const double sun =
        engine::equatorialToHorizontal(latitude, lst, p.sun.raHours, p.sun.decDegrees).altitudeDeg;
    // The comparisons are strict, so an altitude of exactly 0 for either body falls through to
    // Neither.
    if (jup > 0 && sun < 0)
        return Visibility::JupiterOnly;
    if (jup > 0 && sun > 0)
        return Visibility::Both;
    if (jup < 0 && sun > 0)
        return Visibility::SunOnly;
    return Visibility::Neither;
}

TEST(YearlyVisibilityCells, MatchTheEnginesAltitudes) {
    const Site site{40.0f, 75.0f, -5.0};
    YearlyVisibility chart(site, 2026);
    // The flag picks the resolution of the day: false gives 72 samples, one every 20 minutes, and
    // true gives 1440, one a minute. Both kinds of row live in the same chart.
    for (int day = 0; day < 200; ++day)
        chart.computeNextDay(day >= 100);
    struct Case {
        int day, sample;
    } cases[] = {{0, 0}, {0, 30}, {45, 10}, {99, 71}, {100, 0}, {150, 700}, {199, 1439}};
    // The cases take in the first and last sample of each resolution and both sides of the change
    // at day 100. Sample 10 of a coarse day is 03:20 local time, sample 700 of a fine day 11:40.
    for (const Case& c : cases) {
        const int perDay = c.day >= 100 ? 1440 : 72;
        EXPECT_EQ(chart.row(c.day)[static_cast<std::size_t>(c.sample)],
                  engineVisibility(site, 2026, c.day, c.sample, perDay))
            << c.day << "/" << c.sample;
    }
    // Over a year every colour but the unknown one shows up at 40 N.
    std::set<Visibility> seen;
    // The 200 rows computed above are enough for all four known states to turn up; later days are
    // not computed here.
    for (int day = 0; day < 200; ++day)
        for (Visibility v : chart.row(day))
            seen.insert(v);
    EXPECT_EQ(seen.count(Visibility::Unknown), 0u);
    EXPECT_EQ(seen.size(), 4u);
}

TEST(YearlyVisibilityCells, LeapYearsHaveEveryDay) {
    EXPECT_EQ(YearlyVisibility({40, 75, -5}, 2024).dayCount(), 366);
    EXPECT_EQ(YearlyVisibility({40, 75, -5}, 2025).dayCount(), 365);
    // Century years are leap years only when divisible by 400, so 1900 has 365 days and 2000 has
    // 366.
    EXPECT_EQ(YearlyVisibility({40, 75, -5}, 1900).dayCount(), 365);
    EXPECT_EQ(YearlyVisibility({40, 75, -5}, 2000).dayCount(), 366);
}

TEST(EarthDeclinationRange, StepAndSwapRules) {
    const common::Result<DeRange> single = deRangeFrom(QStringLiteral("2025"), QStringLiteral("2025"));
    ASSERT_TRUE(single.ok());
    EXPECT_EQ(single.value().stepDays, 1);
    // days() is the distance from the first January 1 to the last December 31, one less than the
    // number of days covered.
    EXPECT_EQ(single.value().days(), 364);
    EXPECT_FALSE(single.value().swapped);

    const common::Result<DeRange> swapped = deRangeFrom(QStringLiteral("2030"), QStringLiteral("2020"));
    ASSERT_TRUE(swapped.ok());
    EXPECT_TRUE(swapped.value().swapped);
    EXPECT_EQ(swapped.value().firstYear, 2020);
    EXPECT_EQ(swapped.value().lastYear, 2030);
    EXPECT_EQ(swapped.value().stepDays, 10);
    // Eleven years with three leap days (2020, 2024, 2028) make 4018 days, so the distance is
    // 4017.
    EXPECT_EQ(swapped.value().days(), 4017);

    struct Bad {
        const char* first;
        const char* last;
        int code;
    } bad[] = {{"abc", "2020", kStartYearError},
               {"2020", "", kEndYearError},
               {"", "x", kStartYearError},
               {"2020.5", "2021", kStartYearError},
               {"2020", "3000", kEndYearError}};
    // The start year is checked first, so two bad years report the start. The text is the same for
    // both, and only the code tells which field is wrong.
    for (const Bad& b : bad) {
        const common::Result<DeRange> r =
            deRangeFrom(QString::fromLatin1(b.first), QString::fromLatin1(b.last));
        ASSERT_FALSE(r.ok()) << b.first << " " << b.last;
        EXPECT_EQ(r.error().code, b.code) << b.first << " " << b.last;
        EXPECT_EQ(r.errorText(), QStringLiteral("You must enter a valid year (YYYY)"));
    }
}

TEST(EarthDeclinationSeriesPoints, FollowTheEngineAndMarkEachNewYear) {
    EarthDeclinationSeries one(deRangeFrom(QStringLiteral("2025"), QStringLiteral("2025")).value());
    // The batch is larger than the series, so one call must finish it: day 0 to day 364 in steps
    // of 1 gives 365 points.
    one.computeNext(10000);
    ASSERT_TRUE(one.done());
    EXPECT_EQ(one.points().size(), 365u);
    for (const DePoint& p : one.points())
        EXPECT_EQ(p.newYear, 0);

    EarthDeclinationSeries decade(deRangeFrom(QStringLiteral("2030"), QStringLiteral("2020")).value());
    // Batches of 20 make the series resume many times, so its position and its new-year marks must
    // carry over between calls.
    while (!decade.done())
        decade.computeNext(20);
    std::vector<int> marks;
    // Marks on the chart (the last point may lie a few days past its right edge).
    for (const DePoint& p : decade.points())
        if (p.newYear && p.day <= decade.range().days())
            marks.push_back(p.newYear);
    // The first year, 2020, gets no mark because the series opens with it; each later year is
    // marked once.
    EXPECT_EQ(marks, (std::vector<int>{2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029, 2030}));
    // The last point has to reach the end of the range but overshoot it by less than one 10-day
    // step, with half a day of slack.
    EXPECT_GE(decade.points().back().day, 4017 - 0.5);
    EXPECT_LT(decade.points().back().day, 4017 + 9.5);

    for (std::size_t i : {0u, 17u, 200u}) {
        const DePoint& p = decade.points()[i];
        // Places are taken half a day after the date. The declination is compared for exact
        // equality, so this sum has to give the same moment as the series uses.
        const double moment = decade.range().startDate + 0.5 + p.day;
        const engine::SunJupiter places = engine::sunJupiterPositions(engine::julianDaysFor(moment).days1900);
        EXPECT_EQ(p.earthDec, engine::earthDeclination(places.jupiter.raHours, places.jupiter.decDegrees))
            << i;
        // The limit matches the chart's scale, which the window test below reads as 3.50 at the
        // top and -3.50 at the bottom.
        EXPECT_LT(std::fabs(p.earthDec), 3.5f);
    }
}

}  // namespace

namespace ui {
namespace {

using testing::ChartFixture;

TEST(FormRiseSetWindow, CalcLeavesTheProgramTimeAloneAndChecksTheYear) {
    ChartFixture f;
    const double programTime = f.state.clock.ProgramTime;
    FormRiseSet w(f.services);
    auto* year = w.findChild<QLineEdit*>(QStringLiteral("TxtGraphYear"));
    EXPECT_EQ(year->text(), QStringLiteral("2026"));
    for (const char* text : {"1899", "2101", ""}) {
        year->setText(QString::fromLatin1(text));
        // Each bad year needs its own announced message; 1899 and 2101 lie just outside the
        // accepted years.
        f.prompts.expectMessage(platform::MsgResult::Ok);
        w.findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
        EXPECT_FALSE(w.computing()) << text;
    }
    EXPECT_TRUE(f.prompts.allAnswered());

    year->setText(QStringLiteral("2024"));
    w.findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
    EXPECT_TRUE(w.computing());
    // A second Calc while the first runs starts over instead of running inside it.
    w.findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
    // Next Year changes the text field but not the running chart, which still finishes as 2024.
    w.findChild<QPushButton*>(QStringLiteral("CmdNextYear"))->click();
    EXPECT_EQ(year->text(), QStringLiteral("2025"));
    w.finish();
    ASSERT_NE(w.visibility(), nullptr);
    EXPECT_EQ(w.visibility()->year(), 2024);
    // The picture has one pixel row per day, so day index 365 is the bottom row and column 0 shows
    // that day's first sample.
    EXPECT_EQ(w.chart().height(), 366);
    EXPECT_EQ(f.state.clock.ProgramTime, programTime);
    // The last row, December 31 of the leap year, is painted.
    EXPECT_EQ(w.chart().pixel(0, 365), visibilityColour(w.visibility()->row(365).front()).rgb());
}

TEST(FormRiseSetWindow, ClosingStopsTheComputation) {
    ChartFixture f;
    FormRiseSet w(f.services);
    w.findChild<QPushButton*>(QStringLiteral("CmdCalc"))->click();
    ASSERT_TRUE(w.computing());
    w.findChild<QPushButton*>(QStringLiteral("CmdExit"))->click();
    EXPECT_FALSE(w.computing());
}

TEST(FormDeWindow, ReadOutStartsWithTheFirstChartAndBadYearsAreRefused) {
    ChartFixture f;
    FormDe w(f.services);
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("TxtY1"))->text(), QStringLiteral("2021"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("TxtY2"))->text(), QStringLiteral("2031"));
    // Before a chart has been drawn, moving the pointer must leave the read-out empty.
    w.Pic1_MouseMove(0, 0);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LBLDe"))->text(), QString());

    w.findChild<QLineEdit*>(QStringLiteral("TxtY1"))->setText(QStringLiteral("abc"));
    f.prompts.expectMessage(platform::MsgResult::Ok);
    w.findChild<QPushButton*>(QStringLiteral("cmdGraph"))->click();
    EXPECT_FALSE(w.computing());
    EXPECT_TRUE(f.prompts.allAnswered());

    w.findChild<QLineEdit*>(QStringLiteral("TxtY1"))->setText(QStringLiteral("2030"));
    w.findChild<QLineEdit*>(QStringLiteral("TxtY2"))->setText(QStringLiteral("2020"));
    w.findChild<QPushButton*>(QStringLiteral("cmdGraph"))->click();
    // Years entered in the wrong order are swapped, and the field shows the swap at once, while
    // NotGraphed() stays true until the chart is complete.
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("TxtY1"))->text(), QStringLiteral("2020"));
    EXPECT_TRUE(w.NotGraphed());
    w.finish();
    EXPECT_FALSE(w.NotGraphed());
    w.Pic1_MouseMove(0, 0);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LBLDe"))->text(), QStringLiteral("3.50"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LBLDate"))->text(), QStringLiteral("01/01/2020"));
    // The corners fix the scale: 430 columns span 4017 days, about 9.3 days each, and 277 rows
    // span 7 degrees, about 0.025 each.
    w.Pic1_MouseMove(430, 277);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LBLDe"))->text(), QStringLiteral("-3.50"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LBLDate"))->text(), QStringLiteral("12/31/2030"));
}

}  // namespace
}  // namespace ui
}  // namespace dorvane::skyviews
