/*
 * Checks the conversions between numbers and text against tables of inputs and expected results.
 * The bodies run once in the C locale and once in de_DE.UTF-8, where the second run is skipped if
 * that locale is not installed. Both runs expect the same strings, so a conversion that picked up
 * the decimal comma of the process locale would fail the second one. Later tests cover rounding,
 * integer ranges and format patterns.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/tests/locale_param.h"

namespace common {
namespace {

using NumberText = testing_support::LocaleParam;
// The TEST_P bodies below run through this instantiation; its two values reach them through
// GetParam() in the fixture's SetUp.
COMMON_INSTANTIATE_LOCALES(NumberText);

TEST_P(NumberText, StrAndPlainText) {
    struct Case {
        double value;
        const char* str;
        const char* plain;
    };
    // The sum 0.1 + 0.2 is stored as 0.30000000000000004 and must print as .3, so noise past 15
    // digits has to go. The same width sets the switch to an exponent: 999999999999999 has 15
    // digits and stays plain, while 1e15 needs 16. On the small side 0.0001 stays plain and
    // 0.00001 switches.
    const Case cases[] = {
        {5, " 5", "5"},
        {-5, "-5", "-5"},
        {0, " 0", "0"},
        {0.5, " .5", "0.5"},
        {-0.5, "-.5", "-0.5"},
        {0.1 + 0.2, " .3", "0.3"},
        {1234.5678, " 1234.5678", "1234.5678"},
        {1e20, " 1E+20", "1E+20"},
        {1.5e-7, " 1.5E-07", "1.5E-07"},
        {0.0001, " .0001", "0.0001"},
        {0.00001, " 1E-05", "1E-05"},
        {999999999999999.0, " 999999999999999", "999999999999999"},
        {1e15, " 1E+15", "1E+15"},
        {-2.5e100, "-2.5E+100", "-2.5E+100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strText(c.value), QLatin1String(c.str)) << c.value;
        EXPECT_EQ(plainText(c.value), QLatin1String(c.plain)) << c.value;
    }
    // The single forms round to seven digits: 0.1f widened to double is about 0.1000000015 but
    // must print as .1, and the eight digits of 12345678 force an exponent.
    EXPECT_EQ(strTextSingle(0.1f), QStringLiteral(" .1"));
    EXPECT_EQ(plainTextSingle(1234567.0f), QStringLiteral("1234567"));
    EXPECT_EQ(plainTextSingle(12345678.0f), QStringLiteral("1.234568E+07"));
}

TEST_P(NumberText, LeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Blanks, tabs and line ends inside the number are skipped, so " 1 2 3" reads as 123. Reading
    // stops at the first character that does not fit: "-12.5e2x" gives -12.5 * 100 = -1250. An
    // exponent mark without digits is dropped, so "1e+" is 1, and text without a leading number is
    // a successful 0.
    const Case cases[] = {
        {"&H20", 32},     {"&H100", 256},      {"&h1f", 31},
        {"&O17", 15},     {"&HFFFF", 65535},   {"12abc", 12},
        {"", 0},          {"abc", 0},          {" 1 2 3", 123},
        {"1\t2\n3", 123}, {"-12.5e2x", -1250}, {"1d2", 100},
        {"1e", 1},        {"1e+", 1},          {".5", 0.5},
        {"-.5", -0.5},    {"+7", 7},           {"- 7", -7},
        {"1.2.3", 1.2},   {"12,5", 12},        {".", 0},
        {"--5", 0},       {"1e-400", 0},       {"&Hxyz", 0},
        {"3\r4", 3},      {"0.000001", 1e-6},  {"&", 0},
    };
    for (const Case& c : cases) {
        const Result<double> r = leadingNumber(QString::fromLatin1(c.text));
        // ASSERT ends the test here, so value() is not read from a failed result.
        ASSERT_TRUE(r.ok()) << c.text;
        EXPECT_DOUBLE_EQ(r.value(), c.value) << c.text;
        EXPECT_DOUBLE_EQ(val(QByteArray(c.text)), c.value) << c.text;
    }
    // Overflow is the failure case: leadingNumber reports it and val turns it into 0. Underflow
    // differs, since "1e-400" in the table succeeds with 0.
    EXPECT_FALSE(leadingNumber(u"1e400").ok());
    EXPECT_EQ(val(u"1e400"), 0.0);
    // 8-bit bytes above 127 end a number like any other letter.
    EXPECT_EQ(val(QByteArray("42\xb0"
                             "5")),
              42.0);
}

TEST_P(NumberText, ParseNumberAndBool) {
    EXPECT_DOUBLE_EQ(parseNumber(u"  -3.25 ").valueOr(0), -3.25);
    EXPECT_DOUBLE_EQ(parseNumber(u"&H10").valueOr(0), 16.0);
    // parseNumber must use up the whole text, so "12abc" and "1e" fail here although leadingNumber
    // reads 12 and 1 from them.
    for (const char* bad : {"", "12abc", "1,5", ".", "&H", "yes", "1e"}) {
        EXPECT_FALSE(parseNumber(QString::fromLatin1(bad)).ok()) << bad;
    }
    struct Case {
        const char* text;
        int expected;  // -1 failure
    };
    // Words match in either case and surrounding blanks are ignored. A number counts as true when
    // it is not zero, so "2.5" and "-1" are true, but "yes" is a failure rather than false.
    const Case cases[] = {{"True", 1}, {"true", 1}, {"FALSE", 0}, {"-1", 1},  {"1", 1},
                          {"0", 0},    {"yes", -1}, {"", -1},     {"2.5", 1}, {" False ", 0}};
    for (const Case& c : cases) {
        const Result<bool> r = parseBool(QString::fromLatin1(c.text));
        if (c.expected < 0) {
            EXPECT_FALSE(r.ok()) << c.text;
        } else {
            ASSERT_TRUE(r.ok()) << c.text;
            EXPECT_EQ(r.value(), c.expected == 1) << c.text;
        }
    }
}

TEST_P(NumberText, RoundingAndIntegerRanges) {
    struct Case {
        double value;
        double rounded;
    };
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The comparison uses ==, which
    // treats -0.0 and 0.0 as equal, so the -0.4 row does not check the sign of zero. 1e16 + 2 is
    // already whole and must come back unchanged.
    const Case cases[] = {{2.5, 2},
                          {3.5, 4},
                          {-2.5, -2},
                          {-3.5, -4},
                          {0.5, 0},
                          {1.5, 2},
                          {2.4999, 2},
                          {-0.4, -0.0},
                          {1e16 + 2, 1e16 + 2},
                          {4503599627370495.5, 4503599627370496.0},  // 2^52 - 0.5: odd below, even above
                          {-4503599627370493.5, -4503599627370494.0},
                          {-1.5, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.value), c.rounded) << c.value;
    }
    // The range applies to the rounded value: 32767.4 rounds to 32767 and fits, and the tie
    // -32768.5 goes to the even -32768 and fits too. The fallback 0 differs from the expected
    // values, so a failed conversion shows up as a mismatch.
    EXPECT_EQ(toInt16(32767.4).valueOr(0), 32767);
    EXPECT_FALSE(toInt16(32767.5).ok());  // rounds to 32768
    EXPECT_EQ(toInt16(-32768.5).valueOr(0), -32768);
    EXPECT_FALSE(toInt16(40000).ok());
    EXPECT_FALSE(toInt16(std::nan("")).ok());
    EXPECT_EQ(toInt32(2147483647.0).valueOr(0), 2147483647);
    EXPECT_FALSE(toInt32(2147483648.0).ok());
    EXPECT_EQ(toInt32(-2.5).valueOr(0), -2);
    EXPECT_EQ(toByte(255.4).valueOr(0), 255);
    EXPECT_FALSE(toByte(-1).ok());
    EXPECT_FALSE(toIntegerInRange(65535.6, 1, 65535).has_value());  // rounds to 65536
    EXPECT_EQ(toIntegerInRange(0.5, 1, 65535), std::nullopt);       // rounds to 0
    EXPECT_EQ(toIntegerInRange(1.5, 1, 65535), 2);
    EXPECT_EQ(toIntegerInRange(-32768.4, -32768, 32767), -32768);
    EXPECT_FALSE(toIntegerInRange(std::nan(""), 0, 1).has_value());

    // Decimal ties also go to the even digit: 0.125 lies between 0.12 and 0.13 and gives 0.12,
    // while 0.135 gives 0.14.
    EXPECT_DOUBLE_EQ(roundToDecimals(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(roundToDecimals(0.135, 2), 0.14);
    EXPECT_DOUBLE_EQ(roundToDecimals(-1.2345, 3), -1.234);
    EXPECT_DOUBLE_EQ(roundToDecimals(99.995, 2), 100.0);
}

TEST_P(NumberText, FormatPatterns) {
    struct Case {
        double value;
        const char* pattern;
        const char* expected;
    };
    // Patterns round ties away from zero, unlike roundHalfEven: 2.5 with "0" gives 3. 1.005 must
    // give 1.01 although the stored double lies slightly below it, so rounding has to start from
    // the decimal digits. A percent sign multiplies by 100, and a trailing comma divides by 1000,
    // so 1234567 becomes 1,235. Semicolons separate the sections for positive, negative and zero;
    // an empty negative section falls back to the first one with a minus sign.
    const Case cases[] = {
        {3.14159, "#0.000", "3.142"},
        {3.14159, "00.000", "03.142"},
        {123.4567, "###.###", "123.457"},
        {0.5, "###.###", ".5"},
        {0, "###.###", "."},
        {5, "#.##", "5."},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {7, "00", "07"},
        {123, "00", "123"},
        {12345.678, "##0.00", "12345.68"},
        {1.005, "0.00", "1.01"},
        {-0.001, "0.00", "0.00"},
        {-1.5, "0.0", "-1.5"},
        {0.1234, "00.0%", "12.3%"},
        {1420.40575, "###.### Mhz", "1420.406 Mhz"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.9, "#,##0", "1,000"},
        {1234567, "#,##0,", "1,235"},
        {12345, "0.00E+00", "1.23E+04"},
        {0.00012, "0.0E-00", "1.2E-04"},
        {12345, "0.0E-00", "1.2E04"},
        {0, "0.00E+00", "0.00E+00"},
        {9.999, "0.00E+00", "1.00E+01"},
        {-4, "0;(0)", "(4)"},
        {0, "0;(0);\"zero\"", "zero"},
        {-4, "0;;zero", "-4"},
        {12.5, ".00", "12.50"},
        {0, "##", ""},
        {0.4, "#", ""},
        {42, "\\#0", "#42"},
        {1.23456789, "#######0.00000000", "1.23456789"},
        {0.25, "0.000000 MHz", "0.250000 MHz"},
        {0.5, "", "0.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern)), QLatin1String(c.expected))
            << c.value << " with " << c.pattern;
    }
    // The last argument replaces the decimal point alone: the grouping comma stays as it is, and
    // so does the point inside the quoted text.
    EXPECT_EQ(formatNumber(1234.5, u"#,##0.00 \"m.s\"", u','), QStringLiteral("1,234,50 m.s"));
    EXPECT_EQ(formatNumber(0.5, u"###.#", u','), QStringLiteral(",5"));
}

}  // namespace
}  // namespace common
