/*
 * Lets the user pick a planner report, set its offsets and follow-up program, and arm or disarm
 * the schedule built from it. The shared options are the link between the steps: InitForm copies
 * them into the controls, SetParams copies the controls back, and SaveParams writes the options to
 * the settings store, so it needs SetParams first. loadReport fills the list, and its result
 * decides whether the schedule may be armed. DorvaneDoSchedule is read throughout as the armed
 * state.
 */
#include "spectrograph/instruments/ui/form_run_from_sched_file.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "common/file_routines.h"
#include "common/number_text.h"
#include "desktop/ui/window_helpers.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/instruments/schedule_loader.h"
#include "spectrograph/instruments/schedule_settings.h"
#include "spectrograph/instruments/schedule_timer.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::instruments {

namespace {

QString offsetText(double minutes) {
    return common::strText(minutes);
}

}  // namespace

// The services are held mostly as references, so the options, loader, timer, prompts and store
// must outlive the window; only programDir is a copy.
FormRunFromSchedFile::FormRunFromSchedFile(ReportWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_s(std::move(services)) {
    setObjectName(QStringLiteral("FormRunFromSchedFile"));
    setProperty("tag", QStringLiteral("Dorvane"));
    // Closing deletes the window, so it must be created with new, and a pointer to it is not valid
    // after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Run From Dorvane Schedule File"));
    auto* grid = new QGridLayout(this);
    auto label = [&](const char* name, const QString& text, int row) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, 0, 1, 3);
    };
    auto edit = [&](const char* name, int row, int span) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        grid->addWidget(e, row, 0, 1, span);
        return e;
    };
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    label("Label3", QStringLiteral("Dorvane Schedule File"), 0);
    m_file = edit("txtFile", 1, 2);
    desktop::showWholeText(m_file);
    auto* browse = button("cmdBrowse", QStringLiteral("Browse"));
    grid->addWidget(browse, 1, 2);
    label("Label1", QStringLiteral("Start Offset Minutes  (negative starts early)"), 2);
    m_startOffset = edit("txtStartOffset", 3, 1);
    label("Label2", QStringLiteral("Stop Offset Minutes  (negative ends early)"), 4);
    m_endOffset = edit("txtEndOffset", 5, 1);
    label(
        "Label4",
        QStringLiteral("Run this program after the scheduled session has finished. Leave blank if not used."),
        6);
    m_shell = edit("txtShell", 7, 2);
    desktop::showWholeText(m_shell);
    auto* browseShell = button("cmdBrowseShell", QStringLiteral("Browse"));
    grid->addWidget(browseShell, 7, 2);
    m_save = new QCheckBox(QStringLiteral("Save data locally."), this);
    m_save->setObjectName(QStringLiteral("chkSaveData"));
    grid->addWidget(m_save, 8, 0, 1, 3);
    m_disconnect = new QCheckBox(QStringLiteral("In Client Mode, disconnect after scheduled run."), this);
    m_disconnect->setObjectName(QStringLiteral("chkDisconnect"));
    grid->addWidget(m_disconnect, 9, 0, 1, 3);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setMinimumHeight(160);
    grid->addWidget(m_list, 10, 0, 1, 3);
    m_activate = button("cmdActivate", QStringLiteral("Press to Activate"));
    QFont bold = m_activate->font();
    bold.setPointSize(12);
    bold.setBold(true);
    m_activate->setFont(bold);
    grid->addWidget(m_activate, 11, 0, 1, 3);
    auto* save = button("cmdSave", QStringLiteral("&Save as Defaults"));
    auto* ok = button("cmdOK", QStringLiteral("&OK"));
    auto* cancel = button("cmdCancel", QStringLiteral("&Cancel"));
    grid->addWidget(save, 12, 0);
    grid->addWidget(ok, 12, 1);
    grid->addWidget(cancel, 12, 2);

    connect(browse, &QPushButton::clicked, this, &FormRunFromSchedFile::cmdBrowse_Click);
    connect(browseShell, &QPushButton::clicked, this, &FormRunFromSchedFile::cmdBrowseShell_Click);
    connect(m_activate, &QPushButton::clicked, this, &FormRunFromSchedFile::cmdActivate_Click);
    // SaveParams reads the options and not the controls, hence SetParams before it. The window
    // stays open.
    connect(save, &QPushButton::clicked, this, [this] {
        SetParams();
        SaveParams();
    });
    // OK changes the options in memory; the settings store is written only by the save button and
    // the two Browse buttons.
    connect(ok, &QPushButton::clicked, this, [this] {
        SetParams();
        close();
    });
    // Cancel drops what was typed or ticked, but a file taken through Browse is already in the
    // options and the store.
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    // Last, because it fills the controls made above. It may load the report, so a message about a
    // bad time can appear before the window is shown.
    InitForm();
}

// The list is emptied before the read, so a failed load leaves no rows of an earlier report. A bad
// time is reported here with its detail; other failures just return false, and the Browse handlers
// add their own general message. The list's minimum width is set anew at each successful load: a
// longest line of 300, a frame of 1 and a scroll bar of 17 give 300 + 2 + 17 + 8 = 327.
bool FormRunFromSchedFile::loadReport(const QString& path) {
    m_list->clear();
    const ReportSchedule report =
        m_s.options.DorvaneDoSchedule ? m_s.loader.readReport(path) : m_s.loader.LoadReportSchedule(path);
    if (report.outcome == ReportSchedule::Outcome::BadTime)
        m_s.prompts.message(QStringLiteral("Time incorrect format in ") + path + QStringLiteral(", ") +
                            report.error);
    if (report.outcome != ReportSchedule::Outcome::Read)
        return false;
    for (const ScheduleRec& entry : report.table.entries)
        m_list->addItem(reportListLine(entry));
    // Wide enough for its longest line with the scroll bar beside it.
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + 2 * m_list->frameWidth() +
                            m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    return true;
}

