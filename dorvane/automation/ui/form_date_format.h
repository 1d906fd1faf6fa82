#pragma once
// FormDateFormat ("Select a Date Format"): the order of the date boxes, kept in the planner's settings.

#include <QDialog>

#include <array>

class QRadioButton;

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::automation::ui {

class FormDateFormat : public QDialog {
    Q_OBJECT
public:
    explicit FormDateFormat(planner::PlannerCore& core, QWidget* parent = nullptr);
    void cmdOK_Click();

private:
    planner::PlannerCore& m_core;
    std::array<QRadioButton*, 3> OptDFormat{};
};

}  // namespace dorvane::automation::ui
