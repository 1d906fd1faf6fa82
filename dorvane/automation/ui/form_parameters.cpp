/*
 * Edits the automation's task settings: when a task is due and which scripts it runs. The
 * constructor builds the widgets and then fills them from a fresh copy of the settings, which is
 * kept as the base for the edit. On OK the plain fields are put into a copy of that base, while
 * date and time go as text to checkTaskForm, which decides whether the input is accepted and what
 * the boxes should show. Only an accepted result is stored and handed to the automation; Cancel
 * leaves both untouched.
 */
#include "dorvane/automation/ui/form_parameters.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/automation/planner_automation.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/ui/date_captions.h"
#include "dorvane/planner/ui/form_calendar.h"
#include "platform/user_prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dorvane::automation::ui {

namespace {

// Returns the pointer it was given, keeping its type, so a widget can be created, named and placed
// in one expression.
template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Builds the object name of a control that is one of a row: "ChkMode" and 0 give "ChkMode_0".
QString indexed(const char* name, int i) {
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i);
}

// Two is the least width, not a limit: 7 gives "07" and 12 stays "12".
QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// A number box shows its value with "." and no leading blank.
QString plainNumber(float v) {
    return common::plainTextSingle(v);
}

// Group order from the top: slot 4, 1, 2, 3 (control index 3, 0, 1, 2).
constexpr int kGroupOrder[] = {3, 0, 1, 2};
// Both tables are indexed by control index, not by place on the screen. The group drawn first has
// index 3 and so takes "At certain times  ..." and "Label10".
const char* const kGroupCaption[] = {"When conditions are met ...", "When conditions no longer met ....",
                                     "When Alt Az conditions met ....", "At certain times  ..."};
const char* const kGroupLabel[] = {"Label7", "Label5", "Label9", "Label10"};

}  // namespace

// The order matters: loading writes straight into widgets that building has to create first.
FormParameters::FormParameters(PlannerAutomation& automation, planner::PlannerCore& core, QWidget* parent)
    : QDialog(parent), m_automation(automation), m_core(core) {
    setObjectName(QStringLiteral("FormParameters"));
    setWindowTitle(QStringLiteral("Automated Action Parameters"));
    buildControls();
    Form_Load();
}

