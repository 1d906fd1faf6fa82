/*
 * Shows an ephemeris table for one GMT day, with a block of position labels above it. The
 * constructor builds the widgets and fills the date boxes from the program time. Calculate then
 * parses the boxes, computes a whole new table into m_shown and has it drawn. The labels and the
 * grid are drawn from m_shown, so the window and whoever reads shown() have the same texts. A
 * one-second timer keeps the current GMT in the title and touches neither the table nor the date
 * boxes.
 */
#include "dorvane/planner/ui/form2.h"

#include "common/date_value.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/planner/main_texts.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/ui/date_captions.h"
#include "dorvane/planner/ui/named_widget.h"
#include "platform/user_prompts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvane::planner::ui {

Form2::Form2(PlannerCore& core, QWidget* parent) : QWidget(parent, Qt::Window), m_core(core) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Ephemeris"));
    // Closing destroys the window, so a pointer kept elsewhere must be dropped on closed() or be a
    // guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    txtY = named(new QLineEdit(this), "txtY");
    txtM = named(new QLineEdit(this), "txtM");
    txtD = named(new QLineEdit(this), "txtD");
    Text2 = named(new QLineEdit(QStringLiteral("30"), this), "Text2");
    for (QLineEdit* e : {txtY, txtM, txtD, Text2})
        e->setMaximumWidth(60);
    CmdCalc = named(new QPushButton(QStringLiteral("&Calculate"), this), "CmdCalc");
    CmdPrint = named(new QPushButton(QStringLiteral("&Print"), this), "CmdPrint");
    CmdExit = named(new QPushButton(QStringLiteral("E&xit"), this), "CmdExit");
    LBLLocalDate = named(new QLabel(this), "LBLLocalDate");
    LbLJupRA = named(new QLabel(this), "LbLJupRA");
    LbLJupDec = named(new QLabel(this), "LbLJupDec");
    LbLSunRA = named(new QLabel(this), "LbLSunRA");
    LbLSunDec = named(new QLabel(this), "LbLSunDec");
    LBLDe = named(new QLabel(this), "LBLDe");
    LbLDist = named(new QLabel(this), "LbLDist");
    LbLSep = named(new QLabel(this), "LbLSep");
    Grid1 = named(new QTableWidget(13, kEphemerisColumns, this), "Grid1");
    // The headers are hidden because the column titles are the first data row of the table.
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each column as wide as its title or its widest value, and the window as wide as the
    // columns, so a row is read without a scroll on the screen.
    const QFontMetrics metrics(Grid1->font());
    // Room on both sides of the text: a focus margin of 2 pixels gives 2 * (2 + 1) + 6 = 12 added
    // to the column.
    const int cellMargin =
        2 * (Grid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid1) + 1) + 6;
    for (int c = 0; c < kEphemerisColumns; ++c)
        Grid1->setColumnWidth(c, std::max(metrics.horizontalAdvance(kEphemerisTitles[c]),
                                          metrics.horizontalAdvance(QStringLiteral("-000.0000"))) +
                                     cellMargin);
    // Makes the grid's size hint follow its columns, which the resize at the end of the layout
    // relies on through sizeHint().
    Grid1->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

    // The date boxes in the preferred order.
    auto* dateRow = new QGridLayout;
    // order.order holds indexes into boxes, where 0 is the year, 1 the month and 2 the day. An
    // order of 1, 2, 0 places month, day, year from left to right. The members keep their meaning
    // wherever they are placed, so the calculation need not know the format.
    const DateOrder order = ShowDateFormat(core.state().DFormat);
    QLineEdit* const boxes[] = {txtY, txtM, txtD};
    QList<QWidget*> shown;
    for (std::size_t i = 0; i < 3; ++i)
        shown << boxes[order.order[i]];
    addDateCaptions(dateRow, this, order.valid ? order.caption : QStringLiteral("YYYY  MM  DD"), 0, 1, shown);
    dateRow->addWidget(named(new QLabel(QStringLiteral("GMT Date:"), this), "LBLDate"), 1, 0);
    for (int i = 0; i < 3; ++i)
        dateRow->addWidget(shown[i], 1, 1 + i);
    dateRow->addWidget(named(new QLabel(QStringLiteral("Interval:"), this), "Label2"), 1, 4);
    dateRow->addWidget(Text2, 1, 5);
    dateRow->addWidget(named(new QLabel(QStringLiteral("Minutes"), this), "Label3"), 1, 6);
    dateRow->addWidget(CmdCalc, 1, 7);
    dateRow->addWidget(CmdPrint, 1, 8);
    dateRow->addWidget(CmdExit, 1, 9);
    dateRow->setColumnStretch(10, 1);

    auto* values = new QGridLayout;
    values->addWidget(LbLJupRA, 0, 0);
    values->addWidget(LbLJupDec, 0, 1);
    values->addWidget(LbLSunRA, 1, 0);
    values->addWidget(LbLSunDec, 1, 1);
    values->addWidget(LBLDe, 2, 0);
    values->addWidget(LbLDist, 2, 1);
    values->addWidget(LbLSep, 3, 0, 1, 2);
    values->addWidget(LBLLocalDate, 4, 0, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(values);
    layout->addWidget(Grid1);
    // At least 1000 pixels wide, and more when the columns ask for it: a hint of 1200 gives 1200.
    resize(qMax(1000, sizeHint().width()), 640);

    // The date is taken once, when the window opens; a later change of the program time does not
    // reach the boxes. The parts are padded with zeros, so 7 March 2024 reads 2024, 03, 07.
    const engine::MomentFields f = engine::splitDateValue(core.state().clock.ProgramTime);
    txtY->setText(QString::number(f.year).rightJustified(4, QLatin1Char('0')));
    txtM->setText(QString::number(f.month).rightJustified(2, QLatin1Char('0')));
    txtD->setText(QString::number(f.day).rightJustified(2, QLatin1Char('0')));
    // The title row and twelve empty rows make the 13 rows the grid was created with, so the
    // window opens with a blank table of that size.
    m_shown.rows << kEphemerisTitles;
    for (int r = 1; r < 13; ++r)
        m_shown.rows << QStringList();
    render();

    connect(CmdCalc, &QPushButton::clicked, this, &Form2::CmdCalc_Click);
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The function is looked up at the click, so one set after construction works without a new
    // connection.
    connect(CmdPrint, &QPushButton::clicked, this, [this] {
        if (m_printTable)
            m_printTable();
    });
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    Timer1.start();
    // Called once by hand, so the title has the time at once and not after the first second.
    Timer1_Timer();
}

