/*
 * Builds the main window and passes events between its widgets and PlannerCore. User actions go to
 * the core's clock, files, observer and prompts; the core's display signals come back and the
 * render methods copy its MainView into the widgets, so the view and not the widgets holds the
 * state. Menus and buttons are found by object name, which ties the builders to wireCharts and
 * PlaceButtons. Opened windows are tracked in one list so they can be closed together, and dialogs
 * run through execModal. After construction, startUp must run to start the core and fill the
 * window.
 */
#include "dorvane/planner/ui/form1.h"

#include "common/date_value.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/ui/artwork.h"
#include "dorvane/planner/ui/date_captions.h"
#include "dorvane/planner/ui/form_about.h"
#include "dorvane/planner/ui/form_calendar.h"
#include "dorvane/planner/ui/form_mode_editor.h"
#include "dorvane/planner/ui/form_observer.h"
#include "dorvane/planner/ui/form_observer_log.h"
#include "dorvane/planner/ui/form_server_options.h"
#include "dorvane/planner/ui/planner_outputs.h"
#include "dorvane/skyviews/chart_windows.h"
#include "platform/process.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

namespace {

// The maker's web page, opened by the help menu and the about box.
const QString kMakerWebPage = QStringLiteral("https://www.fenlowe-zaravaveda.example/");

// The object name is what findChild and the name checks in this window go by.
QLabel* label(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The width is that of chars + 2 zeros plus 8 pixels, so the year box has room for six digits and
// the others for four.
QLineEdit* box(QWidget* parent, const char* name, int chars) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Always room for its digits, wherever the date order puts it.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (chars + 2) + 8);
    return e;
}

}  // namespace

// Menus and controls must exist before wireCharts, which looks them up by name. The widgets stay
// unfilled until startUp or a display signal renders them.
Form1::Form1(PlannerCore& core, QString shareFolder, skyviews::ChartWindows* charts, QWidget* parent)
    : QMainWindow(parent), m_core(core), m_shareFolder(std::move(shareFolder)), m_charts(charts) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dorvane"));
    buildMenus();
    buildControls();
    wireCharts();
    // The lambda calls execModal at the time a dialog is shown, so a runModal hook set after
    // construction still takes effect.
    m_outputs = new PlannerOutputs(m_core, this, [this](QDialog& dialog) { return execModal(dialog); });
    m_outputs->attach();
    // Windows opened by the outputs join the same list as this window's own and close along with
    // them.
    connect(m_outputs, &PlannerOutputs::windowOpened, this, &Form1::trackWindow);
    // The sprite holder: loaded with the main window, never shown.
    Form8 = new QWidget(this, Qt::Window);
    Form8->setObjectName(QStringLiteral("Form8"));
    // The pictures travel as dynamic properties of Form8, each at the sprites' default size of 19
    // pixels.
    Form8->setProperty("jupiter", jupiterSprite());
    Form8->setProperty("sun", sunSprite());
    Form8->setProperty("mask", spriteMask());
    Form8->hide();

    // The core keeps a callback that uses this window, so it must not be called once the window is
    // gone.
    m_core.activity().isMinimized = [this] { return isMinimized(); };
    // Three signals, three render methods: a clock tick can refresh the time boxes without
    // touching the positions or the menus.
    connect(&m_core.display(), &MainDisplay::timesChanged, this, &Form1::renderTimes);
    connect(&m_core.display(), &MainDisplay::infoChanged, this, &Form1::renderInfo);
    connect(&m_core.display(), &MainDisplay::statusChanged, this, &Form1::renderStatus);
    connect(&m_core.plannerClock(), &PlannerClock::closeFormsRequested, this, &Form1::CloseForms);
    connect(&m_core.observer(), &ObserverChanges::closeFormsRequested, this, &Form1::CloseForms);
    connect(&m_core.plannerClock(), &PlannerClock::chartsRefreshRequested, this, [this](bool show) {
        if (m_charts)
            m_charts->RefreshOpenDisplays(show);
    });
}

