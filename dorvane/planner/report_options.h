#pragma once
// The report-options window's logic: the boxes it opens with, the checks of its OK button and
// the settings it keeps.

#include "dorvane/planner/predictions.h"

#include <QString>

#include <optional>

namespace platform {
class SettingsStore;
}

namespace dorvane::planner {

struct ReportOptionBoxes {
    QString txtSYear, txtSMonth, txtSDay;
    QString txtEYear, txtEMonth, txtEDay;
    QString txtMin = QStringLiteral("0");
    // Check box values: 0 clear, 1 checked, 2 grayed.
    int chkHeader = 1;
    int chkHA = 0;
    int chkIoOnly = 0;
    int chkNoNONE = 0;
};

// Form_Load: the start day is predictTime when given, else now; the end is the first day of the
// following month. The stored flags and minimum are put into options as well.
ReportOptionBoxes openReportOptions(const platform::SettingsStore& settings,
                                    std::optional<double> predictTime, double now, ReportOptions& options);

// cmdOK_Click: on success options hold the entry and the settings are written; otherwise the
// error is the message to show and nothing changes but a negative minimum, which becomes "0".
common::Status acceptReportOptions(ReportOptionBoxes& boxes, ReportOptions& options,
                                   platform::SettingsStore& settings);

}  // namespace dorvane::planner