// Creates the widgets with this dialog as parent, which therefore deletes them. It sets only
// placeholder text; real values come from Form_Load.
void FormParameters::buildControls() {
    auto* outer = new QHBoxLayout(this);
    auto* left = new QGridLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left);
    outer->addLayout(right);
    // The next free row of the left grid. The last widget of a line advances it, so a new line has
    // to do the same or the following one lands on top of it.
    int row = 0;
    left->addWidget(named(new QLabel(QStringLiteral("Conditions"), this), QStringLiteral("Label1")), row++, 0,
                    1, 4);
    OptGMT = named(new QRadioButton(QStringLiteral("GMT"), this), QStringLiteral("OptGMT"));
    OptLocal = named(new QRadioButton(QStringLiteral("Local"), this), QStringLiteral("OptLocal"));
    // Radio buttons with the same parent exclude one another. Without a group of their own,
    // choosing GMT or Local would clear the choice between Jup and Sun further down.
    auto* zone = new QButtonGroup(this);
    zone->addButton(OptGMT);
    zone->addButton(OptLocal);
    left->addWidget(OptGMT, row, 0);
    left->addWidget(OptLocal, row++, 1);

    ChkDoOnThisDate =
        named(new QCheckBox(QStringLiteral("Do On this Date:"), this), QStringLiteral("ChkDoOnThisDate"));
    ChkDoOnThisDate->setToolTip(QStringLiteral("Perform task only on specified date."));
    // The three date boxes get no cell here; ShowDateFormatCaptions places them, since their order
    // depends on the date format.
    txtY = named(new QLineEdit(QStringLiteral("YYYY"), this), QStringLiteral("txtY"));
    txtM = named(new QLineEdit(QStringLiteral("MM"), this), QStringLiteral("txtM"));
    txtD = named(new QLineEdit(QStringLiteral("DD"), this), QStringLiteral("txtD"));
    auto* cal = named(new QPushButton(QStringLiteral("cal"), this), QStringLiteral("CmdCal"));
    connect(cal, &QPushButton::clicked, this, &FormParameters::CmdCal_Click);
    // The date boxes with one caption word above each, in a grid of their own.
    m_dateRow = new QGridLayout;
    m_dateRow->setContentsMargins(0, 0, 0, 0);
    // The captions take row 0 of the small grid, which leaves row 1 for the boxes.
    m_dateCaptions = planner::ui::addDateCaptions(m_dateRow, this, QStringLiteral("YYYY  MM  DD"), 0, 0);
    left->addWidget(ChkDoOnThisDate, row, 0, Qt::AlignBottom);
    left->addLayout(m_dateRow, row, 1, 1, 2);
    left->addWidget(cal, row++, 3, Qt::AlignBottom);

    ChkDoAtThisTime = named(new QCheckBox(QStringLiteral("Do At This Time  (HH:MM)"), this),
                            QStringLiteral("ChkDoAtThisTime"));
    ChkDoAtThisTime->setToolTip(
        QStringLiteral("Perform task at this time (GMT) either daily or on specified date. Other criteria "
                       "will be ignored."));
    txtH = named(new QLineEdit(QStringLiteral("00"), this), QStringLiteral("txtH"));
    txtN = named(new QLineEdit(QStringLiteral("00"), this), QStringLiteral("txtN"));
    left->addWidget(ChkDoAtThisTime, row, 0);
    left->addWidget(txtH, row, 1);
    left->addWidget(txtN, row++, 2);
    ChkDoDaily = named(new QCheckBox(QStringLiteral("Do Daily"), this), QStringLiteral("ChkDoDaily"));
    ChkDoDaily->setToolTip(QStringLiteral("Task will be performed whenever criteria are met."));
    left->addWidget(ChkDoDaily, row++, 0);
    // "Do Daily" and "Do On this Date:" are never both checked.
    connect(ChkDoDaily, &QCheckBox::toggled, this, [this](bool on) {
        // Only checking a box clears the other. The clearing arrives there as "off" and does
        // nothing, so the two handlers cannot call each other in a loop, and both may be off
        // together.
        if (on)
            ChkDoOnThisDate->setChecked(false);
    });
    connect(ChkDoOnThisDate, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ChkDoDaily->setChecked(false);
    });

    for (int i = 0; i < 6; ++i) {
        ChkMode[static_cast<std::size_t>(i)] = named(new QCheckBox(this), indexed("ChkMode", i));
        // Hidden and disabled until Form_Load finds a name for the mode.
        ChkMode[static_cast<std::size_t>(i)]->hide();
        ChkMode[static_cast<std::size_t>(i)]->setEnabled(false);
        // Three boxes to a line: index 4 goes to the second line, middle column.
        left->addWidget(ChkMode[static_cast<std::size_t>(i)], row + i / 3, i % 3);
    }
    // Six boxes in threes have used two rows, which the loop did not count itself.
    row += 2;
    auto* label8 =
        named(new QLabel(QStringLiteral("Tasks performed if any of the checked modes are predicted to be "
                                        "active and other criteria are met. Uncheck all for no mode "
                                        "dependence."),
                         this),
              QStringLiteral("Label8"));
    label8->setWordWrap(true);
    left->addWidget(label8, row++, 0, 1, 4);

    // Builds one "between" line. The pointers are taken by reference so that the members get
    // filled, and the captured row moves on by one for each call.
    const auto range = [&](QCheckBox*& check, const char* checkName, const char* caption, QLineEdit*& low,
                           const char* lowName, QLineEdit*& high, const char* highName, const char* andName) {
        check = named(new QCheckBox(QString::fromLatin1(caption), this), QString::fromLatin1(checkName));
        low = named(new QLineEdit(QStringLiteral("0"), this), QString::fromLatin1(lowName));
        high = named(new QLineEdit(QStringLiteral("0"), this), QString::fromLatin1(highName));
        left->addWidget(check, row, 0);
        left->addWidget(low, row, 1);
        left->addWidget(named(new QLabel(QStringLiteral("and"), this), QString::fromLatin1(andName)), row, 2);
        left->addWidget(high, row++, 3);
    };
    range(ChkJupAlt, "ChkJupAlt", "Jup Alt is Between", TxtJupAlt1, "TxtJupAlt1", TxtJupAlt2, "TxtJupAlt2",
          "Label2");
    range(ChkJupAz, "ChkJupAz", "Jup Az is Between", TxtJupAz1, "TxtJupAz1", TxtJupAz2, "TxtJupAz2",
          "Label3");
    ChkSunIsDown = named(new QCheckBox(QStringLiteral("Only When Sun Is Below Horizon"), this),
                         QStringLiteral("ChkSunIsDown"));
    left->addWidget(ChkSunIsDown, row++, 0, 1, 4);
    OptJup = named(new QRadioButton(QStringLiteral("Jup"), this), QStringLiteral("OptJup"));
    OptSun = named(new QRadioButton(QStringLiteral("Sun"), this), QStringLiteral("OptSun"));
    // One choice serves both change conditions. Jup and Sun merely share a grid line with "Alt
    // Changes by" and "Az Changes by"; neither belongs to one of them alone.
    auto* target = new QButtonGroup(this);
    target->addButton(OptJup);
    target->addButton(OptSun);
    ChkAltChanges =
        named(new QCheckBox(QStringLiteral("Alt Changes by"), this), QStringLiteral("ChkAltChanges"));
    TxtAltChange = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("TxtAltChange"));
    ChkAzChanges =
        named(new QCheckBox(QStringLiteral("Az Changes by"), this), QStringLiteral("ChkAzChanges"));
    TxtAzChange = named(new QLineEdit(QStringLiteral("0"), this), QStringLiteral("TxtAzChange"));
    left->addWidget(OptJup, row, 0);
    left->addWidget(ChkAltChanges, row, 1);
    left->addWidget(TxtAltChange, row++, 2);
    left->addWidget(OptSun, row, 0);
    left->addWidget(ChkAzChanges, row, 1);
    left->addWidget(TxtAzChange, row++, 2);
    auto* ok = named(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("cmdOK"));
    auto* cancel = named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    left->addWidget(ok, row, 0);
    left->addWidget(cancel, row++, 1);
    connect(ok, &QPushButton::clicked, this, &FormParameters::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    right->addWidget(named(new QLabel(QStringLiteral("Tasks"), this), QStringLiteral("Label4")));
    // The loop variable is the control index in screen order, so names, captions and array slots
    // stay matched whatever the order of the groups.
    for (int i : kGroupOrder) {
        const auto k = static_cast<std::size_t>(i);
        right->addWidget(named(new QLabel(QString::fromLatin1(kGroupCaption[k]), this),
                               QString::fromLatin1(kGroupLabel[k])));
        ChkRunScript[k] =
            named(new QCheckBox(QStringLiteral("Run Script:"), this), indexed("ChkRunScript", i));
        right->addWidget(ChkRunScript[k]);
        auto* line = new QHBoxLayout;
        line->addWidget(named(new QLabel(QStringLiteral("Script File:"), this), indexed("Label6", i)));
        TxtScriptFileName[k] = named(new QLineEdit(this), indexed("TxtScriptFileName", i));
        TxtScriptFileName[k]->setToolTip(QStringLiteral("Script file path and name goes here"));
        // The whole path is repeated as tooltip because it can be longer than the box; an emptied
        // box gets its hint back. The index is captured by value, as the loop is long over when
        // this runs. It also fires for the text set by Form_Load.
        connect(TxtScriptFileName[k], &QLineEdit::textChanged, this, [this, k](const QString& text) {
            TxtScriptFileName[k]->setToolTip(
                text.isEmpty() ? QStringLiteral("Script file path and name goes here") : text);
        });
        line->addWidget(TxtScriptFileName[k]);
        auto* browse = named(new QPushButton(QStringLiteral("Browse"), this), indexed("CmdBrowse", i));
        // One handler serves the four buttons and is told which group it was called for.
        connect(browse, &QPushButton::clicked, this, [this, i] { CmdBrowse_Click(i); });
        line->addWidget(browse);
        right->addLayout(line);
    }
    ChkAudibleAlert =
        named(new QCheckBox(QStringLiteral("Audible Alert"), this), QStringLiteral("ChkAudibleAlert"));
    right->addWidget(ChkAudibleAlert);
    right->addStretch();
}

