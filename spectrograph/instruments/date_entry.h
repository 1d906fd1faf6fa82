#pragma once
// The date-entry window's boxes as a UT date value, with its refusal messages.

#include <QString>

#include "common/result.h"

namespace spectrograph::instruments {

// The six boxes of one row (start or end), as typed.
struct DateEntryBoxes {
    QString day, month, year, hour, minute, second;
};

// The row's date value; a refusal such as "Bad Month Entry" (without the row's name). Empty
// hour, minute and second boxes count as 0; a day the month does not have is refused.
common::Result<double> readDateEntryRow(const DateEntryBoxes& boxes);

// The boxes showing a date value (each number with one leading blank).
DateEntryBoxes dateEntryBoxesFor(double date);

}  // namespace spectrograph::instruments