// Switches on the entries and buttons that buildMenus and buildControls left disabled, for those
// charts that are available. Without chart windows they all stay disabled.
void Form1::wireCharts() {
    if (!m_charts)
        return;
    using skyviews::Chart;
    struct Entry {
        Chart chart;
        const char* menu;
        const char* button;
        const char* windowEntry;  // the Window menu's entry, enabled while the chart is open
    };
    // Static because the open listener set below still reads the table after this method has
    // returned. A null windowEntry marks a chart that has no entry in the Window menu.
    static const Entry entries[] = {
        {Chart::SkyMap, "MnuSkyMap", "cmdSkyMap", "MnuWindowSkyMap"},
        {Chart::CMIoPlane, "MnuCMIOPlaneMap", "cmdCMLiOPlane", "MnuWindowCMIOPlane"},
        {Chart::AltAz, "MnuAltAzDisplay", "cmdAltAz", "MnuWindowAltazDisplay"},
        {Chart::YearlyVisibility, "mnuYearlyRiseSet", "cmdVisibility", nullptr},
        {Chart::EarthDeclination, "MnuDe", "cmdDsubE", nullptr},
    };
    // The search goes through all levels of children. A name that differs from the one in
    // buildMenus gives null, and the calls below would then crash.
    const auto action = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    for (const Entry& e : entries) {
        if (!m_charts->available(e.chart))
            continue;
        // The chart value is copied into the lambda, so the menu entry and the button open the
        // same chart whatever the loop does next.
        const auto open = [this, chart = e.chart] { m_charts->open(chart); };
        connect(action(e.menu), &QAction::triggered, this, open);
        action(e.menu)->setEnabled(true);
        auto* button = m_toolbar->findChild<QToolButton*>(QString::fromLatin1(e.button));
        connect(button, &QToolButton::clicked, this, open);
        button->setEnabled(true);
        if (e.windowEntry) {
            // Only charts with a Window entry get a tick, because the listener keeps the tick up
            // to date for those alone.
            action(e.menu)->setCheckable(true);
            connect(action(e.windowEntry), &QAction::triggered, this, open);
        }
    }
    // Reports of charts opening and closing arrive here, so the tick and the Window entry follow
    // the real window, however it was opened or closed.
    m_charts->setOpenListener([this, action](Chart chart, bool open) {
        for (const Entry& e : entries) {
            if (e.chart != chart || !e.windowEntry)
                continue;
            // While the planner closes, its menus are left alone.
            if (!open && m_core.state().clock.ShuttingDown)
                return;
            action(e.menu)->setChecked(open);
            action(e.windowEntry)->setEnabled(open);
        }
    });
}

Form1::~Form1() = default;