void FormParameters::Form_Load() {
    // Has the automation load its tasks first, so the form does not start from an older state in
    // memory.
    m_automation.LoadAutomationTasks();
    // A copy, so nothing typed here reaches the automation before OK. It also carries along the
    // settings that have no control on this form.
    m_loaded = m_automation.tasks();
    const TaskSettings& t = m_loaded;
    const engine::ModeTable& modes = m_core.state().modes;
    int shown = 0;
    for (int k = 1; k <= 6; ++k) {
        // Modes count from 1 in the settings but from 0 in the name table and the boxes, hence k -
        // 1. The test on ModeCount comes first, so no name beyond the table's count is read; such
        // modes get an empty one.
        const QByteArray& name =
            k <= modes.ModeCount ? modes.ModeNames[static_cast<std::size_t>(k - 1)] : QByteArray();
        // A mode without a name keeps its box hidden and unchecked, and editedCopy then reads it
        // as not ticked.
        if (name.isEmpty())
            continue;
        QCheckBox* box = ChkMode[static_cast<std::size_t>(k - 1)];
        box->setText(QString::fromLatin1(name));
        box->show();
        box->setEnabled(true);
        box->setChecked(t.modeTicked(k));
        ++shown;
    }
    (void)shown;
    ChkJupAz->setChecked(t.JupAz);
    ChkJupAlt->setChecked(t.JupAlt);
    ChkDoDaily->setChecked(t.DoDaily);
    // The handlers that keep "Do Daily" and this box apart are already connected. If both were
    // stored as on, this later line wins and clears "Do Daily".
    ChkDoOnThisDate->setChecked(t.DoOnThisDate);
    ChkDoAtThisTime->setChecked(t.DoAtThisTime);
    ChkAudibleAlert->setChecked(t.AudibleAlert);
    TxtJupAz1->setText(plainNumber(t.JupAz1));
    TxtJupAz2->setText(plainNumber(t.JupAz2));
    TxtJupAlt1->setText(plainNumber(t.JupAlt1));
    TxtJupAlt2->setText(plainNumber(t.JupAlt2));
    for (std::size_t i = 0; i < 4; ++i) {
        ChkRunScript[i]->setChecked(t.RunScript[i]);
        TxtScriptFileName[i]->setText(t.ScriptFileName[i]);
    }
    ChkSunIsDown->setChecked(t.SunIsDown);
    ChkAltChanges->setChecked(t.AltChanges);
    ChkAzChanges->setChecked(t.AzChanges);
    TxtAltChange->setText(signedNumberText(t.AltChangeDeg));
    TxtAzChange->setText(signedNumberText(t.AzChangeDeg));
    (t.TaskUseGMT ? OptGMT : OptLocal)->setChecked(true);
    (t.AltAzTarget == 0 ? OptJup : OptSun)->setChecked(true);
    ShowDateFormatCaptions();
    // If the stored date is not valid, the boxes keep the YYYY, MM and DD they were built with.
    PutDateInBox(t.TaskDate);
    PutTimeInBox(t.TaskTime);
}

