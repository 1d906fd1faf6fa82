/*
 * Converts between the six typed boxes of a date row and one date value, where the time of day is
 * a fraction of a day. Reading stops at the first box that fails, so one refusal is reported at a
 * time, in the order month, day, year, hour, minute, second.
 */
#include "spectrograph/instruments/date_entry.h"

#include <QDate>

#include "common/date_value.h"
#include "common/number_text.h"

namespace spectrograph::instruments {

common::Result<double> readDateEntryRow(const DateEntryBoxes& boxes) {
    auto number = [](const QString& text) { return common::val(QStringView(text)); };
    auto refuse = [](const char* what) {
        return common::Result<double>::failure(QStringLiteral("Bad %1 Entry").arg(QLatin1String(what)));
    };
    const double month = number(boxes.month), day = number(boxes.day), year = number(boxes.year);
    const double hour = number(boxes.hour), minute = number(boxes.minute), second = number(boxes.second);
    // Ranges are tested before rounding: 12.4 is refused, not taken as 12.
    if (month < 1 || month > 12)
        return refuse("Month");
    if (day < 1 || day > 31)
        return refuse("Day");
    if (year < 2001 || year > 2100)
        return refuse("Year");
    if (hour < 0 || hour > 23)
        return refuse("Hour");
    if (minute < 0 || minute > 59)
        return refuse("Minute");
    if (second < 0 || second >= 60)
        return refuse("Second");
    const QDate date(static_cast<int>(common::roundHalfEven(year)),
                     static_cast<int>(common::roundHalfEven(month)),
                     static_cast<int>(common::roundHalfEven(day)));
    // 31 April is refused, not taken as 1 May.
    if (!date.isValid())
        return refuse("Day");
    // Seconds keep their fraction, while hour and minute are rounded. 18:30:00 adds (18 * 60 + 30)
    // / 1440 = 0.7708 day.
    return common::fromQDate(date) +
           (common::roundHalfEven(hour) * 60.0 + common::roundHalfEven(minute)) / 1440.0 + second / 86400.0;
}

DateEntryBoxes dateEntryBoxesFor(double date) {
    const common::DateFields f = common::fieldsFromDate(date);
    auto text = [](int n) { return common::strText(n); };
    // The order must match the field order of DateEntryBoxes: day before month.
    return {text(f.day), text(f.month), text(f.year), text(f.hour), text(f.minute), text(f.second)};
}

}  // namespace spectrograph::instruments