// Two helpers build the entries: entry connects a handler, later makes a disabled entry without
// one that other code can find by name and enable, as wireCharts does for the charts.
void Form1::buildMenus() {
    // The handler is a template parameter, so both member functions and lambdas can be passed;
    // connect accepts either with this window as context.
    const auto entry = [this](QMenu* menu, const char* name, const QString& caption, auto handler,
                              bool enabled = true) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(enabled);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    const auto later = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setEnabled(false);
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MnuFile"));
    entry(file, "MnuLoadModeFile", QStringLiteral("&Load Mode File"), &Form1::MnuLoadModeFile_Click);
    entry(file, "MnuSaveModeFile", QStringLiteral("&Save Mode File"), &Form1::MnuSaveModeFile_Click);
    entry(file, "MnuEditModeFile", QStringLiteral("&Edit Mode File"), &Form1::MnuEditModeFile_Click);
    entry(file, "MnuFileExit", QStringLiteral("E&xit"), [this] { close(); });

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    later(options, "mnuDateFormat", QStringLiteral("&Date Format"));
    entry(options, "mnuObserver", QStringLiteral("&Observer"), &Form1::mnuObserver_Click);

    QMenu* display = menuBar()->addMenu(QStringLiteral("&Display"));
    // The handler just tells the clock. The tick is set from the view in renderStatus, which
    // corrects the toggle Qt makes on the click.
    MnuRealTime = entry(display, "MnuRealTime", QStringLiteral("&RealTime"),
                        [this] { m_core.plannerClock().MnuRealTime_Click(); });
    MnuRealTime->setCheckable(true);
    MnuUseGMT = entry(display, "MnuUseGMT", QStringLiteral("Use &GMT"),
                      [this] { m_core.plannerClock().MnuUseGMT_Click(); });
    MnuUseGMT->setCheckable(true);
    later(display, "MnuPrediction", QStringLiteral("&Predict"));
    later(display, "MnuEphemeris", QStringLiteral("&Ephemeris"));
    later(display, "MnuSkyMap", QStringLiteral("S&ky Map"));
    later(display, "MnuCMIOPlaneMap", QStringLiteral("&CM Io Plane Map"));
    later(display, "MnuAltAzDisplay", QStringLiteral("&Alt/Az Display"));
    later(display, "mnuYearlyRiseSet", QStringLiteral("&Yearly Visibility"));
    later(display, "MnuDe", QStringLiteral("&D sub e"));

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    QMenu* automation = tools->addMenu(QStringLiteral("&Automation"));
    automation->setObjectName(QStringLiteral("MnuAutomation"));
    later(automation, "MnuParameters", QStringLiteral("&Parameters"));
    later(automation, "MnuActivate", QStringLiteral("&Activate"));
    later(automation, "MnuRunScript", QStringLiteral("&RunScript"));
    later(automation, "mnuStepThroughScript", QStringLiteral("&Step Through Script"));
    later(automation, "MnuLoadEditScript", QStringLiteral("&Load/Edit Script"));
    entry(tools, "mnuCalendar", QStringLiteral("&Calendar"), &Form1::mnuCalendar_Click);
    entry(tools, "mnuObserverLog", QStringLiteral("&Observer Log"), &Form1::showObserverLog);
    entry(tools, "mnuJIS", QStringLiteral("&Jupiter Information Server"), &Form1::mnuJIS_Click);
    later(tools, "mnuAltAzTable", QStringLiteral("&Alt Az Table"));

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    later(window, "MnuWindowPredict", QStringLiteral("&Predict"));
    later(window, "MnuWindowEphemeris", QStringLiteral("&Ephemeris"));
    later(window, "MnuWindowCMIOPlane", QStringLiteral("&CM-Io Plane"));
    later(window, "MnuWindowSkyMap", QStringLiteral("&Sky Map"));
    later(window, "MnuWindowAltazDisplay", QStringLiteral("&Alt/Az Display"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("MnuHelp"));
    entry(help, "mnuHTMLHelp", QStringLiteral("&HTML Help"), &Form1::mnuHTMLHelp_Click)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    entry(help, "mnuOnLineHelp", QStringLiteral("&Fenlowe Zaravaveda"), [this] { openHelp(kMakerWebPage); });
    entry(help, "mnuAbout", QStringLiteral("&About"), &Form1::mnuAbout_Click);
}

// Lays out, from the top, the toolbar, the clock boxes, the Jupiter and Sun panels, the observer
// line and the alert line. The toolbar has no layout of its own; PlaceButtons positions its
// buttons later.
void Form1::buildControls() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);

    // Toolbar: one row of picture buttons.
    m_toolbar = new QWidget(central);
    struct Tool {
        const char* name;
        const char* tip;
        bool enabled;
    };
    // Chart buttons are enabled by wireCharts.
    const bool charts = false;
    const Tool tools[] = {
        {"cmdObserver", "Set your latitude, longitude, and time zone.", true},
        {"CmdPredict", "Run Jupiter noise storm prediction routine.", false},
        {"cmdCMLiOPlane", "Displays a plot of CML and Io phase.", charts},
        {"cmdSkyMap", "Displays a skymap with antenna patterns.", charts},
        {"cmdAltAz", "Displays a graph of Sun and Jupiter altitude and azimuth.", charts},
        {"cmdEphemeris", "Displays an ephemeris of Jupiter and Sun parameters.", false},
        {"cmdDsubE", "Plots the Jovicentric declination of the Earth.", charts},
        {"cmdVisibility", "Charts when Jupiter and the Sun are visible throughout the year.", charts},
        {"cmdObserverlog", "Open the Observer Log", true},
        {"CmdAutomation", "Set Automation Parameters.", false},
        {"cmdRunAutomation", "Activate Automation.", false},
        {"cmdStopAutomation", "Deactivate Automation.", false},
    };
    for (const Tool& t : tools) {
        auto* b = new QToolButton(m_toolbar);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setToolTip(QString::fromLatin1(t.tip));
        // The picture is chosen by object name, so the name has to be set before this.
        b->setIcon(toolbarIcon(b->objectName()));
        b->setIconSize(QSize(32, 32));
        b->setEnabled(t.enabled);
        // Stop shares its place with cmdRunAutomation, so it starts hidden and the two do not
        // cover each other.
        if (b->objectName() == QLatin1String("cmdStopAutomation"))
            b->hide();
    }
    // The two buttons that work without charts or outputs are connected here, to the same methods
    // as their menu entries.
    connect(m_toolbar->findChild<QToolButton*>(QStringLiteral("cmdObserver")), &QToolButton::clicked, this,
            &Form1::mnuObserver_Click);
    connect(m_toolbar->findChild<QToolButton*>(QStringLiteral("cmdObserverlog")), &QToolButton::clicked, this,
            &Form1::showObserverLog);
    outer->addWidget(m_toolbar);

    // Clock boxes.
    m_dateRow = new QWidget(central);
    // Row 0 holds the date captions, row 1 the date and time boxes and row 2 the mode buttons with
    // the sidereal time label.
    auto* timeGrid = new QGridLayout(m_dateRow);
    LBLDate = label(m_dateRow, "LBLDate", QStringLiteral("Date"));
    txtY = box(m_dateRow, "txtY", 4);
    txtM = box(m_dateRow, "txtM", 2);
    txtD = box(m_dateRow, "txtD", 2);
    txtH = box(m_dateRow, "txtH", 2);
    txtN = box(m_dateRow, "txtN", 2);
    txtS = box(m_dateRow, "txtS", 2);
    cmdUpdateTime = new QPushButton(QStringLiteral("update"), m_dateRow);
    cmdUpdateTime->setObjectName(QStringLiteral("cmdUpdateTime"));
    cmdUpdateTime->setToolTip(QStringLiteral("Applies date and time set by user."));
    // Hidden from the start; renderStatus shows it when the view asks for it.
    cmdUpdateTime->hide();
    CmdCal = new QPushButton(QStringLiteral("Cal"), m_dateRow);
    CmdCal->setObjectName(QStringLiteral("CmdCal"));
    CmdCal->setToolTip(QStringLiteral("Show Calendar"));
    CmdCal->hide();
    cmdGMT = new QPushButton(QStringLiteral("GMT"), m_dateRow);
    cmdGMT->setObjectName(QStringLiteral("cmdGMT"));
    cmdGMT->setToolTip(QStringLiteral("Toggles between local and GMT times."));
    cmdReal = new QPushButton(QStringLiteral("Using Real Time"), m_dateRow);
    cmdReal->setObjectName(QStringLiteral("cmdReal"));
    cmdReal->setToolTip(QStringLiteral("Toggles between real time and a fixed time you set."));
    m_dateCaptions =
        addDateCaptions(timeGrid, m_dateRow, QStringLiteral("YYYY  MM  DD"), 0, 1, {txtY, txtM, txtD});
    // Columns 1 to 3 of this row stay empty here. ShowDateFormat puts the year, month and day
    // boxes there in the order in use.
    timeGrid->addWidget(LBLDate, 1, 0);
    timeGrid->addWidget(label(m_dateRow, "LBLTime", QStringLiteral("Time")), 1, 4);
    timeGrid->addWidget(txtH, 1, 5);
    timeGrid->addWidget(txtN, 1, 6);
    timeGrid->addWidget(txtS, 1, 7);
    timeGrid->addWidget(cmdUpdateTime, 1, 8);
    timeGrid->addWidget(CmdCal, 1, 9);
    timeGrid->addWidget(cmdGMT, 2, 0, 1, 2);
    timeGrid->addWidget(cmdReal, 2, 2, 1, 4);
    Label3 = label(m_dateRow, "Label3", QStringLiteral(" LMST: "));
    timeGrid->addWidget(Label3, 2, 6, 1, 4);
    // A wider window leaves the clock boxes together at the left.
    timeGrid->setColumnStretch(10, 1);
    outer->addWidget(m_dateRow);
    // The buttons call the same clock methods as the MnuUseGMT and MnuRealTime entries, so either
    // way leads to one state and one refresh.
    connect(cmdGMT, &QPushButton::clicked, this, [this] { m_core.plannerClock().MnuUseGMT_Click(); });
    connect(cmdReal, &QPushButton::clicked, this, [this] { m_core.plannerClock().MnuRealTime_Click(); });
    connect(cmdUpdateTime, &QPushButton::clicked, this, &Form1::cmdUpdateTime_Click);
    connect(CmdCal, &QPushButton::clicked, this, &Form1::mnuCalendar_Click);

    // Position labels: Jupiter and Sun.
    auto* bodies = new QHBoxLayout;
    auto* jupiter = new QGroupBox(QStringLiteral("Jupiter"), central);
    auto* sun = new QGroupBox(QStringLiteral("Sun"), central);
    auto* jg = new QGridLayout(jupiter);
    auto* sg = new QGridLayout(sun);
    // The labels are created under central; adding them to a panel's grid below moves them to that
    // panel. Their index is the index into the view's positions, which renderInfo relies on.
    for (int i = 0; i < kPositionLabelCount; ++i)
        m_positions[static_cast<std::size_t>(i)] =
            label(central, kPositionLabelNames[static_cast<std::size_t>(i)]);
    const auto at = [this](int i) { return m_positions[static_cast<std::size_t>(i)]; };
    // Jupiter: rise, set, HA, RA, Dec, CML, Io, Alt, Az.
    const int jup[] = {2, 3, 4, 6, 7, 8, 9, 10, 11};
    // Together the two lists name 0 to 15 once each. A new label must be added to one of them, or
    // it would sit unplaced in the window's corner.
    const int sunIdx[] = {0, 1, 5, 12, 13, 14, 15};
    int row = 0;
    for (int i : jup)
        jg->addWidget(at(i), row++, 0);
    row = 0;
    for (int i : sunIdx)
        sg->addWidget(at(i), row++, 0);
    PicJupIcon = label(jupiter, "PicJupIcon");
    PicJupIcon->setPixmap(jupiterSprite(32));
    PicJupIcon->hide();
    // Spans the first two rows of a second column, so showing or hiding the picture does not shift
    // the label rows.
    jg->addWidget(PicJupIcon, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    // Both panels list their rows from the top at the same pitch, so a row of one lines up with
    // the row of the other; room to spare goes below the rows.
    for (QGridLayout* grid : {jg, sg}) {
        grid->setAlignment(Qt::AlignTop);
        grid->setVerticalSpacing(4);
        grid->setColumnStretch(0, 1);
    }
    bodies->addWidget(jupiter);
    bodies->addWidget(sun);
    outer->addLayout(bodies);

    LBLOB = label(central, "LBLOB");
    outer->addWidget(LBLOB);
    // A taller window adds room above the alert line, not between the rows.
    outer->addStretch(1);
    LBLQ = label(central, "LBLQ");
    LBLQ->setFrameShape(QFrame::Panel);
    LBLQ->setFrameShadow(QFrame::Sunken);
    outer->addWidget(LBLQ);
    setCentralWidget(central);
}

