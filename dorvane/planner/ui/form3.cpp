/*
 * Shows the predictions of one day as a chart, a sun bar and a grid, and drives the report. The
 * window holds no results: a PredictionPlanner does the work and keeps a view, and its changed
 * signal makes render() copy that view into the widgets. In the other direction the texts of the
 * boxes are handed to the planner before a day command or a report starts. Mouse events on the
 * chart are turned into a time of day for the read-out and the context menu. After construction
 * startUp() must run to load the planner and show the mode legend.
 */
#include "dorvane/planner/ui/form3.h"

#include "common/number_text.h"
#include "dorvane/engine/text_helpers.h"
#include "dorvane/planner/main_texts.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/prediction_planner.h"
#include "dorvane/planner/ui/date_captions.h"
#include "dorvane/planner/ui/day_chart.h"
#include "dorvane/planner/ui/form_report_options.h"
#include "dorvane/planner/ui/named_widget.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvane::planner::ui {

namespace {

// The chart and the sun bar share this width, so the same x means the same time in both. A day of
// 86400 seconds over 960 pixels makes one pixel 90 seconds.
constexpr int kChartWidth = 960;
constexpr int kChartHeight = 285;
constexpr int kSunBarHeight = 16;

}  // namespace

// The planner is a child of the window and is deleted with it. The constructor only builds and
// connects; no prediction is asked for until startUp().
Form3::Form3(PlannerCore& core, QWidget* parent)
    : QWidget(parent, Qt::Window), m_core(core), m_planner(new PredictionPlanner(core, this)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Dorvane Predictions"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtYear = named(new QLineEdit(this), "txtYear");
    txtMonth = named(new QLineEdit(this), "txtMonth");
    txtDay = named(new QLineEdit(this), "txtDay");
    for (QLineEdit* e : {txtYear, txtMonth, txtDay})
        e->setMaximumWidth(60);
    cmdNow = named(new QPushButton(QStringLiteral("now"), this), "cmdNow");
    CmdPrevious = named(new QPushButton(QStringLiteral("Previous Day"), this), "CmdPrevious");
    CmdNextDay = named(new QPushButton(QStringLiteral("Next Day"), this), "CmdNextDay");
    CmdPredict = named(new QPushButton(QStringLiteral("Predict Events"), this), "CmdPredict");
    CmdPredictPrint = named(new QPushButton(QStringLiteral("Print"), this), "CmdPredictPrint");
    CmdReport = named(new QPushButton(QStringLiteral("Report"), this), "CmdReport");
    CmdCancelReport = named(new QPushButton(QStringLiteral("Cancel  Report"), this), "CmdCancelReport");
    CmdCancelReport->setToolTip(QStringLiteral("Stop the Report in Progress."));
    // Stays off until render() sees a report running.
    CmdCancelReport->setEnabled(false);
    CmdExit = named(new QPushButton(QStringLiteral("Exit"), this), "CmdExit");
    // The two altitude boxes start empty and get their texts from the planner's view in render().
    // The hour angle boxes get theirs here, and render() does not write them, so they keep what
    // the user typed.
    txtJupAltMin = named(new QLineEdit(this), "txtJupAltMin");
    txtSunAltMax = named(new QLineEdit(this), "txtSunAltMax");
    txtMinHA = named(new QLineEdit(QStringLiteral("-6"), this), "txtMinHA");
    txtMaxHA = named(new QLineEdit(QStringLiteral("6"), this), "txtMaxHA");
    for (QLineEdit* e : {txtJupAltMin, txtSunAltMax, txtMinHA, txtMaxHA})
        e->setMaximumWidth(50);

    Picture1 = named(new QLabel(this), "Picture1");
    Picture1->setFixedSize(kChartWidth, kChartHeight);
    // Without tracking, moves would arrive only while a button is held, and the read-out could not
    // follow the pointer.
    Picture1->setMouseTracking(true);
    // The label is a plain QLabel, so its mouse events are caught in eventFilter().
    Picture1->installEventFilter(this);
    PicSunAlt = named(new QLabel(this), "PicSunAlt");
    PicSunAlt->setFixedSize(kChartWidth, kSunBarHeight);
    LBLWait = named(new QLabel(QStringLiteral("Calculating Please Wait...."), this), "LBLWait");
    LBLWait->hide();
    LBLTime = named(new QLabel(this), "LBLTime");
    LBLJupAlt = named(new QLabel(this), "LBLJupAlt");
    LBLJupHA = named(new QLabel(this), "LBLJupHA");
    LBLSunAlt = named(new QLabel(this), "LBLSunAlt");

    Grid1 = named(new QTableWidget(7, 7, this), "Grid1");
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for seven rows of about 24 pixels, 168 in all, so the layout cannot squeeze the grid
    // away below the chart.
    Grid1->setMinimumHeight(7 * 24);

    auto* dateRow = new QGridLayout;
    dateRow->addWidget(named(new QLabel(QStringLiteral("GMT Date:"), this), "LBLDate"), 1, 0);
    const DateOrder order = ShowDateFormat(core.state().DFormat);
    QLineEdit* const boxes[] = {txtYear, txtMonth, txtDay};
    QList<QWidget*> shown;
    // Each entry of the order picks a box: 2, 1, 0 places day, month, year. The list keeps the
    // boxes in screen order, which the captions above them need.
    for (int i = 0; i < 3; ++i) {
        shown << boxes[order.order[static_cast<std::size_t>(i)]];
        dateRow->addWidget(shown.last(), 1, 1 + i);
    }
    addDateCaptions(dateRow, this, order.valid ? order.caption : QStringLiteral("YYYY  MM  DD"), 0, 1, shown);
    dateRow->addWidget(cmdNow, 1, 4);
    dateRow->addWidget(CmdPrevious, 1, 5);
    dateRow->addWidget(CmdNextDay, 1, 6);
    dateRow->addWidget(CmdPredict, 1, 7);
    dateRow->setColumnStretch(8, 1);
    dateRow->addWidget(
        named(new QLabel(QStringLiteral("Jupiter Radio Noise Storm Prediction"), this), "LblPrintTitle"), 0,
        5, 1, 3);

    auto* limits = new QGridLayout;
    limits->addWidget(
        named(new QLabel(QStringLiteral("Exclude times when Jupiter altitude is below:"), this), "Label9"), 0,
        0);
    limits->addWidget(txtJupAltMin, 0, 1);
    limits->addWidget(named(new QLabel(QStringLiteral("deg."), this), "Label10"), 0, 2);
    limits->addWidget(
        named(new QLabel(QStringLiteral("Exclude times when Sun altitude is above:"), this), "Label6"), 1, 0);
    limits->addWidget(txtSunAltMax, 1, 1);
    limits->addWidget(named(new QLabel(QStringLiteral("deg."), this), "Label8"), 1, 2);
    limits->addWidget(named(new QLabel(QStringLiteral("Min Hour Angle Allowed"), this), "Label5"), 0, 3);
    limits->addWidget(txtMinHA, 0, 4);
    limits->addWidget(named(new QLabel(QStringLiteral("Max Hour Angle Allowed"), this), "Label1"), 1, 3);
    limits->addWidget(txtMaxHA, 1, 4);
    limits->setColumnStretch(5, 1);

    auto* legend = new QHBoxLayout;
    // A label is made for each slot and left hidden, since the number of modes in use is read in
    // startUp(). The colour comes from the same index as the name set in render(), so the two must
    // stay in step.
    for (std::size_t m = 0; m < LBLMode.size(); ++m) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("LBLMode(%1)").arg(m));
        // A label does not paint its Window colour by itself; without this the legend would show
        // no colours.
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, kModeColours[m]);
        pal.setColor(QPalette::WindowText, Qt::black);
        l->setPalette(pal);
        l->setMargin(3);
        l->hide();
        LBLMode[m] = l;
        legend->addWidget(l);
    }
    legend->addStretch();
    legend->addWidget(
        named(new QLabel(QStringLiteral("Blue background indicates Jupiter is below the horizon."), this),
              "Label3"));

    auto* readOut = new QHBoxLayout;
    for (QLabel* l : {LBLTime, LBLJupAlt, LBLJupHA, LBLSunAlt}) {
        l->setMinimumWidth(120);
        readOut->addWidget(l);
    }
    readOut->addWidget(LBLWait);
    readOut->addStretch();
    // The commands at the read-out's right, so the window keeps to the screen's height at a
    // large scale.
    for (QPushButton* b : {CmdPredictPrint, CmdReport, CmdCancelReport, CmdExit})
        readOut->addWidget(b);

    auto* chartBox = new QGridLayout;
    chartBox->addWidget(named(new QLabel(QStringLiteral("GMT"), this), "Label7"), 0, 0);
    chartBox->addWidget(Picture1, 0, 1, 2, 1);
    chartBox->addWidget(named(new QLabel(QStringLiteral("LOCAL"), this), "Label2"), 1, 0, Qt::AlignBottom);
    chartBox->addWidget(named(new QLabel(QStringLiteral("Sun Visiblity"), this), "Label4"), 2, 0);
    chartBox->addWidget(PicSunAlt, 2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dateRow);
    layout->addLayout(limits);
    layout->addLayout(legend);
    layout->addLayout(chartBox);
    layout->addLayout(readOut);
    layout->addWidget(Grid1);

    // The four day commands go through run(), so each works on what is in the boxes at the click.
    connect(cmdNow, &QPushButton::clicked, this, [this] { run(&PredictionPlanner::cmdNow_Click); });
    connect(CmdPrevious, &QPushButton::clicked, this, [this] { run(&PredictionPlanner::CmdPrevious_Click); });
    connect(CmdNextDay, &QPushButton::clicked, this, [this] { run(&PredictionPlanner::CmdNextDay_Click); });
    connect(CmdPredict, &QPushButton::clicked, this, [this] { run(&PredictionPlanner::CmdPredict_Click); });
    connect(CmdReport, &QPushButton::clicked, this, &Form3::CmdReport_Click);
    // Goes straight to the planner: the boxes are locked during a report, and a cancel needs no
    // entry.
    connect(CmdCancelReport, &QPushButton::clicked, this, [this] { m_planner->CmdCancelReport_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(CmdPredictPrint, &QPushButton::clicked, this, [this] {
        if (printDay)
            printDay();
    });
    // One connection serves the whole window: whatever changed, everything is drawn again from the
    // view.
    connect(m_planner, &PredictionPlanner::changed, this, &Form3::render);
    // The window's own openViewer is looked up at each call, so it may be set after construction.
    // When there is none, done is still called, with a failure, so the planner is not left waiting
    // for an answer.
    m_planner->openViewer = [this](const QString& path, std::function<void(const common::Status&)> done) {
        if (openViewer)
            openViewer(path, std::move(done));
        else
            done(common::Status::failure(QStringLiteral("No viewer is available")));
    };
}

Form3::~Form3() = default;

// Call it once the window's callbacks are set, since whether Print is available depends on
// printDay.
void Form3::startUp() {
    CmdPredictPrint->setEnabled(static_cast<bool>(printDay));
    const engine::ModeTable& modes = m_core.state().modes;
    // The count is held to 0 to 6 before it is used as an index bound: 9 shows six labels, and -1
    // shows none.
    for (int m = 0; m < std::clamp(modes.ModeCount, 0, 6); ++m)
        LBLMode[static_cast<std::size_t>(m)]->show();
    // The planner has to load first, because render() copies its view into the boxes.
    m_planner->Form_Load();
    render();
}

// Passes the raw texts on; nothing is checked here. They go as year, month, day whatever order the
// boxes have on screen.
void Form3::forwardEntry() {
    m_planner->setEntry(txtYear->text(), txtMonth->text(), txtDay->text(),
                        {txtJupAltMin->text(), txtSunAltMax->text(), txtMinHA->text(), txtMaxHA->text()});
}

// The entry must reach the planner before the command runs. A command can lead to changed and so
// to render(), which overwrites the boxes from the view; an edit not yet forwarded would then be
// lost.
void Form3::run(void (PredictionPlanner::*command)()) {
    forwardEntry();
    (m_planner->*command)();
}

// Copies the planner's view into the widgets and sends nothing back. It replaces the texts of the
// date and altitude boxes, so those not yet forwarded are gone afterwards.
void Form3::render() {
    const PredictionView& v = m_planner->view();
    txtYear->setText(v.txtYear);
    txtMonth->setText(v.txtMonth);
    txtDay->setText(v.txtDay);
    txtJupAltMin->setText(v.limits.jupAltMin);
    txtSunAltMax->setText(v.limits.sunAltMax);
    // While a report runs the entry and the commands are locked, Exit included, and Cancel is the
    // one button left on.
    for (QWidget* w : std::initializer_list<QWidget*>{cmdNow, CmdPrevious, CmdNextDay, CmdPredict, CmdReport,
                                                      CmdExit, txtYear, txtMonth, txtDay, txtJupAltMin,
                                                      txtSunAltMax, txtMinHA, txtMaxHA})
        w->setEnabled(!v.reportRunning);
    CmdPredictPrint->setEnabled(!v.reportRunning && printDay);
    CmdCancelReport->setEnabled(v.reportRunning);
    LBLWait->setVisible(v.reportRunning);

    const engine::PlannerState& state = m_core.state();
    const engine::ModeTable& modes = state.modes;
    // Only the names are refreshed here; which labels are visible was settled in startUp(). The
    // names are bytes, read one character to a byte.
    for (int m = 0; m < std::clamp(modes.ModeCount, 0, 6); ++m)
        LBLMode[static_cast<std::size_t>(m)]->setText(
            QString::fromLatin1(modes.ModeNames[static_cast<std::size_t>(m)]));

    // Old items are deleted first, then the grid takes its size from the view, which need not be
    // the 7 by 7 it was created with.
    Grid1->clearContents();
    Grid1->setRowCount(static_cast<int>(v.grid.rows.size()));
    Grid1->setColumnCount(v.grid.columns);
    for (int r = 0; r < v.grid.rows.size(); ++r)
        for (int c = 0; c < v.grid.columns; ++c)
            Grid1->setItem(r, c, new QTableWidgetItem(v.grid.cell(r, c)));

    // With no day to show, the pictures are left as they are. The images are made at the labels'
    // own size, so they are not scaled and an x on the label is the same x in the image.
    if (v.dayShown) {
        Picture1->setPixmap(
            QPixmap::fromImage(renderDayChart(v.day, v.flags, state.observer.ObserverTZ, Picture1->size())));
        PicSunAlt->setPixmap(QPixmap::fromImage(renderSunBar(v.day, PicSunAlt->size())));
    }
}

// Expects the day tables to be filled, which eventFilter() makes sure of by testing dayShown.
void Form3::showReadOut(double secondsOfDay) {
    const engine::DayTables& day = m_planner->view().day;
    // The tables are read from index 1, one entry a minute. 9000 seconds gives entry 150; the left
    // edge, 0 seconds, would give 0 and is raised to 1, and the right edge is held to the last
    // minute.
    const int n = std::clamp(static_cast<int>(std::lround(secondsOfDay / 60.0)), 1, engine::kMinutesPerDay);
    const auto i = static_cast<std::size_t>(n);
    LBLTime->setText(QStringLiteral("GMT: ") + engine::MinutesToHHMM(std::floor(secondsOfDay / 60.0)));
    LBLJupAlt->setText(QStringLiteral("Jup Alt ") + common::formatNumber(day.DayJupAlt[i], u"00") +
                       QStringLiteral(" deg."));
    LBLJupHA->setText(QStringLiteral("Jup HA ") + common::formatNumber(day.DayJupHA[i], u"00.0"));
    LBLSunAlt->setText(QStringLiteral("Sun Alt ") + common::formatNumber(day.DaySunAlt[i], u"00") +
                       QStringLiteral(" deg"));
}

// Acts on the chart's mouse events once a day is shown, and passes all events on to the base
// class, so the label still handles them as usual.
bool Form3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 && m_planner->view().dayShown) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The x position as a share of the width, times the seconds in a day: 240 of 960 is
            // 0.25, or 21600 seconds, 06:00 GMT. The clamp matters when the pointer is dragged out
            // of the label with a button held, as x can then be negative or beyond the width.
            const double seconds = std::clamp(mouse->position().x() / Picture1->width(), 0.0, 1.0) * 86400.0;
            showReadOut(seconds);
            // A left click just updates the read-out. The menu is withheld during a report, when
            // the planner is busy with other work.
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton &&
                !m_planner->view().reportRunning) {
                setWindowTitle(QStringLiteral("Dorvane Predictions  "));
                QMenu menu(this);
                menu.setObjectName(QStringLiteral("mnuOtherScreens"));
                QAction* show = menu.addAction(QStringLiteral("Show Available Views for this time."));
                show->setObjectName(QStringLiteral("mnuShowForThisTime"));
                // exec() waits until the menu closes and returns null when it is dismissed, so
                // nothing happens then. The time used is the one clicked, however far the pointer
                // moved over the menu.
                if (menu.exec(mouse->globalPosition().toPoint()) == show)
                    m_planner->showForThisTime(seconds);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The planner takes a function here, so run() cannot be used and the entry is forwarded by hand.
// The function asks the user for the report options and answers whether they were accepted; the
// planner stays free of dialogs.
void Form3::CmdReport_Click() {
    forwardEntry();
    m_planner->CmdReport_Click([this] {
        // A time of zero or less means there is no predicted day, and the dialog then gets no date
        // in place of a false one.
        const bool hasDate = m_planner->PredictTime() > 0.0;
        FormReportOptions options(m_core.settings(), m_core.prompts(), m_planner->reportOptions(),
                                  hasDate ? std::optional<double>(m_planner->PredictTime()) : std::nullopt,
                                  m_core.plannerClock().currentGmt(), m_core.state().DFormat, this);
        // The result of running the dialog is ignored on both paths; accepted() is asked, so a
        // runModal that answers the dialog itself must set that state.
        if (runModal)
            runModal(options);
        else
            options.exec();
        // The planner hears of the accepted options before it gets the answer true.
        if (options.accepted())
            m_planner->reportOptionsAccepted();
        return options.accepted();
    });
}

// A close event can come more than once before the window is deleted, so m_closing lets the
// unloading and the signal happen a single time. The planner unloads before closed() is sent, and
// the event is accepted in either case.
void Form3::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        m_closing = true;
        m_planner->Form_Unload();
        Q_EMIT closed();
    }
    event->accept();
}

}  // namespace dorvane::planner::ui