// Changes the controls alone, neither the options nor the timer. The offsets are locked while
// armed, since SetParams hands them over at the moment of arming.
void FormRunFromSchedFile::setArmedLook(bool armed) {
    m_activate->setText(armed ? QStringLiteral("Press to Deactivate") : QStringLiteral("Press to Activate"));
    m_startOffset->setEnabled(!armed);
    m_endOffset->setEnabled(!armed);
}

// Overwrites all the entries from the options, so calling it again discards edits that SetParams
// has not taken.
void FormRunFromSchedFile::InitForm() {
    const auto& o = m_s.options;
    m_shell->setText(o.DorvaneShell);
    m_file->setText(o.DorvaneFileName);
    m_startOffset->setText(offsetText(o.DorvaneStartOffset).trimmed());
    m_endOffset->setText(offsetText(o.DorvaneEndOffset).trimmed());
    // A blank name skips the load, so a first use without a report brings up no message.
    const bool loaded = !o.DorvaneFileName.trimmed().isEmpty() && loadReport(o.DorvaneFileName);
    m_save->setChecked(o.SaveOnSchedules);
    m_disconnect->setChecked(o.ClientScheduleDisconnect);
    const bool armed = m_s.options.DorvaneDoSchedule;
    setArmedLook(armed);
    if (!armed)
        m_activate->setText(QStringLiteral("Press to Activate."));
    // An armed schedule can be disarmed from here even when its report can no longer be read.
    m_activate->setEnabled(armed || loaded);
}

void FormRunFromSchedFile::cmdBrowse_Click() {
    // While armed, loadReport would fill the list from a copy, so a new file name here would no
    // longer match the schedule in force.
    if (m_s.options.DorvaneDoSchedule) {
        m_s.prompts.message(QStringLiteral("Deactivate before loading a new schedule file."));
        return;
    }
    const QString current = m_s.options.DorvaneFileName;
    const QString folder = current.isEmpty() ? m_s.programDir + u'/' : common::StripFileName(current);
    const QString path = m_s.prompts.openFileName(QStringLiteral("Load Dorvane Report File"), folder,
                                                  QStringLiteral("Dorvane Report (*.txt);;Any (*.*) (*)"));
    if (path.isEmpty())
        return;
    // On failure the box is emptied and arming is blocked, but the options and the store still
    // hold the former name until SetParams takes over the empty box.
    if (!loadReport(path)) {
        m_s.prompts.message(QStringLiteral("There was a problem with the Dorvane Report File.\r\n") + path);
        m_activate->setEnabled(false);
        m_file->clear();
        return;
    }
    m_s.options.DorvaneFileName = path;
    storeReportFile(m_s.store, path);
    m_file->setText(path);
    m_activate->setEnabled(true);
}

// The chosen program goes to the options, the box and the store before the report is read again,
// so it is kept even if that read fails. The reload uses the file name in the options, not a name
// typed in the box, and puts that name back into the box.
void FormRunFromSchedFile::cmdBrowseShell_Click() {
    const QString current = m_s.options.DorvaneShell;
    const QString folder = current.isEmpty() ? m_s.programDir + u'/' : common::StripFileName(current);
    const QString path =
        m_s.prompts.openFileName(QStringLiteral("Select Executable to Run after Dorvane Scheduled Sessions"),
                                 folder, QStringLiteral("Any (*.*) (*)"));
    if (path.isEmpty())
        return;
    m_s.options.DorvaneShell = path;
    m_shell->setText(path);
    storeReportShell(m_s.store, path);
    const QString report = m_s.options.DorvaneFileName;
    if (!loadReport(report)) {
        m_s.prompts.message(QStringLiteral("There was a problem with the Dorvane Report File.\r\n") + report);
        m_activate->setEnabled(false);
        m_file->clear();
        return;
    }
    m_file->setText(report);
    m_activate->setEnabled(true);
}

// Toggles on the current armed state. Disarming takes nothing from the controls; arming does.
void FormRunFromSchedFile::cmdActivate_Click() {
    if (m_s.options.DorvaneDoSchedule) {
        setArmedLook(false);
        m_s.timer.setReportScheduleArmed(false);
        return;
    }
    setArmedLook(true);
    // The options must hold the offsets, file and program from the boxes before the timer is told
    // to arm.
    SetParams();
    m_s.timer.setReportScheduleArmed(true);
}

// The offsets are stored as common::val reads them, with no range check here; negative values are
// meaningful, as -5 starts or ends five minutes early. The program is trimmed, so a box of blanks
// counts as not used.
void FormRunFromSchedFile::SetParams() {
    auto& o = m_s.options;
    o.ClientScheduleDisconnect = m_disconnect->isChecked();
    o.SaveOnSchedules = m_save->isChecked();
    o.DorvaneFileName = m_file->text();
    o.DorvaneEndOffset = common::val(QStringView(m_endOffset->text()));
    o.DorvaneStartOffset = common::val(QStringView(m_startOffset->text()));
    o.DorvaneShell = m_shell->text().trimmed();
    // Without a report there is nothing to run, so the armed flag is dropped too.
    if (o.DorvaneFileName.isEmpty())
        o.DorvaneDoSchedule = false;
}

void FormRunFromSchedFile::SaveParams() {
    storeReportScheduleParams(m_s.store, m_s.options);
}

}  // namespace spectrograph::instruments
