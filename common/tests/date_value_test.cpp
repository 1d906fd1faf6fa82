/*
 * Pins down dates stored as a double, with whole days counted from 1899-12-30 and the time as a
 * fraction of a day. Most tests are tables or direct comparisons run once per locale parameter, so
 * that names, separators and number reading cannot drift with the user's settings. They cover
 * conversion to and from fields, Qt types and Julian days, then formatting and parsing. The last
 * test runs without a locale parameter and compares two ways of producing the same time text over
 * thousands of values.
 */
#include "common/date_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "common/tests/locale_param.h"

namespace common {
namespace {

using DateValueTest = testing_support::LocaleParam;
COMMON_INSTANTIATE_LOCALES(DateValueTest);

TEST_P(DateValueTest, FieldsRoundTrip) {
    struct Case {
        DateFields fields;
        double value;
    };
    // Before day 0 the day and the fraction are read separately: -1.25 is day -1, 1899-12-29, plus
    // a quarter day, 06:00. Plain arithmetic would instead give 18:00 on the 28th.
    const Case cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{2000, 1, 1, 12, 0, 0, 0}, 36526.5},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // before the epoch the fraction still counts from midnight
        {{1899, 12, 30, 18, 0, 0, 0}, 0.75},
        {{2017, 3, 5, 6, 30, 15, 0}, 42799.0 + (6 * 3600 + 30 * 60 + 15) / 86400.0},
        {{1800, 1, 1, 0, 0, 0, 0}, -36522.0},
    };
    for (const Case& c : cases) {
        // The times are fractions of 86400 seconds that a double often cannot hold exactly, hence
        // a tolerance in this direction and exact fields in the other.
        EXPECT_NEAR(dateFromFields(c.fields), c.value, 1e-9) << c.value;
        EXPECT_EQ(fieldsFromDate(c.value), c.fields) << c.value;
    }
}

TEST_P(DateValueTest, RollOverAndRounding) {
    // Out-of-range months and days carry into the neighbouring year or month. Month 0 is the
    // December before, so for 2021 month -11 is January 2020 and month -12 is December 2019; day 0
    // is the last day of the month before.
    EXPECT_EQ(dateSerial(2020, 13, 1), dateSerial(2021, 1, 1));
    EXPECT_EQ(dateSerial(2020, 3, 0), dateSerial(2020, 2, 29));
    EXPECT_EQ(dateSerial(2020, 0, 1), dateSerial(2019, 12, 1));
    EXPECT_EQ(dateSerial(2021, -11, 1), dateSerial(2020, 1, 1));
    EXPECT_EQ(dateSerial(2021, -12, 1), dateSerial(2019, 12, 1));
    // 23:59:59.6 rounds to the next midnight; with milliseconds it stays.
    const double lateNight = 100.0 + (86399.6 / 86400.0);
    // Day 100 is 1900-04-09, so rounding 23:59:59.6 to whole seconds has to carry into the date as
    // well, giving the 10th.
    EXPECT_EQ(fieldsFromDate(lateNight), (DateFields{1900, 4, 10, 0, 0, 0, 0}));
    EXPECT_EQ(fieldsFromDate(lateNight, TimeRounding::Millisecond),
              (DateFields{1900, 4, 9, 23, 59, 59, 600}));
    // 86399.9996 seconds round to a full day at millisecond precision, and the text wraps to
    // midnight instead of showing 24:00:00.
    EXPECT_EQ(timeOfDayWithMilliseconds(100.0 + 86399.9996 / 86400.0), QStringLiteral("00:00:00.000"));
    EXPECT_EQ(timeOfDayWithMilliseconds(0.5 + 1.2345 / 86400.0), QStringLiteral("12:00:01.235"));
}

TEST_P(DateValueTest, QtAndJulianDay) {
    const QDateTime dt(QDate(2017, 3, 5), QTime(6, 30, 15, 250), Qt::UTC);
    const double v = fromQDateTime(dt);
    EXPECT_EQ(toQDateTime(v), dt);
    // Fields are taken as they stand, whatever the zone of the QDateTime.
    const QDateTime local(QDate(2017, 3, 5), QTime(6, 30, 15, 250), Qt::LocalTime);
    EXPECT_EQ(fromQDateTime(local), v);
    EXPECT_EQ(toQDate(v), QDate(2017, 3, 5));
    // The two scales differ by 2415018.5 days; the half is there because Julian days begin at
    // noon.
    EXPECT_DOUBLE_EQ(julianDayFromDate(36526.5), 2451545.0);  // J2000.0
    EXPECT_DOUBLE_EQ(dateFromJulianDay(2451545.0), 36526.5);
    EXPECT_DOUBLE_EQ(dateFromJulianDay(julianDayFromDate(-1.25)), -1.25);
    // Days are numbered 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(weekdaySundayFirst(0.0), 7);  // 1899-12-30 was a Saturday
    EXPECT_EQ(weekdaySundayFirst(dateSerial(2017, 3, 5)), 1);
    EXPECT_EQ(dayOfYear(dateSerial(2016, 12, 31)), 366);
}

