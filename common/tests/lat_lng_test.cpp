/*
 * Checks reading and writing of angles as degrees:minutes:seconds text, and the number reader
 * ValPoint, under several locale parameters. Latitude and longitude are tested side by side on the
 * same inputs because they differ in range, in the treatment of negatives and in the precision
 * written. The last test feeds written text back to the readers and bounds the loss.
 */
#include "common/lat_lng.h"

#include <gtest/gtest.h>

#include "common/tests/locale_param.h"

namespace common {
namespace {

using LatLngTest = testing_support::LocaleParam;
COMMON_INSTANTIATE_LOCALES(LatLngTest);

TEST_P(LatLngTest, ValPoint) {
    struct Case {
        const char* text;
        double value;
    };
    // Comma and point both read as the decimal mark and reading stops at a second one, so
    // "1,234.5" is 1.234. Text without a leading number gives 0, and "&H" introduces hexadecimal.
    const Case cases[] = {{"1,5", 1.5}, {"1.5", 1.5},        {"1,234.5", 1.234}, {"abc", 0},
                          {"", 0},      {" -2,25e1", -22.5}, {"&H10", 16}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(ValPoint(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST_P(LatLngTest, Readers) {
    struct Case {
        const char* text;
        double latitude;
        double longitude;
    };
    // -999 marks a rejected text. With a colon, a negative longitude is moved up by 360 ("-75:30"
    // gives 284.5); without one the number passes through unchanged, even "95" as a latitude. An
    // empty minutes part counts as 0: "45::10" is 45 + 10 / 3600.
    const Case cases[] = {
        {"52:30", 52.5, 52.5},
        {"52,5", 52.5, 52.5},
        {"45:30,5", 45.508333, 45.508333},
        {"-33:52:07.7", -33.868806, 360 - 33.868806},
        {"-0:30", -0.5, 359.5},
        {"+45:30", 45.5, 45.5},
        {"90:00:00", 90, 90},
        {"90:00:01", -999, 90.000278},
        {"95", 95, 95},
        {"", 0, 0},
        {"45::10", 45.002778, 45.002778},
        {"-75:30", -75.5, 284.5},
        {"+75:30", 75.5, 75.5},
        {"-75.5", -75.5, -75.5},
        {"75,5", 75.5, 75.5},
        {"361:00", -999, -999},
        {"-0:00", 0, 360},
        {"  12:30:00,0  ", 12.5, 12.5},
        {"12:30:15:99", 12.504167, 12.504167},  // reading stops at a third colon
        {"52:28.5:00", 52.466667, 52.466667},   // minutes rounded half to even
        {"52:29.5:00", 52.5, 52.5},
        {"99999:00", -999, -999},  // degrees beyond 16 bits
        {"10:99999:00", -999, -999},
    };
    for (const Case& c : cases) {
        // The expected values are written to six decimals, so the tolerance is half of the last
        // one.
        EXPECT_NEAR(DMSToLat(QString::fromLatin1(c.text)), c.latitude, 5e-7) << c.text;
        EXPECT_NEAR(DMSToLng(QString::fromLatin1(c.text)), c.longitude, 5e-7) << c.text;
    }
}

TEST_P(LatLngTest, Writers) {
    struct Case {
        double value;
        const char* text;
    };
    // 40.7128 has 0.7128 * 60 = 42.768 minutes, and 0.768 * 60 = 46.08 seconds, written 46.1.
    // -33.8688 leaves 7.68 seconds, which are dropped. 45.99999 leaves 59.964 seconds, which round
    // to 60.0 and carry through the minutes into 46 degrees.
    const Case latitudes[] = {
        {52.5, "52:30:00.0"},
        {40.7128, "40:42:46.1"},
        {-33.8688, "-33:52:00.0"},
        {45.01, "45:00:36.0"},
        {45.99999, "46:00:00.0"},
        {89.99999, "90:00:00.0"},
        {-0.5, "-0:30:00.0"},
        {0, "0:00:00.0"},
        {52.0 + 30.0 / 60 + 10.0 / 3600, "52:30:00.0"},  // seconds under 18 are dropped
    };
    for (const Case& c : latitudes) {
        EXPECT_EQ(LatToDMS(c.value), QLatin1String(c.text)) << c.value;
    }
    // A value that rounds up to 360 wraps to 0, but 360 itself is written as it is. The 10 seconds
    // that a latitude loses are kept here.
    const Case longitudes[] = {
        {151.2093, "151:12:33.5"},
        {12.25, "12:15:00.0"},
        {359.99999, "0:00:00.0"},
        {360, "360:00:00.0"},
        {52.0 + 30.0 / 60 + 10.0 / 3600, "52:30:10.0"},
    };
    for (const Case& c : longitudes) {
        EXPECT_EQ(LngToDMS(c.value), QLatin1String(c.text)) << c.value;
    }
    EXPECT_EQ(LatToDMS(52.5, u','), QStringLiteral("52:30:00,0"));
    EXPECT_DOUBLE_EQ(DMSToLat(LatToDMS(52.5, u',')), 52.5);
}

TEST_P(LatLngTest, RoundTrips) {
    // A longitude keeps its seconds to a tenth; a latitude loses seconds below 18.
    for (double lng = 0.0; lng < 360.0; lng += 7.123456) {
        // Half a tenth of a second, in degrees, plus a little for floating-point error.
        EXPECT_NEAR(DMSToLng(LngToDMS(lng)), lng, 0.05 / 3600 + 1e-9) << lng;
    }
    for (double lat = -89.9; lat < 90.0; lat += 3.3217) {
        // Up to 18 seconds may be dropped, plus the rounding to a tenth.
        EXPECT_NEAR(DMSToLat(LatToDMS(lat)), lat, 18.05 / 3600) << lat;
    }
}

}  // namespace
}  // namespace common
