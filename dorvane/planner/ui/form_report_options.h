#pragma once
// "Report Options": the date range, minimum length and layout choices of a prediction report.

#include "dorvane/planner/report_options.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace dorvane::planner::ui {

class FormReportOptions : public QDialog {
    Q_OBJECT
public:
    // Form_Load: fills the boxes; options receive the stored choices.
    FormReportOptions(platform::SettingsStore& settings, platform::UserPrompts& prompts,
                      ReportOptions& options, std::optional<double> predictTime, double now, int dFormat,
                      QWidget* parent = nullptr);

    // True once OK has been accepted (the report is to be written).
    bool accepted() const { return m_accepted; }
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    ReportOptionBoxes boxes() const;

    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    ReportOptions& m_options;
    bool m_accepted = false;
    QLineEdit *txtSYear, *txtSMonth, *txtSDay, *txtEYear, *txtEMonth, *txtEDay, *txtMin;
    QCheckBox *chkHeader, *chkHA, *chkIoOnly, *chkNoNONE;
};

}  // namespace dorvane::planner::ui
