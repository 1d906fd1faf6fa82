#pragma once
// Attaches the chart navigation, the pointer read-outs and mouse actions and the chart pop-up
// menu to FormMain: the navigation frame's buttons, the View and Spectrogram entries, the
// frequency boxes' Enter, the colour-scale read-out and the charts' mouse events. The pop-up
// entries of parts built elsewhere go to the command objects given here.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "spectrograph/display/chart_commands.h"
#include "spectrograph/display/chart_navigation.h"
#include "spectrograph/display/chart_pointer.h"
#include "spectrograph/instruments/schedule_timer.h"

#include <QDialog>

namespace spectrograph::shell {

class FormMain;
class FormWiring;
class SpectrographCore;

// The owners of the pop-up commands and of what the read-outs and releases reach.
struct ChartOwners {
    display::ChartAnnotationCommands& annotations;
    display::ChartNormalisationCommands& normalisation;
    const state::CalibrationTables& temperature;
    display::ChartLinkCommands& links;
    state::IcomRadio& icom;
    state::Messenger& messenger;
};

class ChartWiring : public QObject {
    Q_OBJECT
public:
    ChartWiring(FormMain& form, SpectrographCore& core, FormWiring& charts, ChartOwners owners,
                QObject* parent = nullptr);
    ~ChartWiring() override;

    display::ChartNavigation& navigation() { return m_navigation; }
    display::ChartPointer& pointer() { return *m_pointer; }
    // Bavg as start-up read it.
    void useStoredBavg(double bavg) { m_navigation.useStoredBavg(bavg); }
    // The frequency boxes' Enter: the charts are laid out again when the value is accepted.
    void txtHiFEnter();
    void txtLowFEnter();
    // The chart-view date entry window, while it is open.
    QDialog* dateEntryWindow() const { return m_dateEntry; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Neighbours;
    void connectNavigation();
    void connectPopup();
    void connectBoxes();
    void chartPeriod();
    void showPopup(const display::ChartPopup& popup, const QPoint& globalPos);
    bool chartMouse(int chart, QEvent* event);

    FormMain& m_form;
    SpectrographCore& m_core;
    FormWiring& m_charts;
    ChartOwners m_owners;
    std::unique_ptr<Neighbours> m_neighbours;
    display::ChartNavigation m_navigation;
    std::unique_ptr<display::ChartPointer> m_pointer;
    instruments::ScheduleData m_dateEntryData;
    QPointer<QDialog> m_dateEntry;
    bool m_popupOpen = false;
};

}  // namespace spectrograph::shell
