/*
 * Moves report options between the window's boxes, the options structure and the settings store.
 * openReportOptions fills the boxes from a start moment and the stored values; acceptReportOptions
 * checks the edited boxes and, if they pass, copies them to the options and the store. Check boxes
 * travel as integers and set a flag only at exactly 1, so a grayed box counts as off but is still
 * stored as 2.
 */
#include "dorvane/planner/report_options.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/planner/report_settings.h"

#include <QDate>

#include <cmath>

namespace dorvane::planner {

namespace {

// A day the month has; day 31 in a 30-day month, or 30 February, is refused.
bool dayInMonth(int year, int month, int day) {
    // Expects a month from 1 to 12. 29 February passes for 2024 and fails for 2023.
    return day >= 1 && day <= QDate(year, month, 1).daysInMonth();
}

void fillDate(double date, QString& year, QString& month, QString& day) {
    const engine::MomentFields f = engine::splitDateValue(date);
    year = QString::number(f.year).rightJustified(4, QLatin1Char('0'));
    month = QString::number(f.month).rightJustified(2, QLatin1Char('0'));
    day = QString::number(f.day).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

ReportOptionBoxes openReportOptions(const platform::SettingsStore& settings,
                                    std::optional<double> predictTime, double now, ReportOptions& options) {
    ReportOptionBoxes boxes;
    // A missing or invalid prediction time falls back to now, and flooring drops the time of day.
    const double start =
        std::floor(predictTime && common::isValidDateValue(*predictTime) ? *predictTime : now);
    const engine::MomentFields f = engine::splitDateValue(start);
    // December rolls over into the next year: a start of 15 December 2024 gives an end of 1
    // January 2025.
    const double end =
        engine::dateValueFrom(f.month == 12 ? f.year + 1 : f.year, f.month == 12 ? 1 : f.month + 1, 1);
    fillDate(start, boxes.txtSYear, boxes.txtSMonth, boxes.txtSDay);
    fillDate(end, boxes.txtEYear, boxes.txtEMonth, boxes.txtEDay);
    const StoredReportOptions stored = StoredReportOptions::read(settings);
    boxes.chkIoOnly = stored.ReportIoOnly;
    boxes.chkNoNONE = stored.ReportNoNONE;
    boxes.chkHeader = stored.ReportHeader;
    options.ReportIoOnly = boxes.chkIoOnly == 1;
    options.ReportNoNONE = boxes.chkNoNONE == 1;
    options.ReportHeader = boxes.chkHeader == 1;
    // Unlike the other flags, this one comes from the caller's options and not from the stored
    // value.
    boxes.chkHA = options.ReportIncludeHA ? 1 : 0;
    boxes.txtMin = stored.ReportMinDuration;
    options.ReportMinDuration = static_cast<float>(common::val(boxes.txtMin));
    return boxes;
}

common::Status acceptReportOptions(ReportOptionBoxes& boxes, ReportOptions& options,
                                   platform::SettingsStore& settings) {
    const int sYear = boxNumber(boxes.txtSYear), sMonth = boxNumber(boxes.txtSMonth),
              sDay = boxNumber(boxes.txtSDay);
    const int eYear = boxNumber(boxes.txtEYear), eMonth = boxNumber(boxes.txtEMonth),
              eDay = boxNumber(boxes.txtEDay);
    const auto refuse = [](const char* text) { return common::Status::failure(QString::fromLatin1(text)); };
    // The first failed check decides the message. Months are checked before days, because
    // dayInMonth needs a real month to know its length.
    if (sYear < 1900 || sYear > 3000)
        return refuse("Invalid Start Year");
    if (eYear < 1900 || eYear > 3000)
        return refuse("Invalid End Year");
    if (eMonth < 1 || eMonth > 12)
        return refuse("Invalid End Month");
    if (sMonth < 1 || sMonth > 12)
        return refuse("Invalid Start Month");
    if (!dayInMonth(eYear, eMonth, eDay))
        return refuse("Invalid End Day");
    if (!dayInMonth(sYear, sMonth, sDay))
        return refuse("Invalid Start Day");
    // The box itself is changed ahead of the last check, so the "0" stays even when the dates are
    // then refused.
    if (common::val(boxes.txtMin) < 0.0)
        boxes.txtMin = QStringLiteral("0");
    const double start = engine::dateValueFrom(sYear, sMonth, sDay);
    const double end = engine::dateValueFrom(eYear, eMonth, eDay);
    // Equal dates pass and give a report of one day.
    if (start > end)
        return refuse("You entered a which occurs ending date before the start date.");

    options.ReportStartDate = start;
    options.ReportEndDate = end;
    options.ReportIncludeHA = boxes.chkHA == 1;
    options.ReportIoOnly = boxes.chkIoOnly == 1;
    options.ReportNoNONE = boxes.chkNoNONE == 1;
    options.ReportHeader = boxes.chkHeader == 1;
    options.ReportMinDuration = static_cast<float>(common::val(boxes.txtMin));
    StoredReportOptions stored;
    // Kept as the box's text and not as the float, so the window reopens with the same characters.
    stored.ReportMinDuration = boxes.txtMin;
    stored.ReportHeader = boxes.chkHeader;
    stored.ReportIncludeHA = boxes.chkHA;
    stored.ReportIoOnly = boxes.chkIoOnly;
    stored.ReportNoNONE = boxes.chkNoNONE;
    stored.write(settings);
    return common::Status::success();
}

}  // namespace dorvane::planner
