/*
 * Joins FormMain's widgets to the objects that act on the charts: a command handler first runs its
 * click on the navigation or on an owner's command object, then repaints the charts. Mouse input
 * takes another path: event filters on the two charts pass it to chartMouse, which turns widget
 * positions into chart positions and calls the pointer object. A press may yield a pop-up
 * description; m_popupOpen is then set until the menu hides, and each release is told its value.
 * The widgets, core and owners are held by reference and must outlive this object.
 */
#include "spectrograph/shell/ui/chart_wiring.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "common/lat_lng.h"
#include "common/number_text.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/display/ui/image_view.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/ui/form_date_entry.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_host.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_wiring.h"
#include "spectrograph/shell/wiring_core.h"

namespace spectrograph::shell {

// Lets the pointer object reach the server, client, voltmeter, sweep statistics and loaded file
// through one narrow interface. It keeps only a reference to the core and looks up each part at
// the moment of the call, so nothing here goes stale.
class ChartWiring::Neighbours final : public display::ChartPointerNeighbours {
public:
    explicit Neighbours(SpectrographCore& core) : m_core(core) {}
    void tellClientsTuned(long hz) override {
        m_core.server().send(network::from_server::TunedFrequency{static_cast<double>(hz)});
    }
    void askServerToTune(long hz) override {
        m_core.client().sendReceiverCommand(network::from_client::TuneOnce{hz});
    }
    bool ShowVoltmeter() const override { return m_core.voltmeter().shown(); }
    void pickVoltageFrequency(std::int32_t hz) override { m_core.voltmeter().pickFrequency(hz); }
    // Returns a reference into the pipeline's own statistics, not a copy, so a caller sees later
    // changes to that line. Receiver 2 gets AvgLine2; any other number, 0 included, gets AvgLine.
    const std::vector<std::int16_t>& LastAverage(int receiver) const override {
        const acquisition::SweepStatistics& s = m_core.pipeline().statistics();
        return receiver == 2 ? s.AvgLine2 : s.AvgLine;
    }
    // A file counts as loaded when its name is not empty; no other state is consulted.
    bool fileLoaded() const override { return !m_core.spsFile().LoadedFileName().isEmpty(); }

private:
    SpectrographCore& m_core;
};

// Member order matters: m_neighbours is declared before m_pointer, so it exists when the pointer
// object is given *m_neighbours, and it is destroyed after it. Moving the declarations in the
// header would break both.
ChartWiring::ChartWiring(FormMain& form, SpectrographCore& core, FormWiring& charts, ChartOwners owners,
                         QObject* parent)
    : QObject(parent),
      m_form(form),
      m_core(core),
      m_charts(charts),
      m_owners(owners),
      m_neighbours(std::make_unique<Neighbours>(core)),
      m_navigation(core.waterfall()),
      m_pointer(std::make_unique<display::ChartPointer>(core.waterfall(), core.options(), *m_neighbours,
                                                        owners.annotations, owners.temperature, core.server(),
                                                        core.client(), owners.icom, owners.messenger)) {
    // Without mouse tracking Qt sends move events only while a button is held, and the read-outs
    // would not follow a free pointer.
    for (QWidget* chart :
         {static_cast<QWidget*>(charts.topChart()), static_cast<QWidget*>(charts.bottomChart())}) {
        chart->setMouseTracking(true);
        chart->setCursor(Qt::CrossCursor);
        chart->installEventFilter(this);
    }
    // Moves that reach the central widget mean the pointer is off the charts; eventFilter uses
    // them to call pointerLeftCharts.
    if (QWidget* central = form.centralWidget())
        central->installEventFilter(this);
    // The form may have no such picture, and then the colour read-out is not wired. ClickFocus is
    // needed because a widget that cannot take focus never gets the FocusOut on which eventFilter
    // ends the read-out.
    if (QWidget* scale = charts.picture(QStringLiteral("PicColorScale"))) {
        scale->setMouseTracking(true);
        scale->setFocusPolicy(Qt::ClickFocus);
        scale->installEventFilter(this);
    }
    connectNavigation();
    connectPopup();
    connectBoxes();
}

// The date entry window is a child of the form, not of this object, and its callback captures
// this, so it must not remain behind. The QPointer is null if the window has already been closed
// and destroyed, and deleting null does nothing.
ChartWiring::~ChartWiring() {
    delete m_dateEntry.data();
}

void ChartWiring::connectNavigation() {
    // A button absent from the form is skipped. The click function is moved into the connection,
    // since this helper's own copy ends with the call; the repaint comes after it so that the
    // charts show the new view.
    auto button = [this](ControlId id, std::function<void()> click) {
        auto* b = m_form.widget<QPushButton>(id);
        if (!b)
            return;
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, [this, click = std::move(click)] {
            click();
            m_charts.repaintCharts();
        });
    };
    display::ChartNavigation& nav = m_navigation;
    button(ControlId::cmdFullLeft, [&nav] { nav.cmdFullLeft_Click(); });
    button(ControlId::cmdLeft, [&nav] { nav.cmdLeft_Click(); });
    button(ControlId::cmdRight, [&nav] { nav.cmdRight_Click(); });
    button(ControlId::cmdFullRight, [&nav] { nav.cmdFullRight_Click(); });
    button(ControlId::cmdFullView, [&nav] { nav.cmdFullView_Click(); });
    button(ControlId::cmdChartView, [this] {
        m_core.shell().LastNamedRoutine = QStringLiteral("cmdChartView");
        chartPeriod();
    });
    // Unlike the buttons, an action is used without a null test, so every id given here must exist
    // in the form.
    auto entry = [this](ControlId id, std::function<void()> click) {
        QAction* a = m_form.action(id);
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, click = std::move(click)] {
            click();
            m_charts.repaintCharts();
        });
    };
    entry(ControlId::mnuChartPeriod, [this] {
        m_core.shell().LastNamedRoutine = QStringLiteral("mnuChartPeriod");
        chartPeriod();
    });
    entry(ControlId::mnuChartNavigation, [this] {
        auto* frame = m_form.widget<QWidget>(ControlId::FrameView);
        // isHidden() tells whether the frame itself was hidden, while isVisible() would also be
        // false when only its parent window is not on screen. A hidden frame gives true here, so
        // it is shown and the entry ticked; a second click gives false and undoes both.
        const bool shown = frame->isHidden();
        m_core.controls().setVisible(ControlId::FrameView, shown);
        m_core.controls().setChecked(ControlId::mnuChartNavigation, shown);
        frame->raise();
    });
    entry(ControlId::mnuAverageBottom, [&nav] { nav.mnuAverageBottom_Click(); });
    entry(ControlId::mnuScopeView, [&nav] { nav.mnuScopeView_Click(); });
    // A run, a client or a server turns the frame's entry off again.
    m_core.controls().setEnabled(ControlId::mnuChartNavigation, !m_core.run().Scanning);
}

