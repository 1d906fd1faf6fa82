/*
 * Checks the report options window without showing it, through the text and check box values it
 * exchanges. openReportOptions fills the boxes from stored settings, the options in memory and a
 * date; acceptReportOptions validates the boxes, then updates the options and the settings. An
 * in-memory settings store lets the tests see the exact strings written and whether a rejected
 * entry left anything behind.
 */
#include "dorvane/planner/report_options.h"
#include "dorvane/engine/settings_title.h"
#include "dorvane/planner/report_settings.h"

#include "common/date_value.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/fakes/memory_settings_store.h"

#include <gtest/gtest.h>

namespace dorvane::planner {
namespace {

// The default "(none)" tells a key that was never written from one stored with some value.
QString stored(const platform::SettingsStore& s, const char* key) {
    return s.value(engine::kSettingsTitle, engine::kSettingsSection, QString::fromLatin1(key),
                   QStringLiteral("(none)"));
}

TEST(ReportOptionsWindow, OpensOnThePredictedDayUntilTheFirstOfNextMonth) {
    platform::fakes::MemorySettingsStore settings;
    // Check box values are stored with a leading space, and reading has to accept that form.
    settings.setValue(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("ReportIoOnly"),
                      QStringLiteral(" 1"));
    settings.setValue(engine::kSettingsTitle, engine::kSettingsSection, QStringLiteral("ReportMinDuration"),
                      QStringLiteral("12.5"));
    ReportOptions options;
    // Nothing is stored for this choice, so the hour angle box below shows the value already held
    // in memory.
    options.ReportIncludeHA = true;
    // The predicted day wins over today's date, here in 2030, and its time of day is dropped: 15
    // March plus 0.7 still opens on the 15th. The end becomes 1 April.
    ReportOptionBoxes b = openReportOptions(settings, common::dateSerial(2024, 3, 15) + 0.7,
                                            common::dateSerial(2030, 1, 1), options);
    EXPECT_EQ(QStringList({b.txtSYear, b.txtSMonth, b.txtSDay, b.txtEYear, b.txtEMonth, b.txtEDay}),
              QStringList({"2024", "03", "15", "2024", "04", "01"}));
    EXPECT_EQ(b.chkIoOnly, 1);
    // With no stored value the header box starts checked, while the NONE box starts clear.
    EXPECT_EQ(b.chkHeader, 1);
    EXPECT_EQ(b.chkNoNONE, 0);
    EXPECT_EQ(b.chkHA, 1);
    // Opening also loads the stored values into the options, not just into the boxes.
    EXPECT_TRUE(options.ReportIoOnly);
    EXPECT_FLOAT_EQ(options.ReportMinDuration, 12.5f);

    // Without a predicted day today's date is used, and the end rolls over the year: 31 December
    // 2023 gives 1 January 2024.
    b = openReportOptions(settings, std::nullopt, common::dateSerial(2023, 12, 31) + 0.5, options);
    EXPECT_EQ(QStringList({b.txtSYear, b.txtSMonth, b.txtSDay, b.txtEYear, b.txtEMonth, b.txtEDay}),
              QStringList({"2023", "12", "31", "2024", "01", "01"}));
}

TEST(ReportOptionsWindow, OkChecksTheDatesInOrder) {
    struct Case {
        QStringList start, end;
        const char* message;  // nullptr: accepted
    };
    // Years 1900 and 3000 are themselves allowed, and a period may start and end on one day. Where
    // two fields are wrong the order shows: start day 40 with end month 13 reports the month, so
    // months are checked before days. Day limits follow the calendar, with 29 February valid in
    // 2024 but not in 2023.
    const Case cases[] = {
        {{"1900", "01", "01"}, {"3000", "12", "31"}, nullptr},
        {{"2024", "02", "29"}, {"2024", "02", "29"}, nullptr},
        {{"1899", "01", "01"}, {"2024", "01", "01"}, "Invalid Start Year"},
        {{"2024", "01", "01"}, {"3001", "01", "01"}, "Invalid End Year"},
        {{"2024", "01", "40"}, {"2024", "13", "01"}, "Invalid End Month"},
        {{"2024", "0", "01"}, {"2024", "12", "01"}, "Invalid Start Month"},
        {{"2024", "04", "01"}, {"2024", "04", "31"}, "Invalid End Day"},
        {{"2023", "02", "29"}, {"2023", "03", "01"}, "Invalid Start Day"},
        {{"2024", "09", "31"}, {"2024", "10", "01"}, "Invalid Start Day"},
        {{"2024", "05", "02"},
         {"2024", "05", "01"},
         "You entered a which occurs ending date before the start date."},
    };
    for (const Case& c : cases) {
        // A new store for each case, so a value written by an accepted case cannot hide a write by
        // a rejected one.
        platform::fakes::MemorySettingsStore settings;
        ReportOptionBoxes b;
        b.txtSYear = c.start[0], b.txtSMonth = c.start[1], b.txtSDay = c.start[2];
        b.txtEYear = c.end[0], b.txtEMonth = c.end[1], b.txtEDay = c.end[2];
        ReportOptions options;
        const common::Status s = acceptReportOptions(b, options, settings);
        if (c.message) {
            EXPECT_EQ(s.errorText(), QString::fromLatin1(c.message)) << c.start.join('-').toStdString();
            // A rejected entry must not have stored the header choice.
            EXPECT_EQ(stored(settings, "ReportHeader"), QStringLiteral("(none)"));
        } else {
            EXPECT_TRUE(s.ok()) << s.errorText().toStdString();
            EXPECT_DOUBLE_EQ(options.ReportStartDate,
                             common::dateSerial(c.start[0].toInt(), c.start[1].toInt(), c.start[2].toInt()));
        }
    }
}

TEST(ReportOptionsWindow, OkStoresTheChoicesInTheirForms) {
    platform::fakes::MemorySettingsStore settings;
    ReportOptionBoxes b;
    b.txtSYear = b.txtEYear = QStringLiteral("2024");
    b.txtSMonth = b.txtEMonth = QStringLiteral("6");
    b.txtSDay = QStringLiteral("1");
    b.txtEDay = QStringLiteral("30");
    // A negative duration is raised to 0, and the corrected value is written back into the box as
    // well as the settings.
    b.txtMin = QStringLiteral("-5");
    b.chkHeader = 2;  // grayed counts as not set
    b.chkHA = 1;
    ReportOptions options;
    ASSERT_TRUE(acceptReportOptions(b, options, settings).ok());
    EXPECT_EQ(b.txtMin, QStringLiteral("0"));
    EXPECT_FALSE(options.ReportHeader);
    EXPECT_TRUE(options.ReportIncludeHA);
    EXPECT_EQ(stored(settings, "ReportMinDuration"), QStringLiteral("0"));
    // The raw box state is stored, so grayed stays 2 in the settings although the option itself is
    // false.
    EXPECT_EQ(stored(settings, "ReportHeader"), QStringLiteral(" 2"));
    EXPECT_EQ(stored(settings, "ReportIncludeHA"), QStringLiteral(" 1"));
    EXPECT_EQ(stored(settings, "ReportIoOnly"), QStringLiteral(" 0"));
    // Reads the stored " 1" back, which shows that the written form and the reader agree.
    EXPECT_TRUE(readReportIncludeHA(settings));
}

}  // namespace
}  // namespace dorvane::planner
