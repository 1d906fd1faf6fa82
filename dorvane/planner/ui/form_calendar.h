#pragma once
// The shared month-calendar date picker.

#include <QDialog>

class QCalendarWidget;

namespace dorvane::planner::ui {

class FormCalendar : public QDialog {
    Q_OBJECT
public:
    // calendarDate: the date value the calendar opens at.
    explicit FormCalendar(double calendarDate, QWidget* parent = nullptr);

    double CalendarDate() const { return m_date; }
    bool CalendarCancelled() const { return m_cancelled; }

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    QCalendarWidget* Calendar1;
    double m_date;
    bool m_cancelled = false;
};

}  // namespace dorvane::planner::ui