// Positions the buttons by hand from their real sizes, since the toolbar has no layout. Each name
// must match one from buildControls, because the result of findChild is used unchecked.
void Form1::PlaceButtons() {
    // One row: each button 15 twips (one pixel) right of the one before; the two automation
    // switches share the place after CmdAutomation.
    static const char* const order[] = {"cmdObserver",    "CmdPredict",   "cmdCMLiOPlane", "cmdSkyMap",
                                        "cmdAltAz",       "cmdEphemeris", "cmdDsubE",      "cmdVisibility",
                                        "cmdObserverlog", "CmdAutomation"};
    int left = 6;
    int top = 1;
    int height = 0;
    for (const char* name : order) {
        auto* b = m_toolbar->findChild<QToolButton*>(QString::fromLatin1(name));
        // Gives the button its preferred size first; the next position is worked out from its
        // width.
        b->adjustSize();
        b->move(left, top);
        left += b->width() + 1;
        height = std::max(height, b->height());
    }
    for (const char* name : {"cmdRunAutomation", "cmdStopAutomation"}) {
        auto* b = m_toolbar->findChild<QToolButton*>(QString::fromLatin1(name));
        b->adjustSize();
        b->move(left, top);
    }
    // With no layout the toolbar would report no size and the outer layout could squeeze it flat.
    // The 40 extra pixels hold the shared automation button, which was not added to left.
    m_toolbar->setMinimumSize(left + 40, height + 2);
}

