#pragma once
// Attaches the composed subsystems to FormMain: the two chart views, the scales, tick strips and
// colour scale, the control model shown by the window's controls, the sweep timer as its Timer2,
// and the buttons, boxes and menus that act on the run, the data files, the colours and the
// operating mode.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/state/control_registry.h"

class QDialog;
class QWidget;

namespace spectrograph::display {
class ChartView;
class ImageView;
}  // namespace spectrograph::display

namespace spectrograph::shell {

class FormMain;
class SpectrographCore;

class FormWiring : public QObject, public instruments::IcomWindows, public instruments::CalibratorWindows {
    Q_OBJECT
public:
    FormWiring(FormMain& form, SpectrographCore& core, QObject* parent = nullptr);
    // The instrument windows use the core's objects, which may go before the main window does.
    ~FormWiring() override;

    display::ChartView* topChart() const { return m_top; }
    display::ChartView* bottomChart() const { return m_bottom; }
    // The view of a fixed picture by its name (PicVscale1, PicVscale, PicTic, PicTic2, PicColorScale).
    display::ImageView* picture(const QString& name) const { return m_pictures.value(name); }
    // Repaints the charts and pictures at the next turn of the event loop; lays the window out
    // again when the channel count, the receivers or the lower display changed.
    void repaintCharts();

    // "&List Servers": the server list shown or hidden; the next connection uses the list.
    void mnuListServersClick();
    // "Enter IP Manually": the manual-entry window; on OK the server is remembered and connected to.
    void mnuManualClick();
    // Double-click on the client count: the server lists its clients, a client asks its server.
    void LBLClientsDblClick();
    // How modal windows are run (exec() unless a test answers them).
    void setModalRunner(std::function<int(QDialog&)> run) { m_runModal = std::move(run); }

    // The Icom panel's and the calibrator's windows, made when their logic is loaded.
    void showIcomWindow(instruments::IcomReceiver& panel) override;
    void hideIcomWindow() override;
    void showCalibratorWindow(instruments::NoiseCalibrator& calibrator) override;

private:
    // What a change of the control model shown on the window also moves (the colour scale, the layout).
    void followControlState(ControlId id);
    void connectButtons();
    void connectMenus();
    // SaveAPicture with a chart code: -1 top, -4 bottom, -3 both (asked by the user).
    void savePicture(int chartCode);
    void connectBoxes();
    void connectPictureFormats();
    void connectRunControls();  // form_wiring_run.cpp
    void connectReceiverMenus();
    void connectRunMenus();
    void connectColourPanels();
    void connectReceiverPanel();
    // Enables the entry and runs the handler when it is chosen.
    void onEntry(ControlId id, std::function<void()> handler);
    // The receiver selection's menu state on the window: at once, or only when it changed (a kind
    // taken from a loaded file, a server or a bridge).
    void applyReceiverView();
    void followReceiverView();
    void connectServerList();
    // Normalisation, correction files and their labels.
    void connectCorrections();
    int runModal(QDialog& dialog);
    void mnuSetFS200ComPortClick();
    void connectSdr14Panel();
    void mnuVoltmeterClick();
    void mnuView8500Click();
    void connectInstruments();
    void chooseCalibratorPort(instruments::NoiseCalibrator& calibrator, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void relayoutIfChanged();
    bool twoReceivers() const;

    FormMain& m_form;
    SpectrographCore& m_core;
    display::ChartView* m_top = nullptr;
    display::ChartView* m_bottom = nullptr;
    QHash<QString, display::ImageView*> m_pictures;
    std::function<int(QDialog&)> m_runModal;
    QPointer<QWidget> m_voltmeterWindow;
    QPointer<QWidget> m_icomWindow;
    QPointer<QWidget> m_calibratorWindow;
    struct LaidOut {
        int channels = -1;
        bool two = false;
        bool lowerHidden = false;
        bool operator==(const LaidOut&) const = default;
    };
    LaidOut m_laidOut;
    std::optional<acquisition::ReceiverMenuView> m_shownReceiverView;
};

}  // namespace spectrograph::shell