// Nothing opens when the navigation refuses, a decision that takes into account whether the client
// is connected. Otherwise the current start and end are copied into m_dateEntryData, with 0 for a
// time that is not set. That data is a member because the window is not modal and stays open after
// this method returns.
void ChartWiring::chartPeriod() {
    if (!m_navigation.mnuChartPeriod_Click(m_core.client().isConnected()))
        return;
    const state::DisplayState& d = m_core.display();
    m_dateEntryData.DateEntryStart = d.DateEntryStart.value_or(0);
    m_dateEntryData.DateEntryEnd = d.DateEntryEnd.value_or(0);
    // The callback runs later, when the window submits its times. SetChartTimes gets the end by
    // pointer, so it can alter the caller's value. The charts are repainted whether or not the
    // times were applied, and the result goes back to the window.
    auto* window = new instruments::FormDateEntry(
        m_dateEntryData, m_core.prompts(), m_core.services().ut, &m_form, [this](double& start, double& end) {
            const bool applied = m_core.waterfall().SetChartTimes(start, &end);
            m_charts.repaintCharts();
            return applied;
        });
    // Closing destroys the window, after which the QPointer reads null and so does
    // dateEntryWindow().
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_dateEntry = window;
    window->show();
}

// Fills the pop-up once at start-up; showPopup later changes only which entries are visible. An
// entry passed with offered false would be disabled and left without a handler, but the calls
// below all pass true.
void ChartWiring::connectPopup() {
    auto entry = [this](ControlId id, bool offered, std::function<void()> click) {
        QAction* a = m_form.action(id);
        a->setEnabled(offered);
        if (!offered)
            return;
        connect(a, &QAction::triggered, this, [this, click = std::move(click)] {
            click();
            m_charts.repaintCharts();
        });
    };
    // The handlers capture the command object itself, not this local name, so they stay valid
    // after the method returns for as long as the owner lives.
    display::ChartAnnotationCommands& annotations = m_owners.annotations;
    entry(ControlId::mnuAnnotate, true, [&annotations] { annotations.mnuAnnotate_Click(); });
    entry(ControlId::mnuAnnotateRegion, true, [&annotations] { annotations.mnuAnnotateRegion_Click(); });
    entry(ControlId::mnuSlope, true, [&annotations] { annotations.mnuSlope_Click(); });
    display::ChartNormalisationCommands& normalisation = m_owners.normalisation;
    entry(ControlId::mnuOffsetFromSweep, true,
          [&normalisation] { normalisation.mnuOffsetFromSweep_Click(); });
    entry(ControlId::mnuNormalizeFrom10Scans, true,
          [&normalisation] { normalisation.mnuNormalizeFrom10Scans_Click(); });
    display::ChartLinkCommands& links = m_owners.links;
    entry(ControlId::mnuGetDorvaneCharts, true, [&links] { links.mnuGetDorvaneCharts_Click(); });
    entry(ControlId::mnuSetHalvikUDSchannel, true, [&links] { links.mnuSetHalvikUDSchannel_Click(); });
    display::ChartNavigation& nav = m_navigation;
    entry(ControlId::mnuScopeViewThisSweep, true, [&nav] { nav.mnuScopeViewThisSweep_Click(); });
    entry(ControlId::mnuStartChartViewHere, true, [&nav] { nav.mnuStartChartViewHere_Click(); });
    entry(ControlId::mnuSaveImage, true, [this] { m_core.pictures().mnuSaveImage_Click(); });
    entry(ControlId::mnuExportThisFreq, true, [this] {
        // The click state is read when the entry is chosen, not when it is wired. PopupChart 1
        // means the bottom chart, so its mouse height is exported; any other value takes the top
        // chart's.
        const state::ClickState& c = m_core.display().Click;
        m_core.hvdExport().mnuExportThisFreq_Click(c.PopupChart == 1 ? c.BottomMouseY : c.TopMouseY);
    });
    // The entry is offered in tune mode but has no command of its own.
    m_form.action(ControlId::mnuTuneICOM)->setEnabled(true);
    QMenu* popup = m_form.menu(ControlId::mnuPic1PopUp);
    // This is the one place that clears m_popupOpen, and it runs however the menu closes, with or
    // without a choice.
    connect(popup, &QMenu::aboutToHide, this, [this] {
        m_popupOpen = false;
        m_core.controls().setVisible(ControlId::mnuNormalizeFrom10Scans, true);
    });
}