// To be called after construction. The three renders draw the complete view once, so the window
// does not depend on which signals the core sent while starting.
void Form1::startUp() {
    m_core.startUp();
    PlaceButtons();
    renderTimes();
    renderInfo();
    renderStatus();
}

// Overwrites the boxes with the view's texts, including anything typed there and not yet applied.
void Form1::renderTimes() {
    const MainView& v = m_core.display().view();
    txtY->setText(v.date.txtY);
    txtM->setText(v.date.txtM);
    txtD->setText(v.date.txtD);
    txtH->setText(v.time.txtH);
    txtN->setText(v.time.txtN);
    txtS->setText(v.time.txtS);
    Label3->setText(v.Label3);
}

void Form1::renderInfo() {
    const MainView& v = m_core.display().view();
    for (int i = 0; i < kPositionLabelCount; ++i)
        m_positions[static_cast<std::size_t>(i)]->setText(v.positions[static_cast<std::size_t>(i)]);
    LBLOB->setText(v.LBLOB);
}

void Form1::renderStatus() {
    const MainView& v = m_core.display().view();
    LBLQ->setText(v.LBLQ);
    // An empty caption leaves the title as it is, so the name set in the constructor stays until
    // the view has one.
    if (!v.caption.isEmpty())
        setWindowTitle(v.caption);
    PicJupIcon->setVisible(v.PicJupIconVisible);
    cmdGMT->setText(v.cmdGMTCaption);
    cmdReal->setText(v.cmdRealCaption);
    cmdUpdateTime->setVisible(v.cmdUpdateTimeVisible);
    // This only ever shows the button: once visible, it is not hidden again when the flag goes
    // back to false.
    if (v.CmdCalVisible)
        CmdCal->setVisible(true);
    // setChecked does not emit triggered, so updating the ticks does not call the clock's handlers
    // again.
    MnuRealTime->setChecked(v.MnuRealTimeChecked);
    MnuUseGMT->setChecked(v.MnuUseGMTChecked);
    ShowDateFormat();
}

