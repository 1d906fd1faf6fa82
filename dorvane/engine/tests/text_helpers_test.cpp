// Time entry, degree and date texts, in the C locale and in a comma-decimal locale.

#include "dorvane/engine/text_helpers.h"
#include "dorvane/engine/ephemeris.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace dorvane::engine {
namespace {

// Runs each test once in the C locale and once with German (comma-decimal) defaults.
class TextHelpers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Copied into a string because a later setlocale call may overwrite the text its returned
        // pointer refers to.
        m_saved = std::setlocale(LC_ALL, nullptr);
        // As a std::string the comparison below is by text; two const char* would compare
        // addresses.
        const std::string name = GetParam();
        if (name == "C") {
            QLocale::setDefault(QLocale::c());
            std::setlocale(LC_ALL, "C");
        } else {
            // Qt's default locale is separate from the C library's, so this half of the setup
            // holds even when the setlocale call below fails.
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            std::setlocale(LC_ALL, "de_DE.UTF-8");  // falls back silently when not installed
        }
    }
    void TearDown() override {
        // The Qt default goes back to the C locale, not to a saved value; only the C library's
        // locale is restored from m_saved.
        QLocale::setDefault(QLocale::c());
        std::setlocale(LC_ALL, m_saved.c_str());
    }

private:
    std::string m_saved;
};

TEST_P(TextHelpers, ParseTimeEntryNormalisesOrRefuses) {
    struct Case {
        const char* entry;
        const char* result;  // nullptr: refused
        const char* trimmed;
    };
    // Colon positions decide several refusals: "1::3" has its second colon in third place, too
    // early, while "12::00" has it in fourth and its empty minutes become 00. A refused entry
    // still comes back trimmed, as " :12:30 " shows.
    const Case cases[] = {
        {"  9:5:7  ", "09:05:07", "09:05:07"}, {"23:59:59", "23:59:59", "23:59:59"},
        {"1:2:3", "01:02:03", "01:02:03"},     {"12::00", "12:00:00", "12:00:00"},
        {"00:00:00", "00:00:00", "00:00:00"},  {"24:00:00", nullptr, "24:00:00"},
        {"12:60:00", nullptr, "12:60:00"},     {"12:30:60", nullptr, "12:30:60"},
        {"12:30", nullptr, "12:30"},           {"1230", nullptr, "1230"},
        {"12h30:00", nullptr, "12h30:00"},     {"123", nullptr, "123"},
        {" :12:30 ", nullptr, ":12:30"},       {"1::3", nullptr, "1::3"},
        {"-1:00:00", nullptr, "-1:00:00"},     {"1.5:00:00", nullptr, "1.5:00:00"},
        {"12,5:00:00", nullptr, "12,5:00:00"}, {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        QString entry = QString::fromLatin1(c.entry);
        const common::Result<QString> r = ParseTimeEntry(entry);
        if (c.result) {
            // ASSERT rather than EXPECT, since value() is read next and a refused result has none
            // to compare.
            ASSERT_TRUE(r.ok()) << c.entry;
            EXPECT_EQ(r.value(), QLatin1String(c.result)) << c.entry;
        } else {
            ASSERT_FALSE(r.ok()) << c.entry;
            EXPECT_EQ(r.errorText(), QLatin1String(kTimeFormatErrorText));
        }
        EXPECT_EQ(entry, QLatin1String(c.trimmed)) << c.entry;
    }
}

TEST_P(TextHelpers, DegreeAndHourTextsTruncateMinutes) {
    struct Case {
        double value;
        const char* text;
    };
    // 12.9999 has 59.994 minutes and must show 59; rounding would carry it to 13:00. -0.5 must
    // keep its sign although its whole part is 0.
    const Case cases[] = {
        {5.5, "05:30"},    {-5.5, "-05:30"},  {-0.5, "-00:30"}, {12.9999, "12:59"}, {123.25, "123:15"},
        {-0.25, "-00:15"}, {23.999, "23:59"}, {0.0, "00:00"},   {6.5, "06:30"},     {359.99, "359:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DegreesToDDMM(c.value), QLatin1String(c.text)) << c.value;
        EXPECT_EQ(HoursToHHMM(c.value), QLatin1String(c.text)) << c.value;
    }
}

TEST_P(TextHelpers, MinuteCountsAsHoursAndMinutes) {
    struct Case {
        double minutes;
        const char* text;
    };
    // A full day reads 24:00 and does not wrap to 00:00.
    const Case cases[] = {{0, "00:00"}, {61, "01:01"}, {599, "09:59"}, {1439, "23:59"}, {1440, "24:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(MinutesToHHMM(c.minutes), QLatin1String(c.text)) << c.minutes;
}

TEST_P(TextHelpers, DatesFollowThePreferredOrder) {
    // The 13:00 part must leave no trace in the date texts.
    const double date = dateValueFrom(2017, 3, 5, 13, 0, 0);
    struct Case {
        int dFormat;
        QLocale locale;
        const char* text;
        const char* caption;
    };
    // The order comes from dFormat and the separator from the locale, independently: the last row
    // has year-first order with the German point.
    const Case cases[] = {
        {0, QLocale::c(), "2017/03/05", "YYYY  MM  DD"},
        {1, QLocale(QLocale::English, QLocale::UnitedStates), "03/05/2017", "MM  DD YYYY"},
        {2, QLocale(QLocale::German, QLocale::Germany), "05.03.2017", "DD  MM  YYYY"},
        {0, QLocale(QLocale::German, QLocale::Germany), "2017.03.05", "YYYY  MM  DD"},
    };
    for (const Case& c : cases) {
        QString caption = QStringLiteral("before");
        EXPECT_EQ(FormatDateByPreference(date, c.dFormat, caption, c.locale), QLatin1String(c.text));
        EXPECT_EQ(caption, QLatin1String(c.caption));
    }
    QString caption = QStringLiteral("kept");
    // 3 is outside the known orders 0 to 2: the text is empty and the caller's caption stays
    // untouched.
    EXPECT_TRUE(FormatDateByPreference(date, 3, caption).isEmpty());
    EXPECT_EQ(caption, QLatin1String("kept"));
}

// The value just picks a branch in SetUp, where anything but "C" gets the German settings. Another
// locale would need a branch of its own there.
INSTANTIATE_TEST_SUITE_P(Locales, TextHelpers, ::testing::Values("C", "de_DE"));

}  // namespace
}  // namespace dorvane::engine
