#pragma once
// The page layouts of the ephemeris printout and the prediction printout.

#include "dorvane/planner/ephemeris_table.h"
#include "dorvane/planner/predictions.h"
#include "platform/printer.h"

namespace dorvane::planner {

// Height of a line of type of the given size, in inches.
double lineHeightInches(double pointSize);

// What both printouts name beside their tables.
struct PrintHeading {
    QString date;  // the date in the preferred order
    QString longitudeText;
    QString westLetter;
    QString latitudeText;
};

// Title, site, the six value labels and the table, paged before any row that would start at
// 10 inches or lower; each later page starts with its number and the column titles.
platform::PrintDocument ephemerisPrintout(const EphemerisTable& shown, const PrintHeading& heading);

// One page: title, site, limits, version and the Begin/End table.
platform::PrintDocument predictionPrintout(const PredictionGrid& grid, const PrintHeading& heading,
                                           const LimitTexts& limits, const QString& versionText);

}  // namespace dorvane::planner
