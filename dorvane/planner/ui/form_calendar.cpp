/*
 * Wraps a month calendar in a dialog that takes and returns dates as numeric values, converting to
 * QDate on the way in and back again on OK. The result stays in the dialog after it closes, so the
 * caller reads the date and the cancel flag from it then.
 */
#include "dorvane/planner/ui/form_calendar.h"

#include "common/date_value.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

FormCalendar::FormCalendar(double calendarDate, QWidget* parent) : QDialog(parent), m_date(calendarDate) {
    setObjectName(QStringLiteral("FormCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setSelectedDate(common::toQDate(calendarDate));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Calendar1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &FormCalendar::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormCalendar::cmdCancel_Click);
    // A single click only moves the focus to OK, so that Enter can confirm the day.
    connect(Calendar1, &QCalendarWidget::clicked, ok, [ok] { ok->setFocus(); });
    // Activating a day, as with a double click, confirms it at once.
    connect(Calendar1, &QCalendarWidget::activated, this, &FormCalendar::cmdOK_Click);
}

void FormCalendar::cmdOK_Click() {
    // Nothing else changes m_date after construction, so after Cancel it still holds the opening
    // value.
    m_date = common::fromQDate(Calendar1->selectedDate());
    m_cancelled = false;
    accept();
}

void FormCalendar::cmdCancel_Click() {
    m_cancelled = true;
    reject();
}

}  // namespace dorvane::planner::ui