// Visibility is set before the menu opens so that it is laid out with the right entries. popup()
// returns at once instead of waiting for a choice, hence the flag that lasts until aboutToHide.
// The tune entry needs both conditions: with tuneIcomVisible true but TuneMode false it stays
// hidden.
void ChartWiring::showPopup(const display::ChartPopup& p, const QPoint& globalPos) {
    m_core.controls().setVisible(ControlId::mnuExportThisFreq, p.exportThisFreqVisible);
    m_core.controls().setVisible(ControlId::mnuNormalizeFrom10Scans, p.normalize10Visible);
    m_core.controls().setVisible(ControlId::mnuTuneICOM, p.tuneIcomVisible && m_core.run().TuneMode);
    m_popupOpen = true;
    m_form.menu(ControlId::mnuPic1PopUp)->popup(globalPos);
}

void ChartWiring::connectBoxes() {
    for (const ControlId id : {ControlId::txtHiF, ControlId::txtLowF}) {
        auto* box = m_form.widget<QLineEdit>(id);
        if (!box)
            continue;
        // Worked out here and captured by value, because the handler runs long after the loop
        // variable is gone.
        const bool high = id == ControlId::txtHiF;
        connect(box, &QLineEdit::returnPressed, this,
                [this, high] { high ? txtHiFEnter() : txtLowFEnter(); });
    }
}

