/*
 * Opens the prediction, ephemeris and alt/az windows from the main window's menu entries and
 * buttons, and prints what the first two show. attach connects the entries to the click handlers.
 * The prediction and ephemeris windows are made on first use and reused while they exist; guarded
 * pointers go null when they are destroyed, which lets a later click make a new one. The printer
 * and viewer are looked at when a window is made, so setServices has to run before that.
 */
#include "dorvane/planner/ui/planner_outputs.h"

#include "dorvane/engine/text_helpers.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/prediction_planner.h"
#include "dorvane/planner/print_layout.h"
#include "dorvane/planner/ui/form3.h"
#include "dorvane/planner/ui/form_alt_az_table.h"
#include "platform/document_viewer.h"
#include "platform/printer.h"
#include "platform/user_prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace dorvane::planner::ui {

PlannerOutputs::PlannerOutputs(PlannerCore& core, QWidget* mainWindow, std::function<int(QDialog&)> runModal)
    : QObject(mainWindow), m_core(core), m_main(mainWindow), m_runModal(std::move(runModal)) {}

// Gives null when the main window has no action of that name; callers test for it.
QAction* PlannerOutputs::action(const char* name) const {
    return m_main->findChild<QAction*>(QString::fromLatin1(name));
}

void PlannerOutputs::attach() {
    // Connects a menu action and a button to the same handler and skips a control that is not
    // found. Nothing guards against a repeat, so calling attach twice would run the handlers twice
    // per click.
    const auto wire = [this](const char* menuName, const char* buttonName, auto handler) {
        if (QAction* a = action(menuName)) {
            a->setEnabled(true);
            connect(a, &QAction::triggered, this, handler);
        }
        if (buttonName) {
            if (auto* b = m_main->findChild<QAbstractButton*>(QString::fromLatin1(buttonName))) {
                b->setEnabled(true);
                connect(b, &QAbstractButton::clicked, this, handler);
            }
        }
    };
    wire("MnuPrediction", "CmdPredict", &PlannerOutputs::MnuPrediction_Click);
    wire("MnuEphemeris", "cmdEphemeris", &PlannerOutputs::MnuEphemeris_Click);
    wire("mnuAltAzTable", nullptr, &PlannerOutputs::mnuAltAzTable_Click);
    const auto bringForward = [](QWidget* window) {
        if (window) {
            window->show();
            window->raise();
            window->activateWindow();
        }
    };
    // The pointer is read when the entry is triggered, not now, so a window made later is found
    // and a destroyed one is skipped.
    if (QAction* a = action("MnuWindowPredict"))
        connect(a, &QAction::triggered, this, [this, bringForward] { bringForward(m_form3); });
    if (QAction* a = action("MnuWindowEphemeris"))
        connect(a, &QAction::triggered, this, [this, bringForward] { bringForward(m_form2); });
}

void PlannerOutputs::trackEntries(QWidget* window, const char* menuEntry, const char* windowEntry) {
    if (QAction* a = action(menuEntry)) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    if (QAction* a = action(windowEntry))
        a->setEnabled(true);
    // The names are kept as bare pointers until the window is destroyed, so they must be string
    // literals or live as long.
    connect(window, &QObject::destroyed, this, [this, menuEntry, windowEntry] {
        if (QAction* a = action(menuEntry))
            a->setChecked(false);
        if (QAction* a = action(windowEntry))
            a->setEnabled(false);
    });
}

void PlannerOutputs::print(const platform::PrintDocument& document, const QString& jobName) {
    const common::Result<QString> printed = m_printer->printDocument(document, jobName);
    if (!printed.ok()) {
        // A cancelled print job is the user's choice and gets no message.
        if (printed.error().code != platform::kPrintCancelled)
            m_core.prompts().message(printed.errorText(), QString(), platform::MsgButtons::Ok,
                                     platform::MsgIcon::Warning);
        return;
    }
    // On success a non-empty text names the file the printout went to instead of a printer.
    if (!printed->isEmpty())
        m_core.prompts().message(QStringLiteral("No printer is set up: the printout was saved as ") +
                                 *printed);
}

namespace {

PrintHeading headingFor(PlannerCore& core, double date) {
    QString caption;
    const engine::PlannerState& state = core.state();
    return {engine::FormatDateByPreference(date, state.DFormat, caption), state.observer.ObserverLongText,
            core.display().DisplayWest(), state.observer.ObserverLatText};
}

}  // namespace

void PlannerOutputs::MnuEphemeris_Click() {
    if (m_form2) {
        m_form2->show();
        m_form2->raise();
        return;
    }
    m_form2 = new Form2(m_core, m_main);
    if (m_printer) {
        m_form2->setPrintTable([this] {
            // Built at print time, so the page has the table shown then and the program time of
            // that moment.
            print(ephemerisPrintout(m_form2->shown(), headingFor(m_core, m_core.state().clock.ProgramTime)),
                  QStringLiteral("Jupiter Solar Ephemeris"));
        });
    }
    trackEntries(m_form2, "MnuEphemeris", "MnuWindowEphemeris");
    Q_EMIT windowOpened(m_form2);
    m_form2->show();
}

void PlannerOutputs::mnuAltAzTable_Click() {
    // Lives on the stack until runModal returns, so receivers of windowOpened must not keep the
    // pointer.
    FormAltAzTable table(m_core, m_main);
    Q_EMIT windowOpened(&table);
    m_runModal(table);
}

void PlannerOutputs::setServices(platform::Printer* printer, platform::DocumentViewer* viewer) {
    m_printer = printer;
    m_viewer = viewer;
}

void PlannerOutputs::MnuPrediction_Click() {
    if (!m_core.state().clock.ModeFileLoaded) {
        m_core.prompts().message(QStringLiteral("No Mode File Has Been Loaded. \n Prediction Not Possible."));
        return;
    }
    if (m_form3) {
        m_form3->show();
        m_form3->raise();
        return;
    }
    m_form3 = new Form3(m_core, m_main);
    if (m_printer) {
        m_form3->printDay = [this] {
            PredictionPlanner& p = m_form3->planner();
            print(predictionPrintout(p.view().grid, headingFor(m_core, p.PredictTime()), p.view().limits,
                                     m_core.display().VersionText()),
                  QStringLiteral("Jupiter Event Predictions"));
        };
    }
    trackEntries(m_form3, "MnuPrediction", "MnuWindowPredict");
    m_form3->runModal = m_runModal;
    if (m_viewer) {
        // The callback keeps the viewer known now; a later setServices does not change it for this
        // window.
        platform::DocumentViewer* viewer = m_viewer;
        m_form3->openViewer = [viewer](const QString& path, std::function<void(const common::Status&)> done) {
            viewer->open(path, std::move(done));
        };
    }
    Q_EMIT windowOpened(m_form3);
    m_form3->show();
    // Runs last, when the callbacks are set and the window is shown.
    m_form3->startUp();
}

}  // namespace dorvane::planner::ui