// Each entry of order.order is an index into boxes: 0 year, 1 month, 2 day. The order {1, 2, 0}
// puts the month in column 1, the day in column 2 and the year in column 3.
void Form1::ShowDateFormat() {
    const DateOrder& order = m_core.display().view().dateOrder;
    // The cast is unchecked and relies on buildControls having given m_dateRow a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(m_dateRow->layout());
    QLineEdit* boxes[] = {txtY, txtM, txtD};
    QList<QWidget*> shown;
    for (int i = 0; i < 3; ++i) {
        QLineEdit* b = boxes[order.order[static_cast<std::size_t>(i)]];
        // Takes the box out of its old cell before it gets a new one. On the first call it is not
        // in the grid yet and nothing is removed.
        grid->removeWidget(b);
        grid->addWidget(b, 1, 1 + i);
        shown << b;
    }
    // The captions get the boxes in the order shown, so each word and its buddy match the box
    // below it.
    setDateCaptions(m_dateCaptions, order.caption, shown);
    // Tab has to follow the displayed order; otherwise it would keep the order in which the boxes
    // were created or last arranged.
    setTabOrder(boxes[order.order[0]], boxes[order.order[1]]);
    setTabOrder(boxes[order.order[1]], boxes[order.order[2]]);
}

// Entries that have become null are dropped first. New windows go to the end, so the list is in
// opening order and can be walked backwards to close the latest first.
void Form1::trackWindow(QWidget* window) {
    m_openWindows.removeAll(nullptr);
    m_openWindows.append(window);
}