// Reads the text from the control model rather than from the line edit. A refused value leaves the
// layout as it was; an accepted one needs SetUpCharts before the repaint, or the old scale would
// be drawn.
void ChartWiring::txtHiFEnter() {
    const double mhz = common::ValPoint(m_core.controlModel().caption(ControlId::txtHiF));
    if (!m_core.selection().highFrequencyEnterAccepted(mhz))
        return;
    m_core.waterfall().SetUpCharts();
    m_charts.repaintCharts();
}

// Same steps as txtHiFEnter, with the low limit's own acceptance test.
void ChartWiring::txtLowFEnter() {
    const double mhz = common::ValPoint(m_core.controlModel().caption(ControlId::txtLowF));
    if (!m_core.selection().lowFrequencyEnterAccepted(mhz))
        return;
    m_core.waterfall().SetUpCharts();
    m_charts.repaintCharts();
}

// Chart 0 is the top one and 1 the bottom one. The event must be a mouse event, which eventFilter
// has checked, because the cast below does not test it.
bool ChartWiring::chartMouse(int chart, QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = m_pointer->chartPoint(chart, mouse->position().x(), mouse->position().y());
    using Button = display::ChartPointer::Button;
    const Button button = mouse->button() == Qt::LeftButton    ? Button::Left
                          : mouse->button() == Qt::RightButton ? Button::Right
                                                               : Button::Other;
    // Shift, Ctrl and Alt are treated alike: any one of them sets the flag.
    const bool shift =
        (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
    switch (event->type()) {
        case QEvent::MouseMove:
            m_pointer->MouseMove(chart, at.x(), at.y());
            break;
        case QEvent::MouseButtonPress:
            // Only some presses yield a pop-up. The menu is placed by screen position, so the
            // global point is passed and not the chart point.
            if (const auto popup = m_pointer->MouseDown(chart, button, shift, at.x(), at.y()))
                showPopup(*popup, mouse->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            // MouseUp comes before Click and learns whether the pop-up is still open. Click
            // follows every release, whichever button it was.
            m_pointer->MouseUp(chart, button, shift, at.x(), at.y(), m_popupOpen);
            m_pointer->Click(chart);
            break;
        default:
            return false;
    }
    m_charts.repaintCharts();
    // Taken here: the window behind the chart would read the pointer as outside the charts.
    return true;
}

// Returning true stops an event from reaching its widget; that happens only for the charts' moves,
// presses and releases. Their other events, such as painting, go on as usual, and a double click
// has its own event type and is not taken here.
bool ChartWiring::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouse =
        type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
    if (mouse && watched == m_charts.topChart())
        return chartMouse(0, event);
    if (mouse && watched == m_charts.bottomChart())
        return chartMouse(1, event);
    if (type == QEvent::MouseMove && watched == m_form.centralWidget())
        m_pointer->pointerLeftCharts();
    else if (QWidget* scale = m_charts.picture(QStringLiteral("PicColorScale")); scale && watched == scale) {
        // The width test prevents a division by zero. The position is scaled to the range of
        // ADCres: at x 50 on a scale 200 wide, an ADCres of 4096 would give 1024.
        if (type == QEvent::MouseMove && scale->width() > 0) {
            const double x =
                static_cast<QMouseEvent*>(event)->position().x() / scale->width() * m_core.run().ADCres;
            m_core.colours().PicColorScaleMouseMove(x);
            scale->update();
        } else if (type == QEvent::FocusOut) {
            m_core.colours().PicColorScaleLostFocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace spectrograph::shell
