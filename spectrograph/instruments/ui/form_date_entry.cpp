/*
 * A dialog for a start and an end time that serves two uses, chosen by whether a ChartView
 * callback is given. Without one it edits an observation schedule: OK writes the times to the
 * shared ScheduleData and closes. With one it acts as a range picker: Apply offers the times to
 * the callback, keeps them if accepted and stays open. Both uses share the same boxes, filled by
 * SetBoxes and read back by cmdOK_Click.
 */
#include "spectrograph/instruments/ui/form_date_entry.h"
#include "spectrograph/state/ut_time.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/date_value.h"
#include "platform/user_prompts.h"
#include "spectrograph/instruments/date_entry.h"
#include "spectrograph/instruments/schedule_timer.h"

namespace spectrograph::instruments {

namespace {

// Starts from the font inherited from the parent and changes only size and weight, so the dialog's
// font has to be set before this is called.
QLabel* heading(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(12);
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

// The data, prompts and clock are held by reference and must outlive the dialog.
FormDateEntry::FormDateEntry(ScheduleData& data, platform::UserPrompts& prompts, const state::UtTime& ut,
                             QWidget* parent, ChartView chartView)
    : QDialog(parent), m_data(data), m_prompts(prompts), m_ut(ut), m_chartView(std::move(chartView)) {
    setObjectName(QStringLiteral("FormDateEntry"));
    setProperty("tag", QStringLiteral("DateEntry"));
    setWindowTitle(QStringLiteral("Enter Start and End Dates and Times for Observations"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* grid = new QGridLayout(this);
    grid->addWidget(heading(QStringLiteral("Label3"), QStringLiteral("Start"), this), 0, 0, 1, 3);
    grid->addWidget(heading(QStringLiteral("Label4"), QStringLiteral("End"), this), 0, 3, 1, 3);
    for (int i = 0; i < 2; ++i) {
        // Start takes grid columns 0 to 2 and End columns 3 to 5.
        const int column = i * 3;
        // Each caption stands over its own box, whatever the font.
        const auto captions = [&](const char* name, int row, const QStringList& words) {
            for (int k = 0; k < words.size(); ++k) {
                auto* caption = new QLabel(words[k], this);
                // Gives names such as Label1_0_2, the Year caption of the Start group.
                caption->setObjectName(QStringLiteral("%1_%2_%3").arg(QLatin1String(name)).arg(i).arg(k));
                caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
                grid->addWidget(caption, row, column + k);
            }
        };
        captions("Label1", 1, {QStringLiteral("Day"), QStringLiteral("Month"), QStringLiteral("Year")});
        captions("Label2", 3, {QStringLiteral("Hour"), QStringLiteral("Minute"), QStringLiteral("Seconds")});
        auto box = [&](const char* name, int row, int offset) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            // The filter sees keys before the box does, which lets the dialog claim Ctrl+Z ahead
            // of the box's own undo.
            edit->installEventFilter(this);
            grid->addWidget(edit, row, column + offset);
            return edit;
        };
        // Braced initialisers run from left to right, so the boxes are created, and by Qt's
        // default tabbed through, from day to second, with Start before End.
        m_rows[static_cast<size_t>(i)] =
            Row{box("txtDay", 2, 0),  box("txtMonth", 2, 1), box("txtYear", 2, 2),
                box("txtHour", 4, 0), box("txtMin", 4, 1),   box("TxtSec", 4, 2)};
    }
    m_daily = new QCheckBox(QStringLiteral("Run Schedule Every Day?"), this);
    m_daily->setObjectName(QStringLiteral("chkDaily"));
    grid->addWidget(m_daily, 5, 0, 1, 3);
    auto* hint = new QLabel(QStringLiteral("ctrl+z for 24 hr default times."), this);
    hint->setObjectName(QStringLiteral("Label5"));
    hint->setStyleSheet(QStringLiteral("color: grey"));
    grid->addWidget(hint, 5, 3, 1, 3);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(ok, 6, 1);
    grid->addWidget(cancel, 6, 4);
    connect(ok, &QPushButton::clicked, this, &FormDateEntry::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormDateEntry::cmdCancel_Click);
    // The daily option and the hint belong to schedules, so the range picker hides them.
    if (m_chartView) {
        ok->setText(QStringLiteral("&Apply"));
        m_daily->hide();
        hint->hide();
    }
    SetBoxes();
}

// Fills both rows from the stored range and, in the range picker, repeats it in the title.
void FormDateEntry::SetBoxes() {
    const double now = m_ut.correctedNow();
    // Zero means that no time is stored; start and end fall back separately.
    const double start = m_data.DateEntryStart != 0 ? m_data.DateEntryStart : now;
    // Times count in days, so 1/24 is one hour: a clock value of 100.5, noon, gives an end at
    // 13:00.
    const double end = m_data.DateEntryEnd != 0 ? m_data.DateEntryEnd : now + 1.0 / 24.0;
    for (size_t i = 0; i < 2; ++i) {
        const DateEntryBoxes b = dateEntryBoxesFor(i == 0 ? start : end);
        const Row& r = m_rows[i];
        r.day->setText(b.day);
        r.month->setText(b.month);
        r.year->setText(b.year);
        r.hour->setText(b.hour);
        r.minute->setText(b.minute);
        r.second->setText(b.second);
    }
    if (m_chartView)
        setWindowTitle(common::formatDate(start, u"HH:nn:ss") + QStringLiteral(" - ") +
                       common::formatDate(end, u"HH:nn:ss"));
}

// Reads both rows before storing either, so a bad End cannot leave a new Start behind.
void FormDateEntry::cmdOK_Click() {
    double values[2] = {0, 0};
    for (size_t i = 0; i < 2; ++i) {
        const Row& r = m_rows[i];
        const auto value =
            readDateEntryRow(DateEntryBoxes{r.day->text(), r.month->text(), r.year->text(), r.hour->text(),
                                            r.minute->text(), r.second->text()});
        // The first unreadable row is reported with its name in front, and the dialog stays open
        // for correction.
        if (!value) {
            m_prompts.message((i == 0 ? QStringLiteral("Start - ") : QStringLiteral("End - ")) +
                              value.errorText());
            return;
        }
        values[i] = *value;
    }
    if (m_chartView) {
        // The callback decides first; if it refuses, the stored range stays as it was.
        if (!m_chartView(values[0], values[1])) {
            m_prompts.message(QStringLiteral("Date Entry Failed."));
            return;
        }
        m_data.DateEntryStart = values[0];
        m_data.DateEntryEnd = values[1];
        // Rewrites the boxes and the title from the range just accepted.
        SetBoxes();
        return;
    }
    m_data.skdStartDateTime = values[0];
    m_data.skdEndDateTime = values[1];
    m_data.DateEntryCanceled = false;
    m_data.TimedRunDaily = m_daily->isChecked();
    accept();
}

// Sets the flag before closing, so code that reacts to the dialog's end already finds it. A range
// applied earlier is not undone.
void FormDateEntry::cmdCancel_Click() {
    m_data.DateEntryCanceled = true;
    reject();
}

// Sets Start to 0:01:00 and End to 23:58:00 and leaves the dates alone; on a single date that
// spans 23 hours and 57 minutes.
void FormDateEntry::defaultTimes() {
    for (size_t i = 0; i < 2; ++i) {
        m_rows[i].hour->setText(i == 0 ? QStringLiteral("0") : QStringLiteral("23"));
        m_rows[i].minute->setText(i == 0 ? QStringLiteral("1") : QStringLiteral("58"));
        m_rows[i].second->setText(QStringLiteral("0"));
    }
}

// Qt offers a key as ShortcutOverride before sending the KeyPress. Accepting the offer keeps a
// shortcut from taking the key, so the press still arrives here.
bool FormDateEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+Z still reaches the box.
        if (key->key() == Qt::Key_Z && key->modifiers() == Qt::ControlModifier) {
            // Acts on the press only, so that one keystroke does not fill the boxes twice.
            if (event->type() == QEvent::KeyPress)
                defaultTimes();
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace spectrograph::instruments