// Closes the tracked windows, newest first, except those with the three names below, and then the
// charts, which ChartWindows manages apart from this list.
void Form1::CloseForms() {
    for (qsizetype i = m_openWindows.size() - 1; i >= 0; --i) {
        QWidget* w = m_openWindows[i];
        // An entry may be null because its window has gone, perhaps as a result of an earlier
        // close in this loop.
        if (!w)
            continue;
        const QString name = w->objectName();
        if (name == QLatin1String("Form1") || name == QLatin1String("Form8") ||
            name == QLatin1String("FormObserver"))
            continue;
        w->close();
    }
    m_openWindows.removeAll(nullptr);
    if (m_charts)
        m_charts->closeAll();
}

// The one place where this window runs a dialog modally. When the runModal hook is set it takes
// the place of exec, so dialogs can be driven without waiting for a user, and its return value is
// passed on.
int Form1::execModal(QDialog& dialog) {
    return runModal ? runModal(dialog) : dialog.exec();
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing the other windows can lead back here; the flag makes the core's shutdown and the
    // clean-up run once, and a repeated event is simply accepted.
    if (!m_closing) {
        m_closing = true;
        // The core is shut down before the first window closes, so the windows go while it is
        // already stopped.
        m_core.shutDown();
        // Last opened first.
        for (qsizetype i = m_openWindows.size() - 1; i >= 0; --i) {
            // Unlike CloseForms this spares no window by name; FormObserver is closed as well.
            if (QWidget* w = m_openWindows[i])
                w->close();
        }
        m_openWindows.clear();
        if (m_charts)
            m_charts->closeAll();
    }
    event->accept();
}

// The event arrives both when the window becomes active and when it stops being active; the second
// test passes on only the first case.
void Form1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_core.plannerClock().Form_Activate();
    QMainWindow::changeEvent(event);
}

void Form1::focusInEvent(QFocusEvent* event) {
    m_core.plannerClock().Form_Activate();
    QMainWindow::focusInEvent(event);
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Resize events can come before the display has a title, and Form_Resize is held back until
    // then.
    if (!m_core.display().TitleText().isEmpty())
        m_core.display().Form_Resize();
}

// The texts are handed over as year, month, day, whatever order the boxes are shown in. Rendering
// afterwards replaces them with the clock's own view, so text it did not take does not stay on
// screen.
void Form1::cmdUpdateTime_Click() {
    m_core.plannerClock().cmdUpdateTime_Click({txtY->text(), txtM->text(), txtD->text()},
                                              {txtH->text(), txtN->text(), txtS->text()});
    renderTimes();
}

void Form1::MnuLoadModeFile_Click() {
    const QString path =
        m_core.prompts().openFileName(QStringLiteral("Load Mode File"), m_core.state().ModeFileName,
                                      QStringLiteral("Mode File (*.jmf *.JMF);;Any (*)"));
    // An empty path means the dialog was cancelled, and the current mode file stays loaded.
    if (path.isEmpty())
        return;
    m_core.files().loadModeFile(path);
}

void Form1::MnuSaveModeFile_Click() {
    // Starts at the current mode file, or in the program folder while none is named.
    const QString start =
        m_core.state().ModeFileName.isEmpty() ? m_core.programFolder() : m_core.state().ModeFileName;
    QString path = m_core.prompts().saveFileName(QStringLiteral("Save Mode File"), start,
                                                 QStringLiteral("Mode File (*.jmf);;Any (*)"));
    if (path.isEmpty())
        return;
    // Adds the extension when there is none: "modes" becomes "modes.jmf", while "modes.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jmf");
    m_core.files().saveModeFile(path);
}

// The editor lives on the stack and is gone when execModal returns. It is tracked all the same,
// because CloseForms can be called while the dialog is running.
void Form1::MnuEditModeFile_Click() {
    Form4 editor(m_core, m_printer, this);
    trackWindow(&editor);
    execModal(editor);
}

