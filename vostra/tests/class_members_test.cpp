// The class's setters, name/number mapping, conversions, transits and error reporting.

#include "vostra/astronomy.h"
#include "vostra/conversion.h"
#include "vostra/planets.h"
#include "vostra/tests/fakes.h"
#include "vostra/vostra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace vostra {
namespace {

using testing::FixedEnvironment;
using testing::RecordingPlanetRoutines;

// Tests the class with a fixed environment and a recording planet library supplied by the test.
// Fixture shares both with the object through shared pointers, so a test can change the time zone
// or the rise/set status after construction and read the recorded times after a call; they are
// declared before obj because its initializer uses them. Table-driven tests on the object build a
// fresh Fixture for each case, so no setting carries over. The free functions for sidereal time
// and transits are tested on their own and also serve to check the object's results.
struct Fixture {
    std::shared_ptr<FixedEnvironment> env = std::make_shared<FixedEnvironment>();
    std::shared_ptr<RecordingPlanetRoutines> planets = std::make_shared<RecordingPlanetRoutines>();
    Vostra obj{env, planets};
};

struct SetterCase {
    const char* label;
    // Member pointers let one loop exercise any property; setter and getter must belong to the
    // same one.
    CallStatus (Vostra::*setter)(const Variant&);
    Variant (Vostra::*getter)() const;
    // Empty means that nothing is assigned beforehand, so the property keeps its initial value.
    Variant before;
    Variant value;
    Variant expected;
};

TEST(VostraSetters, RangeRulesKeepOrReplaceTheOldValue) {
    const Variant five = Variant::number(5);
    // The starting value 5 is valid for each property that receives it, so reading 5 afterwards
    // proves that the new value was ignored. A full circle, 360 degrees or 24 hours, folds to 0,
    // while anything beyond it is ignored and not reduced.
    const SetterCase cases[] = {
        {"LNG 360 reads 0", &Vostra::setLNG, &Vostra::LNG, five, Variant::number(360), Variant::number(0)},
        {"LNG 360.5 ignored", &Vostra::setLNG, &Vostra::LNG, five, Variant::number(360.5), five},
        {"LNG -1 ignored", &Vostra::setLNG, &Vostra::LNG, five, Variant::number(-1), five},
        {"LNG Null ignored", &Vostra::setLNG, &Vostra::LNG, five, Variant::null(), five},
        {"LNG numeric text", &Vostra::setLNG, &Vostra::LNG, five, Variant::text(" 12.5"),
         Variant::number(12.5)},
        {"lat 90 kept as given", &Vostra::setLat, &Vostra::lat, five, Variant::integer(90),
         Variant::integer(90)},
        {"lat 90.0001 ignored", &Vostra::setLat, &Vostra::lat, five, Variant::number(90.0001), five},
        {"RA 24 reads integer 0", &Vostra::setRA, &Vostra::RA, five, Variant::number(24),
         Variant::integer(0)},
        {"RA 24.1 ignored", &Vostra::setRA, &Vostra::RA, five, Variant::number(24.1), five},
        {"Dec -90", &Vostra::setDec, &Vostra::Dec, five, Variant::number(-90), Variant::number(-90)},
        {"Dec -91 ignored", &Vostra::setDec, &Vostra::Dec, five, Variant::number(-91), five},
        {"Alt Null ignored", &Vostra::setAlt, &Vostra::Alt, five, Variant::null(), five},
        {"Az 360 reads integer 0", &Vostra::setAz, &Vostra::Az, five, Variant::number(360),
         Variant::integer(0)},
        {"Az 359.9", &Vostra::setAz, &Vostra::Az, five, Variant::number(359.9), Variant::number(359.9)},
        {"LMST any number", &Vostra::setLMST, &Vostra::LMST, five, Variant::number(-30),
         Variant::number(-30)},
        {"RiseDate discarded", &Vostra::setRiseDate, &Vostra::RiseDate, Variant(), Variant::number(3),
         Variant()},
        {"SetAz discarded", &Vostra::setSetAz, &Vostra::SetAz, Variant(), Variant::number(3), Variant()},
        {"TransitELlower discarded", &Vostra::setTransitELlower, &Vostra::TransitELlower, Variant(),
         Variant::number(3), Variant()},
    };
    for (const SetterCase& c : cases) {
        Fixture f;
        if (!c.before.isEmpty()) {
            ASSERT_TRUE((f.obj.*c.setter)(c.before).ok()) << c.label;
        }
        // An ignored or discarded value still reports success; the getter is what tells the
        // difference.
        EXPECT_TRUE((f.obj.*c.setter)(c.value).ok()) << c.label;
        EXPECT_EQ((f.obj.*c.getter)(), c.expected)
            << c.label << ": got " << (f.obj.*c.getter)().toDisplayText();
    }
}

TEST(VostraSetters, TextThatIsNoNumberIsATypeMismatch) {
    Fixture f;
    const CallStatus s = f.obj.setLNG(Variant::text("east"));
    EXPECT_EQ(s.number, ErrorNumber::TypeMismatch);
    EXPECT_EQ(s.description, "Type mismatch");
    // Null is an error for LMST, whereas the table above has LNG and Alt ignoring it.
    EXPECT_EQ(f.obj.setLMST(Variant::null()).number, ErrorNumber::InvalidUseOfNull);
}

TEST(VostraSetters, PlanetNumAndPlanetNameSetEachOther) {
    struct Case {
        const char* label;
        bool byName;
        Variant value;
        Variant number;
        const char* name;
    };
    // Numbers are floored before the range check, so 7.9 becomes 7 and -1.5 becomes -2, which is
    // out of range. 9 is accepted although it has no name. A name set directly reads back in upper
    // case, while one derived from a number keeps its mixed case.
    const Case cases[] = {
        {"7.9 floors to Pluto", false, Variant::number(7.9), Variant::integer(7), "Pluto"},
        {"-1.5 floors to -2: ignored", false, Variant::number(-1.5), Variant::integer(3), "Jupiter"},
        {"9 names nothing", false, Variant::number(9), Variant::integer(9), ""},
        {"12 ignored", false, Variant::number(12), Variant::integer(3), "Jupiter"},
        {"' moon ' upper-cased", true, Variant::text(" moon "), Variant::integer(11), "MOON"},
        {"' jupiter '", true, Variant::text(" jupiter "), Variant::integer(3), "JUPITER"},
        {"Luna is a fixed position", true, Variant::text("Luna"), Variant::integer(-1), ""},
        {"empty name", true, Variant::text(""), Variant::integer(-1), ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        // Starting from 3 makes an ignored assignment visible as Jupiter.
        ASSERT_TRUE(f.obj.setPlanetNum(Variant::integer(3)).ok());
        const CallStatus s = c.byName ? f.obj.setPlanetName(c.value) : f.obj.setPlanetNum(c.value);
        EXPECT_TRUE(s.ok()) << c.label;
        EXPECT_EQ(f.obj.PlanetNum(), c.number) << c.label;
        EXPECT_EQ(f.obj.PlanetName(), Variant::text(c.name)) << c.label;
    }
}

TEST(VostraNames, NumbersAndNames) {
    // The lookup ignores case and surrounding spaces.
    EXPECT_EQ(PlanetNumberFromName(Variant::text(" jupiter ")), Variant::integer(3));
    EXPECT_EQ(PlanetNumberFromName(Variant::text("")), Variant::integer(-1));
    EXPECT_EQ(PlanetNumberFromName(Variant::text("Sun")), Variant::integer(10));
    // 8 lies within the range of numbers but has no name, and the answer is empty text, not an
    // error.
    EXPECT_EQ(PlanetNameFromNumber(Variant::integer(8)), Variant::text(""));
    EXPECT_EQ(PlanetNameFromNumber(Variant::integer(11)), Variant::text("Moon"));
    EXPECT_NEAR(HoursToRadians(12), 3.14159265358979, 1e-14);
    EXPECT_NEAR(RadiansToHours(3.14159265358979), 12.0, 1e-12);
}

TEST(VostraTime, LocalMeanSiderealTime) {
    const double jan1 = dateValueFromCivil(2000, 1, 1);
    struct Case {
        double date, lng, lmst;
    };
    // 90 degrees west takes off 90 / 15 = 6 hours. Half a day earlier the sidereal clock shows
    // about 12.03285 hours less, since it runs faster than the Sun. In the last row the difference
    // is negative, about -5.296, and 24 is added to bring it back into the day.
    const Case cases[] = {
        {jan1 + 0.5, 0, 18.697374542},
        {jan1 + 0.5, 90, 12.697374542},
        {jan1, 0, 6.664520},
        {jan1 + 0.5, 359.9, 18.697374542 - 359.9 / 15.0 + 24.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ComputeLocalSiderealTime(c.date, c.lng), c.lmst, 2e-5) << c.date;
}

TEST(VostraTime, TimeZoneFromTheZoneInformation) {
    using Mode = TimeZoneInformation::Mode;
    struct Case {
        Mode mode;
        long bias, standardBias, daylightBias;
        double hours;
    };
    // Biases are minutes to add to local time to reach UTC, so the sign turns round: -(-60 - 60) /
    // 60 = 2 hours with daylight time. In Unknown mode the daylight bias is left out, giving -300
    // / 60 = -5, and a failed query counts as UTC.
    const Case cases[] = {
        {Mode::Standard, -60, 0, -60, 1.0},
        {Mode::Daylight, -60, 0, -60, 2.0},
        {Mode::Unknown, 300, 0, -60, -5.0},
        {Mode::Failed, -60, 0, -60, 0.0},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.env->zone = {c.mode, c.bias, c.standardBias, c.daylightBias};
        EXPECT_DOUBLE_EQ(f.obj.GetTimeZone(), c.hours);
        // The same offset as a fraction of a day with the opposite sign: 2 hours become -2/24.
        EXPECT_DOUBLE_EQ(f.obj.GetTZBias().rawNumber(), -c.hours / 24.0);
    }
}

TEST(VostraConversion, HorizonAndEquatorial) {
    struct Case {
        double lat, lmst, alt, az, ra, dec;
    };
    // Zenith: Dec = latitude, RA = LMST; due south on the meridian: RA = LMST, Dec = lat - (90 - alt).
    const Case cases[] = {
        {50, 6, 90, 123, 6, 50},
        {-33, 20, 90, 0, 20, -33},
        {50, 6, 30, 180, 6, -10},
        {0, 12, 0, 90, 18, 0},
    };
    for (const Case& c : cases) {
        // The conversion takes references and writes to the pair it computes, so it is given local
        // copies and not the constant case.
        double ra = 0, dec = 0, alt = c.alt, az = c.az;
        ConvertHorizonEquatorial(c.lat, 0, c.lmst, ra, dec, alt, az, Direction::HorizonToEquatorial);
        EXPECT_NEAR(dec, c.dec, 1e-6);
        // Compares around 12 so that the wrap does not matter: 23.9999 against an expected 0 gives
        // 11.9999 and not an error of almost 24.
        EXPECT_NEAR(std::fmod(ra + 12.0 - c.ra + 24.0, 24.0), 12.0, 1e-6);
        // At the zenith the azimuth is undefined, so only the other rows are converted back.
        if (c.alt < 90) {
            double alt2 = 0, az2 = 0;
            ConvertHorizonEquatorial(c.lat, 0, c.lmst, ra, dec, alt2, az2, Direction::EquatorialToHorizon);
            EXPECT_NEAR(alt2, c.alt, 1e-6);
            EXPECT_NEAR(az2, c.az, 1e-6);
        }
    }
}

TEST(VostraConversion, MethodsUseTheirDateAndReturnEmpty) {
    Fixture f;
    const double day = dateValueFromCivil(2000, 1, 1);
    ASSERT_TRUE(f.obj.setUTDate(Variant::date(day)).ok());
    ASSERT_TRUE(f.obj.setLat(Variant::number(40)).ok());
    // An altitude of 90 makes the answer easy to foretell: the declination equals the latitude and
    // the right ascension equals the sidereal time.
    ASSERT_TRUE(f.obj.setAlt(Variant::number(90)).ok());
    ASSERT_TRUE(f.obj.setAz(Variant::number(10)).ok());
    // Starts out non-empty so that the check below shows the call clearing it.
    Variant result = Variant::number(1);
    ASSERT_TRUE(f.obj.invoke(0x60030016, InvokeKind::Method, {Variant::date(day + 0.5)}, result).ok());
    EXPECT_TRUE(result.isEmpty());
    EXPECT_NEAR(f.obj.Dec().rawNumber(), 40, 1e-6);
    EXPECT_NEAR(f.obj.RA().rawNumber(), 18.697374542, 2e-5);
    // The date argument serves that one call; the stored UTDate stays at midnight, which the call
    // without a date then uses.
    EXPECT_EQ(f.obj.UTDate(), Variant::date(day));
    // Without a date: UTDate's sidereal time.
    ASSERT_TRUE(f.obj.ALTAZ2RADEC().ok());
    EXPECT_NEAR(f.obj.RA().rawNumber(), 6.66452, 2e-5);
}

TEST(VostraTransit, FixedPositions) {
    struct Case {
        const char* label;
        double lat, ra, dec;
        bool north;
        int status;
        double el, elLower;
    };
    // The upper elevation is 90 - lat + dec, counted from the south horizon and so able to pass
    // 90: 90 - 50 + 80 = 120. For the northern declinations the lower one is lat + dec - 90, here
    // 40 and -30. Status 1 means the target does not set, -1 that it does not rise.
    const Case cases[] = {
        {"circumpolar", 50, 3, 80, false, 1, 120, 40},
        {"never up", 50, 3, -50, false, -1, -10, 10},
        {"ordinary", 50, 3, 10, false, 0, 50, -30},
        {"below the pole", 50, 20, 10, true, 0, 50, -30},
    };
    for (const Case& c : cases) {
        Fixture f;
        const double start = dateValueFromCivil(2000, 1, 1, 12);
        ASSERT_TRUE(f.obj.setPlanetNum(Variant::integer(-1)).ok());
        ASSERT_TRUE(f.obj.setLat(Variant::number(c.lat)).ok());
        ASSERT_TRUE(f.obj.setRA(Variant::number(c.ra)).ok());
        ASSERT_TRUE(f.obj.setDec(Variant::number(c.dec)).ok());
        Variant transit;
        std::optional<Variant> north;
        if (c.north)
            north = Variant::boolean(false);  // present, whatever its value
        ASSERT_TRUE(f.obj.NextTransit(transit, Variant::date(start), std::nullopt, north).ok()) << c.label;
        const double lstAtTransit = ComputeLocalSiderealTime(transit.rawNumber(), 0);
        // At a transit the sidereal time equals the right ascension, or lies 12 hours from it
        // below the pole: (20 + 12) mod 24 = 8. These values are far from 0 and 24, so a plain
        // difference is enough.
        EXPECT_NEAR(lstAtTransit, c.north ? std::fmod(c.ra + 12, 24) : c.ra, 1e-3) << c.label;
        // The result must be the first transit from the start time on, so it falls less than a day
        // later.
        EXPECT_GE(transit.rawNumber(), start);
        EXPECT_LT(transit.rawNumber() - start, 1.0);
        EXPECT_EQ(f.obj.TransitStatus(), Variant::integer(static_cast<std::int16_t>(c.status))) << c.label;
        EXPECT_NEAR(f.obj.TransitEL().rawNumber(), c.el, 1e-9) << c.label;
        EXPECT_NEAR(f.obj.TransitELlower().rawNumber(), c.elLower, 1e-9) << c.label;
        if (c.status == 1) {
            // The lower transit may come before or after the upper one, hence the absolute
            // difference. Targets that are not circumpolar report 0 instead.
            EXPECT_NEAR(std::fabs(f.obj.NextLowerTransit().rawNumber() - transit.rawNumber()), 0.498639756,
                        1e-9);
        } else {
            EXPECT_EQ(f.obj.NextLowerTransit().rawNumber(), 0.0);
        }
    }
}

TEST(VostraTransit, TimeToTransit) {
    EXPECT_EQ(TimeToTransit(5, 5), 0.0);
    // Just past the meridian the wait is almost a whole sidereal day, 0.99727 of a solar one, and
    // not a small negative time.
    EXPECT_NEAR(TimeToTransit(5.0001, 5), 0.9972695677, 1e-5);
    EXPECT_LT(TimeToTransit(5.0001, 5), 0.9972695677);
    // Below the pole the target is 20 + 12 = 32, which is 8 after the wrap, so the wait is zero.
    EXPECT_NEAR(TimeToTransit(8, 20, true), 0.0, 1e-12);
}

TEST(VostraTransit, BodyNineReturnsEmptyAndKeepsTheElevation) {
    Fixture f;
    ASSERT_TRUE(f.obj.setPlanetNum(Variant::integer(-1)).ok());
    ASSERT_TRUE(f.obj.setLat(Variant::number(50)).ok());
    ASSERT_TRUE(f.obj.setDec(Variant::number(80)).ok());
    Variant transit;
    // Run first with a fixed position, so that there are results for the second call to keep: 90 -
    // 50 + 80 = 120 and status 1.
    ASSERT_TRUE(f.obj.NextTransit(transit, Variant::date(40000)).ok());
    ASSERT_TRUE(f.obj.setPlanetNum(Variant::integer(9)).ok());
    ASSERT_TRUE(f.obj.NextTransit(transit, Variant::date(40000)).ok());
    EXPECT_TRUE(transit.isEmpty());
    EXPECT_NEAR(f.obj.TransitEL().rawNumber(), 120, 1e-9);
    EXPECT_EQ(f.obj.TransitStatus(), Variant::integer(1));
}

// Transits of the Sun and the Moon land on the meridian; right ascensions near 24 h included.
TEST(VostraTransit, SunAndMoonTransitsAreOnTheMeridian) {
    int moonNearWrap = 0;
    // 400 steps of 1.37 days span about 547 days, more than one circuit of the Sun and about 20 of
    // the Moon. The broken step also varies the time of day.
    for (int i = 0; i < 400; ++i) {
        const double start = 36000.0 + i * 1.37;
        for (bool moon : {false, true}) {
            const TransitResult r = moon ? FindMoonTransit(start, 30) : FindSunTransit(start, 30);
            const double lst = ComputeLocalSiderealTime(r.transit, 30);
            // Folds the hour angle into -12 to 12. Sidereal time 0.1 with right ascension 23.9
            // gives -23.8 + 36 = 12.2, and so 0.2.
            double hourAngle = std::fmod(lst - r.ra + 36.0, 24.0) - 12.0;
            EXPECT_NEAR(hourAngle, 0.0, 0.07) << (moon ? "Moon " : "Sun ") << start;
            EXPECT_GE(r.transit, start);
            // The Moon moves eastwards, so its transits are on average about 50 minutes more than
            // a day apart and need the wider bound.
            EXPECT_LT(r.transit - start, moon ? 1.1 : 1.01) << (moon ? "Moon " : "Sun ") << start;
            if (moon && (r.ra > 23.5 || r.ra < 0.5))
                ++moonNearWrap;
        }
    }
    // Makes sure that the starts above really include right ascensions close to the wrap.
    EXPECT_GT(moonNearWrap, 0);
}

TEST(VostraErrors, AssignmentsBeforeAnErrorStay) {
    Fixture f;
    ASSERT_TRUE(f.obj.setLMST(Variant::number(7)).ok());
    const CallStatus s = f.obj.setUTDate(Variant::text("tomorrow"));
    EXPECT_EQ(s.number, ErrorNumber::TypeMismatch);
    // The text is stored before it is converted, so it stays although the call fails; LMST, which
    // comes after the conversion, keeps its 7.
    EXPECT_EQ(f.obj.UTDate(), Variant::text("tomorrow"));
    EXPECT_EQ(f.obj.LMST().rawNumber(), 7.0);

    // A start time that is no date fails before anything is assigned.
    Variant transit = Variant::number(1);
    EXPECT_EQ(f.obj.NextTransit(transit, Variant::text("soon")).number, ErrorNumber::TypeMismatch);
    EXPECT_TRUE(f.obj.TransitStatus().isEmpty());
    // The output value is emptied even though the call fails.
    EXPECT_TRUE(transit.isEmpty());

    // A number can be well formed and still lie beyond the range of dates, which is reported as
    // overflow and not as a type mismatch.
    EXPECT_EQ(f.obj.setUTDate(Variant::number(1e12)).number, ErrorNumber::Overflow);
    EXPECT_TRUE(f.obj.setUTDate(Variant::text("2024-06-21 12:00")).ok());
    EXPECT_NEAR(f.obj.LMST().rawNumber(), ComputeLocalSiderealTime(dateValueFromCivil(2024, 6, 21, 12), 0),
                1e-12);
}

TEST(VostraDefaults, NewObjectIsMercuryAtTheEquatorOn18991230) {
    Fixture f;
    Variant transit;
    ASSERT_TRUE(f.obj.RADEC2ALTAZ(Variant::date(0)).ok());
    // Mercury (PlanetNum Empty acts as 0) was asked of the planet library at day count -1.625.
    ASSERT_FALSE(f.planets->times.empty());
    // The date value 0 less 1.625 is -1.625.
    EXPECT_DOUBLE_EQ(f.planets->times.front(), -1.625);
}

TEST(VostraPlanets, TimeArgumentIsTheDateValueMinusOnePointSixTwoFive) {
    RecordingPlanetRoutines routines;
    double ra = 0, dec = 0;
    // Half a turn in radians must come out as 12 hours, and 0.5 radians as about 28.65 degrees.
    routines.lam = 3.14159265358979;
    routines.bet = 0.5;
    ComputePlanetPosition(routines, 40000.5, 3, ra, dec);
    // One position takes four queries, and they must agree on the time: 40000.5 - 1.625 =
    // 39998.875.
    ASSERT_EQ(routines.times.size(), 4u);
    for (double t : routines.times)
        EXPECT_DOUBLE_EQ(t, 39998.875);
    EXPECT_NEAR(ra, 12.0, 1e-12);
    // The tolerance ties the conversion to this ten-digit factor: a more exact 180/pi would differ
    // by about 1.5e-09 here.
    EXPECT_NEAR(dec, 0.5 * 57.29577951, 1e-12);
}

TEST(VostraRiseSet, PlanetsThatNeverRiseOrSetReportMinusOne) {
    struct Case {
        int status;
        double rise, set;
    };
    // The -1 stands in the event that does not happen: the rise for a target that stays down, the
    // set for one that stays up. The other date is 0, so neither is a real time.
    const Case cases[] = {{-1, -1, 0}, {1, 0, -1}};
    for (const Case& c : cases) {
        Fixture f;
        f.planets->risetStatus = c.status;
        ASSERT_TRUE(f.obj.setPlanetNum(Variant::integer(-1)).ok());
        ASSERT_TRUE(f.obj.RADEC2ALTAZ(Variant::date(45000)).ok());
        EXPECT_EQ(f.obj.RiseDate(), Variant::date(c.rise));
        EXPECT_EQ(f.obj.SetDate(), Variant::date(c.set));
        EXPECT_EQ(f.obj.RiseAz().rawNumber(), 0.0);
    }
    Fixture f;
    // The fraction .7 shows that the day is counted from its midnight: the rise may fall anywhere
    // from 45000 up to 45001, even before UTDate itself.
    ASSERT_TRUE(f.obj.setUTDate(Variant::date(45000.7)).ok());
    ASSERT_TRUE(f.obj.setPlanetNum(Variant::integer(-1)).ok());
    // The rise/set day is UTDate's, not the conversion's.
    ASSERT_TRUE(f.obj.RADEC2ALTAZ(Variant::date(45010)).ok());
    EXPECT_GE(f.obj.RiseDate().rawNumber(), 45000.0);
    EXPECT_LT(f.obj.RiseDate().rawNumber(), 45001.0);
    EXPECT_NEAR(ComputeLocalSiderealTime(f.obj.RiseDate().rawNumber(), 0), 6.0, 1e-3);
    // The azimuth arrives in radians and is reported in degrees: 5.0 becomes about 286.48.
    EXPECT_NEAR(f.obj.SetAz().rawNumber(), RadiansToDegrees(5.0), 1e-9);
}

}  // namespace
}  // namespace vostra
