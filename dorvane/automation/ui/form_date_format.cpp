/*
 * Offers three date orders as radio buttons, starts on the one in use, and on OK writes the choice
 * to the settings and passes it to the display before closing.
 */
#include "dorvane/automation/ui/form_date_format.h"

#include "dorvane/automation/task_settings.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/settings_store.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dorvane::automation::ui {

FormDateFormat::FormDateFormat(planner::PlannerCore& core, QWidget* parent) : QDialog(parent), m_core(core) {
    setObjectName(QStringLiteral("FormDateFormat"));
    setWindowTitle(QStringLiteral("Select a Date Format"));
    auto* layout = new QVBoxLayout(this);
    // The position in this list is the stored format number, so the order must not change: 1 is
    // month first, 2 is day first.
    const char* const captions[] = {"YYYY / MM / DD", "MM / DD / YYYY", "DD / MM / YYYY"};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[i]), this);
        option->setObjectName(QStringLiteral("OptDFormat_%1").arg(i));
        option->setChecked(i == core.state().DFormat);
        OptDFormat[static_cast<std::size_t>(i)] = option;
        layout->addWidget(option);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &FormDateFormat::cmdOK_Click);
}

void FormDateFormat::cmdOK_Click() {
    // Starting from the current value keeps it when no button is checked, as happens if the stored
    // number is outside 0 to 2.
    int format = m_core.state().DFormat;
    for (int i = 0; i < 3; ++i)
        if (OptDFormat[static_cast<std::size_t>(i)]->isChecked())
            format = i;
    planner::storeDateFormat(m_core.settings(), format);
    m_core.display().setDFormat(format);
    accept();
}

}  // namespace dorvane::automation::ui
