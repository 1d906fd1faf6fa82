#pragma once
// "Alt Az Table File Creator": Jupiter's and/or the Sun's altitude and azimuth over a range of
// days, with the date and time when asked, as fixed-length records or plain lines.

#include "dorvane/planner/ephemeris_table.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::planner::ui {

class FormAltAzTable : public QDialog {
    Q_OBJECT
public:
    explicit FormAltAzTable(PlannerCore& core, QWidget* parent = nullptr);

    void cmdCreate_Click();

private:
    AltAzLayout layout() const;

    PlannerCore& m_core;
    QLineEdit *txtYS, *txtMS, *txtDS, *txtYE, *txtME, *txtDE;
    QComboBox* Combo1;
    QRadioButton *OptJup, *OptSun, *OptBoth;
    QCheckBox *ChkIncludeDate, *chkIncludeTime, *chkRandomAccess;
    QLabel* LBLS;
};

}  // namespace dorvane::planner::ui