TEST_P(DateValueTest, ValuesWithoutCalendarDate) {
    // Huge, infinite and NaN values must give all-zero fields rather than an overflowing
    // conversion. The numeric parts then print as zeros, while the month and weekday names are
    // empty, which leaves the two blanks at the end of the expected text.
    for (const double v : {1e300, -1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_EQ(fieldsFromDate(v), (DateFields{0, 0, 0, 0, 0, 0, 0})) << v;
        EXPECT_FALSE(toQDate(v).isValid()) << v;
        EXPECT_EQ(formatDate(v, u"yyyy/mm/dd mmm dddd"), QStringLiteral("0000/00/00  ")) << v;
    }
    EXPECT_TRUE(isValidDateValue(dateSerial(9999, 12, 31)));
    EXPECT_FALSE(isValidDateValue(dateSerial(10000, 1, 1)));
}

TEST_P(DateValueTest, FormatPatterns) {
    const double v = dateFromFields({2017, 3, 5, 14, 7, 9, 0});
    struct Case {
        const char* pattern;
        const char* separator;
        const char* expected;
    };
    // The "/" of a pattern is a placeholder for the separator argument. "mm" means minutes after
    // an hour and the month elsewhere, AM/PM switches to the 12-hour clock (14 becomes 2), and "y"
    // alone is the day of the year: 31 + 28 + 5 = 64.
    const Case cases[] = {
        {"YYYY/MM/DD", "/", "2017/03/05"},
        {"DD/MM/YYYY", ".", "05.03.2017"},
        {"MM/DD/YYYY", "/", "03/05/2017"},
        {"HH:nn:ss", "/", "14:07:09"},
        {"hh:mm:ss", "/", "14:07:09"},
        {"HH:mm", "/", "14:07"},
        {"yymmdd", "/", "170305"},
        {"hhnnss", "/", "140709"},
        {"YYMMDDHHnnSS", "/", "170305140709"},
        {"YYYY/MM/DD  HH:nn:ss", "-", "2017-03-05  14:07:09"},
        {"mmm d, yyyy", "/", "Mar 5, 2017"},
        {"dddd mmmm", "/", "Sunday March"},
        {"h:nn AM/PM", "/", "2:07 PM"},
        {"h:nn am/pm", "/", "2:07 pm"},
        {"\\D\\a\\y: d \"of month\"", "/", "Day: 5 of month"},
        {"y", "/", "64"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDate(v, QString::fromLatin1(c.pattern), QString::fromLatin1(c.separator)),
                  QLatin1String(c.expected))
            << c.pattern;
    }
}

TEST_P(DateValueTest, ParseTexts) {
    // The fallback -1 equals none of the expected values, so a failed parse shows up as a
    // mismatch.
    EXPECT_DOUBLE_EQ(parseIsoLikeDateTime(u"2017/03/05").valueOr(-1), dateSerial(2017, 3, 5));
    EXPECT_DOUBLE_EQ(parseIsoLikeDateTime(u"2017-03-05 12:00").valueOr(-1), dateSerial(2017, 3, 5) + 0.5);
    EXPECT_NEAR(parseIsoLikeDateTime(u"2017.3.5 06:00:00.5").valueOr(-1),
                dateSerial(2017, 3, 5) + 0.25 + 0.5 / 86400, 1e-9);
    // In turn: a day the month lacks, hour 24, year not first, empty text, and minute 60.
    for (const char16_t* bad :
         {u"2017/02/30", u"2017/03/05 24:00", u"05/03/2017", u"", u"2017/03/05 12:60"}) {
        EXPECT_FALSE(parseIsoLikeDateTime(bad).ok()) << QString::fromUtf16(bad).toStdString();
    }
    EXPECT_DOUBLE_EQ(parseTimeOfDay(u"6:00").valueOr(-1), 0.25);
    EXPECT_FALSE(parseTimeOfDay(u"23:59:60").ok());
}

// The axis labels' time text is formatDate's "hh:nn:ss" for every date: whole seconds, values
// that round up into the next second, minute or day, half seconds, and dates before day 0.
TEST(DateValue, TimeOfDayTextIsTheFormattedTime) {
    // The second fractions sit around the half: 86399.5 is on the edge of the next midnight,
    // 86399.4999 just below it, 3599.5 on the edge of a new hour. The last value lies 0.0864
    // seconds before the end of 9999-12-31, so it rounds beyond that day.
    std::vector<double> dates = {0.0,
                                 45000.0,
                                 45000.5,
                                 45000.0 + 86399.5 / 86400.0,
                                 45000.0 + 86399.4999 / 86400.0,
                                 45000.0 + 3599.5 / 86400.0,
                                 -1.25,
                                 -700000.75,
                                 2958465.999999};
    double t = 45678.0;
    for (int i = 0; i < 20000; ++i) {
        // The step grows slightly with i, so the samples do not keep hitting the same fractions of
        // a second; -t / 3 adds dates before day 0.
        t += 0.3721 / 86400.0 + i * 1e-9;
        dates.push_back(t);
        dates.push_back(-t / 3);
    }
    for (const double d : dates)
        ASSERT_EQ(timeOfDayText(d), formatDate(d, u"hh:nn:ss")) << d;
}

}  // namespace
}  // namespace common