// Puts the date boxes and their captions in the order of the planner's date format. Only places
// change: txtY holds the year in every format, so reading and writing the boxes needs no knowledge
// of the order.
void FormParameters::ShowDateFormatCaptions() {
    const int format = m_core.state().DFormat;
    QLineEdit* order[3] = {txtY, txtM, txtD};
    // The current captions are the fallback. A format outside 0 to 2 keeps them, and the boxes
    // stay in year, month, day order.
    QString caption = m_dateCaptions[0]->text() + QLatin1Char(' ') + m_dateCaptions[1]->text() +
                      QLatin1Char(' ') + m_dateCaptions[2]->text();
    if (format == 0) {
        caption = QStringLiteral("YYYY   MM   DD");
    } else if (format == 1) {
        order[0] = txtM, order[1] = txtD, order[2] = txtY;
        caption = QStringLiteral("MM   DD   YYYY");
    } else if (format == 2) {
        order[0] = txtD, order[1] = txtM, order[2] = txtY;
        caption = QStringLiteral("DD   MM   YYYY");
    }
    QList<QWidget*> shown;
    for (int i = 0; i < 3; ++i) {
        // Takes the box out of any cell it already has before giving it a new one. On the first
        // call it has none and nothing happens.
        m_dateRow->removeWidget(order[i]);
        m_dateRow->addWidget(order[i], 1, i);
        shown << order[i];
    }
    // The boxes are passed in screen order, so each caption word is matched with the box below it.
    planner::ui::setDateCaptions(m_dateCaptions, caption, shown);
}