// The interval is checked before the date, so with both wrong the user is told of the interval
// first. Either failure returns before m_shown is assigned, which leaves the previous table on
// screen and available to the printout.
void Form2::CmdCalc_Click() {
    platform::UserPrompts& prompts = m_core.prompts();
    const common::Result<double> interval = ephemerisInterval(Text2->text());
    if (!interval.ok()) {
        prompts.message(interval.errorText(), QString(), platform::MsgButtons::Ok,
                        platform::MsgIcon::Warning);
        return;
    }
    const common::Result<double> date = ephemerisDate(txtY->text(), txtM->text(), txtD->text());
    if (!date.ok()) {
        prompts.message(date.errorText());
        return;
    }
    // Built in one pass: no event runs between the rows, so the clock cannot move the moment.
    m_shown = computeEphemerisTable(m_core.astro(), *date, *interval);
    render();
}

// An empty function is accepted and disables Print again.
void Form2::setPrintTable(std::function<void()> print) {
    m_printTable = std::move(print);
    CmdPrint->setEnabled(static_cast<bool>(m_printTable));
}

// Redraws from m_shown alone and may be called at any time. Print is also set here, which is what
// disables it at construction, before a print function has been given.
void Form2::render() {
    const EphemerisLabels& l = m_shown.labels;
    LbLJupRA->setText(l.LbLJupRA);
    LbLJupDec->setText(l.LbLJupDec);
    LbLSunRA->setText(l.LbLSunRA);
    LbLSunDec->setText(l.LbLSunDec);
    LBLDe->setText(l.LBLDe);
    LbLDist->setText(l.LbLDist);
    LbLSep->setText(l.LbLSep);
    LBLLocalDate->setText(l.LBLLocalDate);
    CmdPrint->setEnabled(static_cast<bool>(m_printTable));
    // Clearing deletes the old items, so a row with fewer texts than columns leaves blank cells
    // and not those of the last table. The column count stays as constructed.
    Grid1->clearContents();
    Grid1->setRowCount(static_cast<int>(m_shown.rows.size()));
    for (int r = 0; r < m_shown.rows.size(); ++r)
        for (int c = 0; c < m_shown.rows[r].size(); ++c)
            Grid1->setItem(r, c, new QTableWidgetItem(m_shown.rows[r][c]));
}

void Form2::Timer1_Timer() {
    const double gmt = m_core.plannerClock().currentGmt();
    // The value is already GMT, so it is converted as UTC to keep the computer's time zone out of
    // it.
    const QDateTime shown = common::toQDateTime(gmt, Qt::UTC, common::TimeRounding::Second);
    setWindowTitle(QStringLiteral("Ephemeris     Current GMT Time: ") +
                   QLocale().toString(shown.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   QLocale().toString(shown.time(), QLocale::LongFormat));
}

// The timer stops first, so no tick comes while the receivers of closed() do their work. The
// window still exists during that signal; its deletion follows the accepted close.
void Form2::closeEvent(QCloseEvent* event) {
    Timer1.stop();
    Q_EMIT closed();
    event->accept();
}

}  // namespace dorvane::planner::ui
