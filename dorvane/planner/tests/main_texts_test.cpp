/*
 * Checks the helpers that turn numbers into captions and typed boxes into times and dates. Inputs
 * such as today's date, the zone offset and the decimal sign are passed in as arguments, so the
 * expected texts can be written out exactly. Tests with many inputs loop over a table of cases,
 * and the values streamed after an expectation name the row that failed.
 */
#include "dorvane/planner/main_texts.h"

#include "common/date_value.h"

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

// Seconds are cut, not rounded: 5.999 hours is 05:59:56.4 and shows 56. Rounding 23:59:59.96 up
// would give 24:00:00, which is no time of day.
TEST(LmstCaption, CutsHoursMinutesAndSeconds) {
    const struct {
        double hours;
        const char* text;
    } cases[] = {
        {5.999, " LMST: 05:59:56"}, {0.0, " LMST: 00:00:00"},  {23.99999, " LMST: 23:59:59"},
        {12.5, " LMST: 12:30:00"},  {6.25, " LMST: 06:15:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lmstCaption(static_cast<float>(c.hours)), QString::fromLatin1(c.text)) << c.hours;
}

// An entry that needs no clamping keeps its typed text, so "0" stays "0", while a clamped one is
// rewritten, "-3" as "00".
TEST(TimeBoxes, OutOfRangeEntriesAreClampedInPlace) {
    const struct {
        const char *h, *n, *s;
        const char *outH, *outN, *outS;
        int seconds;
    } cases[] = {
        {"12", "30", "75", "12", "30", "59", 12 * 3600 + 30 * 60 + 59},
        {"24", "-3", "0", "23", "00", "0", 23 * 3600},
        {"x", "5", "5", "x", "5", "5", 5 * 60 + 5},  // not a number reads as 0
        {"-1", "99", "-7", "00", "59", "00", 59 * 60},
        {"10.5", "0", "0", "10.5", "0", "0", 10 * 3600},  // half to the even hour
    };
    for (const auto& c : cases) {
        const TimeFromBoxes t =
            GetTimeFromBox({QString::fromLatin1(c.h), QString::fromLatin1(c.n), QString::fromLatin1(c.s)});
        EXPECT_EQ(t.boxes.txtH, QString::fromLatin1(c.outH)) << c.h;
        EXPECT_EQ(t.boxes.txtN, QString::fromLatin1(c.outN)) << c.n;
        EXPECT_EQ(t.boxes.txtS, QString::fromLatin1(c.outS)) << c.s;
        // timeOfDay is a fraction of a day; 86400 turns it back into seconds, 45059 for 12:30:59.
        EXPECT_NEAR(t.timeOfDay * 86400.0, c.seconds, 1e-6) << c.h << ":" << c.n << ":" << c.s;
    }
}

// Months and days past the end roll on, so month 13 of 2024 is January 2025. Day 0 does not roll
// back into the month before but falls back to today.
TEST(DateBoxes, BadDaysAndYearsFallBackToTodayWithAMessage) {
    const double today = common::dateSerial(2024, 5, 6);
    const struct {
        const char *y, *m, *d;
        double date;
        const char* message;
    } cases[] = {
        {"2024", "13", "1", common::dateSerial(2025, 1, 1), nullptr},
        {"2024", "2", "30", common::dateSerial(2024, 3, 1), nullptr},
        {"2024", "5", "0", today, "Invalid Day or Month - Using Todays Date Instead."},
        {"1899", "5", "1", today, "Invalid Year {1900-3000} - Using Todays Date Instead."},
        {"3001", "5", "1", today, "Invalid Year {1900-3000} - Using Todays Date Instead."},
        {"2024", "40000", "1", today, "Date Error: \nOverflow\nUsing todays date instead."},
    };
    for (const auto& c : cases) {
        const DateFromBoxes d = GetDateFromBox(
            {QString::fromLatin1(c.y), QString::fromLatin1(c.m), QString::fromLatin1(c.d)}, today);
        EXPECT_DOUBLE_EQ(d.date, c.date) << c.y << "-" << c.m << "-" << c.d;
        if (c.message) {
            ASSERT_EQ(d.messages.size(), 1);
            EXPECT_EQ(d.messages.front(), QString::fromLatin1(c.message));
            // Today is in 2024, so only the rows for 1899 and 3001 prove that the box is
            // overwritten; in the others it held 2024 already.
            EXPECT_EQ(d.boxes.txtY, QStringLiteral("2024"));
        } else {
            EXPECT_TRUE(d.messages.isEmpty());
        }
    }
}

TEST(PositionLabels, HourAnglesAndLocalRiseSet) {
    engine::MomentValues v;
    v.lstHours = 1.0f;
    v.jupiter.raHours = 23.0;
    v.sun.raHours = 1.0;
    v.sun.riseHours = 3.5;
    v.sun.setHours = -1.0;  // the Sun does not set that day
    v.jupiter.riseHours = 22.0;
    v.jupiter.setHours = 0.25;
    v.cmlIII = 123.5f;
    v.ioPhase = 7.125f;
    v.jupiter.altitudeDegrees = -5.44;
    v.jupiter.azimuthDegrees = 5.0;
    engine::MomentValues f = v;
    f.lstHours = 23.0f;
    f.jupiter.raHours = 1.0;

    const PositionLabels gmt = positionLabels(v, {true, true, 0.0, u'.'});
    EXPECT_EQ(gmt[4], QStringLiteral("HA: 02:00"));  // 1 - 23 = -22, plus 24
    EXPECT_EQ(gmt[0], QStringLiteral("Rise: 03:30"));
    EXPECT_EQ(gmt[1], QStringLiteral("Set: "));
    EXPECT_EQ(gmt[8], QStringLiteral("CML:  123.5"));
    EXPECT_EQ(gmt[9], QStringLiteral("Io Phase: 007.13"));
    EXPECT_EQ(gmt[10], QStringLiteral("ALT: -05.4"));
    EXPECT_EQ(gmt[11], QStringLiteral("AZ: 005.0"));

    // The zone offset is added and the sum wrapped into the day: 3.5 - 5 = -1.5 gives 22:30, and
    // 22 + 3 = 25 gives 01:00 further down. The -1 for no sunset must be recognised before the
    // shift, or it would show as 18:00.
    const PositionLabels west = positionLabels(v, {true, false, -5.0, u'.'});
    EXPECT_EQ(west[0], QStringLiteral("Rise: 22:30"));
    EXPECT_EQ(west[1], QStringLiteral("Set: "));
    const PositionLabels east = positionLabels(v, {true, false, 3.0, u'.'});
    EXPECT_EQ(east[2], QStringLiteral("Rise: 01:00"));

    // The decimal comma shows in the Io text only; the CMIII text keeps its point.
    const PositionLabels fixed = positionLabels(f, {false, true, 0.0, u','});
    EXPECT_EQ(fixed[4], QStringLiteral("HA: 22:00"));  // 23 - 1, nothing taken off above 12
    EXPECT_EQ(fixed[8], QStringLiteral("CMIII:  123.5"));
    EXPECT_EQ(fixed[9], QStringLiteral("Io SGC: 007,13"));
}

// The longitude passed in counts westward, so the eastern text is its complement: 360 - 82.5 =
// 277.5, or 277:30.
TEST(ObserverLabel, WestOrEastLongitude) {
    EXPECT_EQ(observerLabel(40.5, 82.5, QStringLiteral("W")),
              QStringLiteral("Lat : 40:30:00.0\nLong: 82:30:00.0 W"));
    EXPECT_EQ(observerLabel(40.5, 82.5, QStringLiteral("E")),
              QStringLiteral("Lat : 40:30:00.0\nLong: 277:30:00.0 E"));
}

TEST(Activity, NamesOfFlaggedModesAfterThreeBlanks) {
    engine::ModeTable modes;
    modes.ModeCount = 3;
    modes.ModeNames = {"A", "B", "C"};
    engine::ModeMinuteFlags flags;
    // The flags count modes from 1 and ModeNames from 0, so mode 1 is "A" and mode 3 is "C".
    flags.at(1, 877) = 1;
    flags.at(2, 877) = -1;  // excluded minutes are not active
    flags.at(3, 877) = 1;
    QString names;
    EXPECT_TRUE(CheckForActivity(flags, modes, 877, names));
    EXPECT_EQ(kActivityPrefix + names, QStringLiteral("Possible Activity:     A   C"));
    names.clear();
    EXPECT_FALSE(CheckForActivity(flags, modes, 0, names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(CheckForActivity(flags, modes, 5000, names));
}

TEST(DateOrder, CaptionsAndBoxOrder) {
    EXPECT_EQ(ShowDateFormat(0).caption, QStringLiteral("YYYY  MM  DD"));
    EXPECT_EQ(ShowDateFormat(1).caption, QStringLiteral("MM  DD  YYYY"));
    // The extra parentheses keep the commas of the array from splitting the macro's arguments.
    EXPECT_EQ((ShowDateFormat(2).order), (std::array<int, 3>{2, 1, 0}));
    EXPECT_FALSE(ShowDateFormat(3).valid);
}

}  // namespace
}  // namespace dorvane::planner