// An invalid date leaves the boxes as they are. Besides loading, the calendar button uses this to
// enter its choice.
void FormParameters::PutDateInBox(double date) {
    if (!common::isValidDateValue(date))
        return;
    const common::DateFields f = common::fieldsFromDate(date);
    // Four digits at least, so the year 987 shows as "0987".
    txtY->setText(QStringLiteral("%1").arg(f.year, 4, 10, QLatin1Char('0')));
    txtM->setText(twoDigits(f.month));
    txtD->setText(twoDigits(f.day));
}

// Only hour and minute have a box; seconds in the stored time are not shown.
void FormParameters::PutTimeInBox(double time) {
    const common::DateFields f = common::fieldsFromDate(time);
    txtH->setText(twoDigits(f.hour));
    txtN->setText(twoDigits(f.minute));
}

QString FormParameters::appTitle() const {
    return QStringLiteral("Dorvane");
}

// Copies the controls over the loaded settings. Date, time and the choice of GMT or local are left
// at their loaded values here, because cmdOK_Click hands them to checkTaskForm separately.
TaskSettings FormParameters::editedCopy() const {
    TaskSettings t = m_loaded;
    // Entry 0 of ModeTask is not touched, as modes count from 1. The loop ends at the shorter of
    // the settings array and the six boxes.
    for (int k = 1; k < static_cast<int>(t.ModeTask.size()) && k <= 6; ++k)
        t.ModeTask[static_cast<std::size_t>(k)] = ChkMode[static_cast<std::size_t>(k - 1)]->isChecked();
    t.DoDaily = ChkDoDaily->isChecked();
    t.DoOnThisDate = ChkDoOnThisDate->isChecked();
    t.DoAtThisTime = ChkDoAtThisTime->isChecked();
    t.AudibleAlert = ChkAudibleAlert->isChecked();
    t.JupAlt = ChkJupAlt->isChecked();
    t.JupAz = ChkJupAz->isChecked();
    t.SunIsDown = ChkSunIsDown->isChecked();
    t.JupAlt1 = static_cast<float>(common::val(TxtJupAlt1->text()));
    t.JupAlt2 = static_cast<float>(common::val(TxtJupAlt2->text()));
    t.JupAz1 = static_cast<float>(common::val(TxtJupAz1->text()));
    t.JupAz2 = static_cast<float>(common::val(TxtJupAz2->text()));
    t.AltChanges = ChkAltChanges->isChecked();
    t.AzChanges = ChkAzChanges->isChecked();
    t.AltChangeDeg = static_cast<float>(common::val(TxtAltChange->text()));
    t.AzChangeDeg = static_cast<float>(common::val(TxtAzChange->text()));
    // The same coding as in Form_Load: 0 is Jup, anything else is shown as Sun and saved as 1.
    t.AltAzTarget = OptJup->isChecked() ? 0 : 1;
    for (std::size_t i = 0; i < 4; ++i) {
        t.RunScript[i] = ChkRunScript[i]->isChecked();
        t.ScriptFileName[i] = TxtScriptFileName[i]->text();
    }
    return t;
}