FormObserverLog* Form1::showObserverLog() {
    // Created on first use; Hide keeps it with its text, closing ends it.
    if (!m_observerLog) {
        m_observerLog = new FormObserverLog(m_core, this);
        // Closing deletes the window, so m_observerLog must be a pointer that clears itself;
        // otherwise the test above would see a stale address and no new log would be made.
        m_observerLog->setAttribute(Qt::WA_DeleteOnClose);
        // Handed over when the window is created, so the hook has to be set before the log is
        // first opened.
        m_observerLog->runModal = runModal;
        trackWindow(m_observerLog);
    }
    // Also brings back a log that was hidden or lies behind other windows, with its text as it
    // was.
    m_observerLog->show();
    m_observerLog->raise();
    return m_observerLog;
}

// Runs the observer dialog with the same modal hook. The observer line is filled again afterwards
// however the dialog ended, since its result is not looked at.
void Form1::mnuObserver_Click() {
    FormObserver observer(m_core, m_shareFolder, this);
    observer.runModal = runModal;
    trackWindow(&observer);
    execModal(observer);
    m_core.display().FillObLabel();
}

// The calendar opens on the date given by the clock. Its outcome goes back to the clock even when
// cancelled, along with the time texts as they stand in the boxes, and the clock decides what to
// apply.
void Form1::mnuCalendar_Click() {
    FormCalendar calendar(m_core.plannerClock().calendarStartDate(), this);
    trackWindow(&calendar);
    execModal(calendar);
    m_core.plannerClock().calendarClosed(calendar.CalendarCancelled(), calendar.CalendarDate(),
                                         {txtH->text(), txtN->text(), txtS->text()});
}

// Keeps a single window in the same way as showObserverLog: made on first use, deleted on closing,
// otherwise shown and raised again.
FormServerOptions* Form1::showServerOptions() {
    if (!m_serverOptions) {
        m_serverOptions = new FormServerOptions(m_core, this);
        m_serverOptions->setAttribute(Qt::WA_DeleteOnClose);
        trackWindow(m_serverOptions);
    }
    m_serverOptions->show();
    m_serverOptions->raise();
    return m_serverOptions;
}

void Form1::mnuJIS_Click() {
    showServerOptions();
}

// Only the address is kept, so the launcher must outlive this window. Once set, openHelp uses it
// and does not create one of its own.
void Form1::setLauncher(platform::ProcessLauncher& launcher) {
    m_launcher = &launcher;
}

void Form1::mnuHTMLHelp_Click() {
    // Without a page of the user's own, the one installed with the program.
    QString page = m_core.helpFilePath();
    // Anything containing "://" is taken as a web address and used unchanged. Otherwise the path
    // must be an existing file; an empty path, a folder or a missing file leads to the installed
    // page.
    if (!page.contains(QLatin1String("://")) && !QFileInfo(page).isFile())
        page = m_shareFolder + QStringLiteral("/help/dorvane.html");
    openHelp(page);
}

void Form1::openHelp(const QString& target) {
    // The platform launcher is made on the first request. m_ownLauncher owns it, while m_launcher
    // is the pointer used for either kind.
    if (!m_launcher) {
        m_ownLauncher = platform::makeProcessLauncher();
        m_launcher = m_ownLauncher.get();
    }
    // A failed launch is reported in a message box and the planner goes on; nothing is tried
    // again.
    if (!m_launcher->openUrl(target)) {
        m_core.prompts().message(
            QStringLiteral("There was a problem launching your default Web Browser, please check "
                           " your Web Browser and try again"),
            QStringLiteral("Browser Error"), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    }
}

void Form1::mnuAbout_Click() {
    FormAbout about(m_core.display().VersionText(), this);
    // Connected before the dialog runs, because the request comes while it is open. The page opens
    // through the same path as the help menu.
    connect(&about, &FormAbout::webPageRequested, this, [this] { openHelp(kMakerWebPage); });
    trackWindow(&about);
    execModal(about);
    // Makes the main window active again after the dialog, which also brings changeEvent to the
    // clock if the activation had moved elsewhere.
    activateWindow();
}

}  // namespace dorvane::planner::ui