// Collects the input, has it checked, shows the outcome and only then saves. Keep that order:
// returning early on a refusal is what keeps rejected input out of the settings.
void FormParameters::cmdOK_Click() {
    TaskFormInput in;
    in.edited = editedCopy();
    in.year = txtY->text();
    in.month = txtM->text();
    in.day = txtD->text();
    in.hour = txtH->text();
    in.minute = txtN->text();
    in.local = OptLocal->isChecked();
    // Both clocks and the time zone are read here and passed along as plain values, so the check
    // works with one fixed moment.
    in.gmtNow = m_core.plannerClock().currentGmt();
    in.pcNow = m_core.plannerClock().pcClockNow();
    in.observerTZ = m_core.state().observer.ObserverTZ;
    // The file test is passed in as a function, so the check itself does not depend on the
    // engine's file routine.
    const TaskFormResult r =
        checkTaskForm(in, [](const QString& path) { return engine::AstroRoutines::FileExists(path); });
    // Done for refused input too and before the messages appear, so the user already sees the
    // resulting text while reading them.
    txtY->setText(r.year);
    txtM->setText(r.month);
    txtD->setText(r.day);
    txtH->setText(r.hour);
    txtN->setText(r.minute);
    // Messages can come with an accepted result as well, so they are shown before the outcome is
    // looked at. One without a title gets the program's name.
    for (const TaskFormMessage& m : r.messages)
        m_core.prompts().message(m.text, m.title.isEmpty() ? appTitle() : m.title);
    // The dialog stays open with the user's entries, and nothing has been stored.
    if (!r.accepted)
        return;
    // The same result goes to the settings and to the live automation, so the two do not differ
    // after OK.
    storeTaskSettings(m_core.settings(), *r.accepted);
    m_automation.setTasks(*r.accepted);
    accept();
}

void FormParameters::CmdBrowse_Click(int index) {
    // The dialog opens in the folder of the script already entered: "/scp/one.scp" gives "/scp".
    const QString start =
        QFileInfo(TxtScriptFileName[static_cast<std::size_t>(index)]->text()).absolutePath();
    const QString chosen = m_core.prompts().openFileName(QStringLiteral("Select Script File"), start,
                                                         QStringLiteral("Script File (*.scp);;Any (*.*)"));
    // A cancelled dialog returns an empty name, and the old entry stays.
    if (!chosen.isEmpty())
        TxtScriptFileName[static_cast<std::size_t>(index)]->setText(chosen);
}

void FormParameters::CmdCal_Click() {
    planner::ui::FormCalendar calendar(m_core.plannerClock().pcClockNow(), this);
    calendar.exec();
    // The calendar object outlives its dialog loop, so the chosen date can still be read here.
    // After a cancel the date boxes are left alone.
    if (!calendar.CalendarCancelled())
        PutDateInBox(calendar.CalendarDate());
}

}  // namespace dorvane::automation::ui
