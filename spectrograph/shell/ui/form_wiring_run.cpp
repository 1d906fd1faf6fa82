// The receiver, run, chart and colour entries of the main window, tied to their handlers.

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <utility>

#include "common/number_text.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/ui/qt_printer.h"
#include "platform/user_prompts.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/serial_settings.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/display/ui/colour_panel_form.h"
#include "spectrograph/display/ui/event_hook.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/instruments/com_port_chooser.h"
#include "spectrograph/instruments/icom_receiver.h"
#include "spectrograph/instruments/icom_settings.h"
#include "spectrograph/instruments/noise_calibrator.h"
#include "spectrograph/instruments/rtlw_config.h"
#include "spectrograph/instruments/ui/form8500.h"
#include "spectrograph/instruments/ui/form_calibrator.h"
#include "spectrograph/instruments/ui/form_rtlw.h"
#include "spectrograph/instruments/ui/frm_select_com_port.h"
#include "spectrograph/instruments/ui/frm_volt_meter.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/ui/form_wiring.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

namespace {

// Receiver entries by kind code.
const std::pair<int, ControlId> kReceiverEntries[] = {
    {0, ControlId::mnuFS200},        {1, ControlId::mnuFSX},
    {2, ControlId::mnuSDR14},        {5, ControlId::mnuFSXdual},
    {6, ControlId::mnuFSX12Bit},     {7, ControlId::mnuNetworkStream},
    {8, ControlId::mnuDualEmulator}, {9, ControlId::mnuRTLWideSpectrum},
    {10, ControlId::mnuSDRPlay}};

// Pairs of milliseconds and menu entry. The same table connects the entries and sets their check
// marks, so an interval added here gets both.
const std::pair<int, ControlId> kIntervalEntries[] = {{100, ControlId::mnuUpdateInterval100ms},
                                                      {200, ControlId::mnuUpdateInterval200ms},
                                                      {500, ControlId::mnuUpdateInterval500ms},
                                                      {1000, ControlId::mnuUpdateInterval1sec}};

// What the last receiver selection decided for the menus and panels, shown on the window.
void showReceiverView(SpectrographCore& core) {
    const acquisition::ReceiverMenuView& v = core.selection().view();
    state::ControlSurface& ui = core.controls();
    // An empty caption means no change: the text already shown stays. The channel, ADC and FS200
    // entry captions below follow the same rule, while the FS200 panel's caption is written each
    // time.
    if (!v.receiverMenuCaption.isEmpty())
        ui.setCaption(ControlId::mnuReceiver, v.receiverMenuCaption);
    ui.setVisible(ControlId::mnuReceiver, v.receiverMenuVisible);
    // One pass checks the matching kind and clears the rest. With checkedKind 6 only mnuFSX12Bit
    // is checked; a kind that is not in the table, such as 3, leaves them all unchecked.
    for (const auto& [kind, entry] : kReceiverEntries)
        ui.setChecked(entry, kind == v.checkedKind);
    ui.setEnabled(ControlId::mnuNumChannels, v.numChannelsEnabled);
    if (!v.numChannelsCaption.isEmpty())
        ui.setCaption(ControlId::mnuNumChannels, v.numChannelsCaption);
    // A bridge that announced two receivers keeps the box the selection of its kind would hide.
    const state::RunState& run = core.run();
    ui.setVisible(ControlId::chkAvg, v.avgVisible || (run.NetworkRcvrIsDual && run.DualSpecFile));
    // Works in one direction only: false takes the tick away, while true leaves the box as the
    // user has it.
    if (!v.avgChecked)
        ui.setChecked(ControlId::chkAvg, false);
    ui.setEnabled(ControlId::txtHiF, v.hiFEnabled);
    ui.setEnabled(ControlId::txtLowF, v.lowFEnabled);
    ui.setVisible(ControlId::cmdShowRTLWconfig, v.configureRtlwVisible);
    if (!v.adcLabel.isEmpty())
        ui.setCaption(ControlId::LBLADCres, v.adcLabel);
    ui.setVisible(ControlId::mnuSetFS200ComPort, v.portEntryVisible);
    ui.setEnabled(ControlId::mnuSetFS200ComPort, v.portEntryEnabled);
    ui.setVisible(ControlId::mnuShowFS200Controls, v.fs200EntryVisible);
    if (!v.fs200EntryCaption.isEmpty())
        ui.setCaption(ControlId::mnuShowFS200Controls, v.fs200EntryCaption);
    ui.setCaption(ControlId::FrameFS200, v.fs200PanelCaption);
    // Putting the FS200 panel away takes three steps, as its check mark goes and the first colour
    // panel comes back in its place. When the flag is false nothing is touched, so a panel the
    // user opened stays open.
    if (v.fs200PanelHidden) {
        ui.setChecked(ControlId::mnuShowFS200Controls, false);
        ui.setVisible(ControlId::FrameFS200, false);
        ui.setVisible(ControlId::FrameColorControls1, true);
    }
    // The SDR-14 panel belongs to kind 2 only; another kind puts it away.
    acquisition::Sdr14Panel& sdr14 = core.sdr14().panel();
    // Remembered before visible is cleared below; afterwards it could no longer be told whether
    // the panel has just been put away.
    const bool sdr14WasShown = sdr14.visible;
    ui.setVisible(ControlId::mnuShowSDR14Controls, v.sdr14EntryVisible);
    if (!v.sdr14EntryVisible)
        sdr14.visible = false;
    ui.setChecked(ControlId::mnuShowSDR14Controls, sdr14.visible);
    ui.setVisible(ControlId::FrameSDR14, sdr14.visible);
    // The colour frame is touched only if the SDR-14 panel is or was open. Leaving kind 2 with the
    // panel open gives true and then false, and the colour frame returns. With the panel closed
    // all along the frame is left alone; otherwise it would reappear beside an open FS200 panel
    // that had taken its place.
    if (sdr14.visible || sdr14WasShown)
        ui.setVisible(ControlId::FrameColorControls1, !sdr14.visible);
}

void showIntervalChecks(SpectrographCore& core) {
    // The sweep timer names the interval to check in milliseconds. For 200 only the 200 ms entry
    // is checked, and a value outside the table leaves none checked.
    const int checked = core.runController().sweepTimer().UpdateIntervalChecks();
    for (const auto& [ms, entry] : kIntervalEntries)
        core.controls().setChecked(entry, ms == checked);
}

}  // namespace

void FormWiring::applyReceiverView() {
    // Keeps a copy of the view as shown, which followReceiverView() compares with later. It has to
    // be updated together with the window, or the next repaint would apply the view a second time.
    m_shownReceiverView = m_core.selection().view();
    showReceiverView(m_core);
}

void FormWiring::followReceiverView() {
    // repaintCharts() comes here on each sweep timer tick. Without the comparison the menus and
    // panels would be rewritten every time, and a tick the user had set in the Avg box could be
    // lost. The empty optional before the first call counts as changed.
    if (m_shownReceiverView && *m_shownReceiverView == m_core.selection().view())
        return;
    applyReceiverView();
}

// "Radio Com Port": the chooser for the receiver port; the choice is kept for the next run.
void FormWiring::mnuSetFS200ComPortClick() {
    SpectrographCore& core = m_core;
    // The chooser works through the callback and the UseScomm flag of the run state, so it can try
    // a port without knowing the receiver. Both refer to core objects that outlive this dialog.
    instruments::ComPortChooser chooser([&core](int port) { return core.serial().SetComPort(port); },
                                        &core.run().UseScomm, core.settings(), core.prompts());
    instruments::FrmSelectComPort dialog(
        chooser, [&core](int port) { return acquisition::storedSerialPortName(core.settings(), port); },
        core.serial().comPortChooserCaption(), &m_form);
    // With a run in progress the follow-up step is left out, even after OK.
    if (runModal(dialog) == QDialog::Accepted && !core.run().Scanning)
        core.serial().afterComPortChosen();
}

// The SDR-14 panel: the boxes write the panel's values, the handlers act on them.
void FormWiring::connectSdr14Panel() {
    acquisition::Sdr14Receiver& sdr14 = m_core.sdr14();
    acquisition::Sdr14Panel& panel = sdr14.panel();
    // The panel is bound as a whole or not at all. If one of the nine widgets is missing, the
    // function returns before making a connection, and the menu entry for the panel is not enabled
    // here either.
    auto* fftSize = m_form.widget<QComboBox>(ControlId::ComboFFTSize);
    auto* gain = m_form.widget<QComboBox>(ControlId::ComboHFGain);
    auto* avgs = m_form.widget<QLineEdit>(ControlId::txtFFTAvgs);
    auto* maxDb = m_form.widget<QLineEdit>(ControlId::txtSDRMaxDB);
    auto* minDb = m_form.widget<QLineEdit>(ControlId::txtSDRMinDB);
    auto* offset = m_form.widget<QLineEdit>(ControlId::txtSDR14offset);
    auto* invert = m_form.widget<QCheckBox>(ControlId::ChkSDR14invert);
    auto* direct = m_form.widget<QRadioButton>(ControlId::OptSDR14Src0);
    auto* preamp = m_form.widget<QRadioButton>(ControlId::OptSDR14Src1);
    if (!fftSize || !gain || !avgs || !maxDb || !minDb || !offset || !invert || !direct || !preamp)
        return;
    // What start-up read from the options, shown once the window is shown.
    auto show = [=, &panel] {
        // clear() and addItems() change the current text, and the connections below write that
        // text into the panel. Unblocked, clear() would store an empty FFT size before
        // setCurrentText() could read it. The line edits need no blocker, as they only write back
        // the text they were just given.
        const QSignalBlocker b1(fftSize), b2(gain), b3(direct), b4(preamp);
        fftSize->clear();
        fftSize->addItems(acquisition::Sdr14Panel::fftSizes());
        fftSize->setCurrentText(panel.ComboFFTSize);
        gain->clear();
        gain->addItems(acquisition::Sdr14Panel::hfGains());
        gain->setCurrentText(panel.ComboHFGain);
        avgs->setText(panel.txtFFTAvgs);
        maxDb->setText(panel.txtSDRMaxDB);
        minDb->setText(panel.txtSDRMinDB);
        offset->setText(panel.txtSDR14offset);
        invert->setChecked(panel.ChkSDR14invert);
        (panel.OptSDR14Src == 0 ? direct : preamp)->setChecked(true);
    };
    // Runs at each show event and not just the first. Nothing typed is lost by that, because each
    // edit is stored in the panel at once and comes back from there. The hook is given the form as
    // its parent and the show lambda by value, since this function has returned long before.
    new display::EventHook(&m_form, [show](QEvent* e) {
        if (e->type() == QEvent::Show)
            show();
    });
    // From here on, edits go into the panel as they are made, with no action taken on them.
    // Handlers run only on Enter in the two dB boxes and on a click on a source button.
    connect(fftSize, &QComboBox::currentTextChanged, this,
            [&panel](const QString& text) { panel.ComboFFTSize = text; });
    connect(gain, &QComboBox::currentTextChanged, this,
            [&panel](const QString& text) { panel.ComboHFGain = text; });
    connect(avgs, &QLineEdit::textChanged, this, [&panel](const QString& text) { panel.txtFFTAvgs = text; });
    connect(maxDb, &QLineEdit::textChanged, this,
            [&panel](const QString& text) { panel.txtSDRMaxDB = text; });
    connect(minDb, &QLineEdit::textChanged, this,
            [&panel](const QString& text) { panel.txtSDRMinDB = text; });
    connect(offset, &QLineEdit::textChanged, this,
            [&panel](const QString& text) { panel.txtSDR14offset = text; });
    connect(invert, &QCheckBox::toggled, this, [&panel](bool ticked) { panel.ChkSDR14invert = ticked; });
    // By the time Enter is pressed textChanged() has already stored the text, so the handler takes
    // no argument and can use the panel's value.
    connect(maxDb, &QLineEdit::returnPressed, this, [&sdr14] { sdr14.txtSDRMaxDB_Enter(); });
    connect(minDb, &QLineEdit::returnPressed, this, [&sdr14] { sdr14.txtSDRMinDB_Enter(); });
    // clicked() and not toggled(), so that setChecked() in the show lambda selects a source button
    // without running the handler.
    connect(direct, &QRadioButton::clicked, this, [&sdr14] { sdr14.OptSDR14Src_Click(0); });
    connect(preamp, &QRadioButton::clicked, this, [&sdr14] { sdr14.OptSDR14Src_Click(1); });
    if (QAction* entry = m_form.action(ControlId::mnuShowSDR14Controls)) {
        entry->setEnabled(true);
        connect(entry, &QAction::triggered, this, [this, &sdr14] {
            // The receiver's answer is the new state, and the window follows it: the check mark
            // and the SDR-14 frame get shown, the first colour frame the opposite, so just one of
            // the two frames is visible.
            const bool shown = sdr14.mnuShowSDR14Controls_Click();
            m_core.controls().setChecked(ControlId::mnuShowSDR14Controls, shown);
            m_core.controls().setVisible(ControlId::FrameSDR14, shown);
            m_core.controls().setVisible(ControlId::FrameColorControls1, !shown);
        });
    }
}

FormWiring::~FormWiring() {
    // The windows are children of the form. If the form went first it has deleted them and each
    // QPointer is null, which delete accepts; if not, they go here, while the core objects they
    // use still exist.
    delete m_voltmeterWindow.data();
    delete m_icomWindow.data();
    delete m_calibratorWindow.data();
    // The coupling and the calibrator link hold this object as their window provider. They must
    // let go of it now, or a later request would call a destroyed object.
    m_core.icom().setWindows(nullptr);
    m_core.calibrator().setWindows(nullptr);
}

// "Voltmeter": opens the window, or asks it to close at its next tick.
void FormWiring::mnuVoltmeterClick() {
    instruments::Voltmeter& meter = m_core.voltmeter();
    // The meter decides the new state and returns it; the check mark then overrides what Qt did to
    // the entry.
    const bool on = meter.mnuVoltmeter_Click();
    m_core.controls().setChecked(ControlId::mnuVoltmeter, on);
    // The QPointer turns null only when the window has been deleted. If the meter is switched on
    // again while the old window still exists, that window is kept and no second one is made.
    if (!on || m_voltmeterWindow)
        return;
    auto* window = new instruments::FrmVoltMeter(meter, &m_form);
    // Covers a window closed by itself rather than through the menu, which would otherwise leave
    // the entry checked.
    connect(window, &instruments::FrmVoltMeter::closed, this,
            [this] { m_core.controls().setChecked(ControlId::mnuVoltmeter, false); });
    m_voltmeterWindow = window;
    window->show();
}

// "&ICOM Receiver": the panel on its own serial port, loaded on first use and again after a
// close (which releases the port).
void FormWiring::mnuView8500Click() {
    // Goes to the coupling and not straight to a window. The coupling knows this object as its
    // IcomWindows, so showIcomWindow() below is its way to get the window on screen.
    m_core.icom().showIcomPanel();
}

void FormWiring::showIcomWindow(instruments::IcomReceiver& panel) {
    // A window that still exists is used again, and only a null QPointer leads to a new one. The
    // panel is bound at construction, so a reused window keeps the receiver it was made with.
    if (!m_icomWindow) {
        auto* window = new instruments::Form8500(panel, &m_form);
        instruments::IcomCoupling& icom = m_core.icom();
        // The coupling is the context object, so the connection ends when either the window or the
        // coupling is destroyed, and it does not depend on this object.
        connect(window, &instruments::Form8500::closed, &icom, [&icom] { icom.panelClosed(); });
        m_icomWindow = window;
    }
    m_icomWindow->show();
    m_icomWindow->raise();
}

void FormWiring::hideIcomWindow() {
    // Hiding keeps the window and its state, so the next showIcomWindow() brings back the same
    // one. Nothing happens when there is none.
    if (m_icomWindow)
        m_icomWindow->hide();
}

// "C&omPort" of the calibrator: the chooser calls its SetComPort; the port is stored after.
void FormWiring::chooseCalibratorPort(instruments::NoiseCalibrator& calibrator, QWidget* parent) {
    SpectrographCore& core = m_core;
    // Same chooser as for the receiver port, but with a null pointer in place of the UseScomm
    // flag, as that flag belongs to the receiver's run state.
    instruments::ComPortChooser chooser([&calibrator](int port) { return calibrator.SetComPort(port); },
                                        nullptr, core.settings(), core.prompts());
    instruments::FrmSelectComPort dialog(
        chooser, [&core](int port) { return acquisition::storedSerialPortName(core.settings(), port); },
        calibrator.comPortChooserCaption(), parent);
    const bool chosen = runModal(dialog) == QDialog::Accepted;
    // Called after OK and after Cancel alike, with the result as its argument, unlike the receiver
    // port's follow-up, which runs only after OK.
    calibrator.afterComPortChosen(chosen);
}

void FormWiring::showCalibratorWindow(instruments::NoiseCalibrator& calibrator) {
    if (!m_calibratorWindow) {
        SpectrographCore& core = m_core;
        // The hooks are positional, so their order has to match the fields of Hooks. Those that
        // need a parent window read m_calibratorWindow when they run, not when they are made; it
        // is assigned only after construction, so they must not be called from the constructor.
        auto* window = new instruments::FormCalibrator(
            calibrator,
            instruments::FormCalibrator::Hooks{
                [&core] {
                    return core.prompts().openFileName(QStringLiteral("Load Calibration File"),
                                                       core.shell().ProgramDir,
                                                       QStringLiteral("CSV file (*.csv);;Any (*.*)"));
                },
                [this, &calibrator] { chooseCalibratorPort(calibrator, m_calibratorWindow); },
                [&core](QWidget& form) {
                    // A picture of the window as drawn is printed. The printer object lives for
                    // this one job, with the calibrator window as the parent of its dialog, and a
                    // failure is shown to the user as a message.
                    platform::QtPrinter printer(core.shell().DataDirectory);
                    printer.setDialogParent(&form);
                    const auto printed =
                        printer.printImage(form.grab().toImage(), QStringLiteral("Calibrator"));
                    if (!printed)
                        core.prompts().message(printed.errorText());
                },
                [this, &core] {
                    // Goes through runModal() like the other dialogs here, so a runner set by
                    // setModalRunner() also answers this one. Its result is not used.
                    instruments::FormCalConnection connection(core.options(), core.settings(),
                                                              m_calibratorWindow);
                    runModal(connection);
                },
                [&core] { return core.run().ADCres; }},
            &m_form);
        instruments::CalibratorLink& link = m_core.calibrator();
        connect(window, &instruments::FormCalibrator::closed, &link, [&link] { link.windowClosed(); });
        m_calibratorWindow = window;
    }
    // Reached for a new and for an existing window alike, so choosing the entry again brings an
    // open window to the front.
    m_calibratorWindow->show();
    m_calibratorWindow->raise();
}

// The Icom coupling's and the calibrator's entries and windows.
void FormWiring::connectInstruments() {
    SpectrographCore& core = m_core;
    // Registered before the entries below are connected, so the coupling and the link already have
    // a window provider when the user can first choose them. The destructor takes both
    // registrations back.
    core.icom().setWindows(this);
    core.calibrator().setWindows(this);
    if (QAction* tuneMode = m_form.action(ControlId::mnu8500TuneMode)) {
        tuneMode->setEnabled(true);
        connect(tuneMode, &QAction::triggered, this, [this, &core] {
            // The coupling switches the mode and returns the state it ended in; the check mark is
            // set from that and not from Qt's own toggle.
            const bool on = core.icom().mnu8500TuneModeClick();
            m_core.controls().setChecked(ControlId::mnu8500TuneMode, on);
        });
    }
    if (QAction* calibrate = m_form.action(ControlId::mnuViewCalibrator)) {
        calibrate->setEnabled(true);
        connect(calibrate, &QAction::triggered, this, [&core] { (void)core.calibrator().show(); });
    }
}

void FormWiring::onEntry(ControlId id, std::function<void()> handler) {
    // An entry the form does not have is skipped without a message. Since this object is the
    // context of the connection, the handler cannot run once the wiring is gone, so handlers may
    // capture this.
    QAction* a = m_form.action(id);
    if (!a)
        return;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void FormWiring::connectRunControls() {
    connectReceiverMenus();
    connectRunMenus();
    connectColourPanels();
    connectReceiverPanel();
    connectSdr14Panel();
    SpectrographCore& core = m_core;
    // "Avg": with two receivers both charts show averages while it is ticked (also by the A key).
    if (auto* avg = m_form.widget<QCheckBox>(ControlId::chkAvg))
        connect(avg, &QCheckBox::toggled, this, [this](bool ticked) { m_core.display().ShowAvg = ticked; });

    // Selections made before the window shows (start-up) or by a run start (not its end) reach the menus too.
    auto refresh = [this, &core] {
        // Selections made through the core alone do not touch the window, so this brings the
        // receiver menus and the interval marks up to date together. The lambda is copied into
        // both users below.
        applyReceiverView();
        showIntervalChecks(core);
    };
    // Applies the view whenever the window is shown, whatever followReceiverView() has recorded,
    // so the controls match the core from the first show on.
    new display::EventHook(&m_form, [refresh](QEvent* e) {
        if (e->type() == QEvent::Show)
            refresh();
    });
    connect(&core.runController(), &acquisition::RunController::startButtonChanged, this, [&core, refresh] {
        if (core.run().StartingRun)
            refresh();
    });
}

// The receiver kinds, the channel count and the update intervals.
void FormWiring::connectReceiverMenus() {
    SpectrographCore& core = m_core;
    auto on = [this](ControlId id, std::function<void()> handler) { onEntry(id, std::move(handler)); };
    // Takes a pointer to the member function, so that a kind needs one line below. The stored
    // handler copies that pointer, as the parameter is gone when the entry is chosen, and it
    // applies the view only after the selection has been made.
    auto receiver = [&](ControlId id, void (acquisition::ReceiverSelection::*click)()) {
        on(id, [this, &core, click] {
            (core.selection().*click)();
            applyReceiverView();
        });
    };
    using Selection = acquisition::ReceiverSelection;
    receiver(ControlId::mnuFS200, &Selection::mnuFS200_Click);
    receiver(ControlId::mnuFSX, &Selection::mnuFSX_Click);
    receiver(ControlId::mnuFSX12Bit, &Selection::mnuFSX12Bit_Click);
    receiver(ControlId::mnuFSXdual, &Selection::mnuFSXdual_Click);
    receiver(ControlId::mnuDualEmulator, &Selection::mnuDualEmulator_Click);
    receiver(ControlId::mnuSDR14, &Selection::mnuSDR14_Click);
    receiver(ControlId::mnuNetworkStream, &Selection::mnuNetworkStream_Click);
    receiver(ControlId::mnuRTLWideSpectrum, &Selection::mnuRTLWideSpectrum_Click);
    // Not a receiver kind, but it uses the same helper because the entry's caption and enabled
    // state are part of the receiver view.
    receiver(ControlId::mnuNumChannels, &Selection::mnuNumChannels_Click);
    // Handled by the run controller and not by ReceiverSelection, so the helper does not fit and
    // the view is applied by hand.
    on(ControlId::mnuSDRPlay, [this, &core] {
        core.runController().mnuSDRPlay_Click();
        applyReceiverView();
    });
    // ms is copied into each handler, since the loop variable ends with its turn. Choosing 500 ms
    // passes 500 to the timer, and the marks are then set from what the timer reports, not from
    // the entry chosen.
    for (const auto& [ms, entry] : kIntervalEntries)
        on(entry, [&core, ms = ms] {
            core.runController().sweepTimer().mnuUpdateInterval_Click(ms);
            showIntervalChecks(core);
        });
}

// The trace, the instruments, the displayed sweeps and the colour menu's commands.
void FormWiring::connectRunMenus() {
    SpectrographCore& core = m_core;
    auto on = [this](ControlId id, std::function<void()> handler) { onEntry(id, std::move(handler)); };
    on(ControlId::mnuStartTrace, [&core] { core.runController().mnuStartTrace_Click(); });
    on(ControlId::mnuSetFS200ComPort, [this] { mnuSetFS200ComPortClick(); });
    on(ControlId::mnuVoltmeter, [this] { mnuVoltmeterClick(); });
    on(ControlId::mnuView8500, [this] { mnuView8500Click(); });
    connectInstruments();
    // "Track Rcvr Freq": an option kept for the receiver coupling.
    on(ControlId::mnuTrack, [this, &core] {
        // A reference, so the flip changes the option itself. From false it becomes true, the
        // entry is checked, and the new value is written to the settings at once instead of at
        // exit.
        bool& track = core.options().TrackF;
        track = !track;
        m_core.controls().setChecked(ControlId::mnuTrack, track);
        instruments::storeTrackReceiver(core.settings(), track);
    });
    on(ControlId::mnuRadioBridgeIP, [&core] { core.runController().mnuRadioBridgeIP_Click(); });
    on(ControlId::mnuRadioBridgePort, [&core] { core.runController().mnuRadioBridgePort_Click(); });
    on(ControlId::mnuDisplayedSweeps, [this] {
        m_core.waterfall().mnuDisplayedSweepsClick();
        // Read after the handler, which may have changed the number of sweeps. The form is told in
        // any case, also when the value stayed the same.
        m_form.setDisplayedSweeps(m_core.display().SW);
    });
    on(ControlId::mnuSigDigits, [&core] { core.waterfall().mnuSigDigitsClick(); });
    on(ControlId::mnuShowMilliseconds, [&core] { core.waterfall().mnuShowMillisecondsClick(); });
    on(ControlId::mnuLoadColorFile2, [&core] { core.colours().PickColorFile(); });
    on(ControlId::mnuFixedOffset, [&core] { core.colours().mnuFixedOffsetClick(); });
    on(ControlId::mnuResetOffsettoZero, [&core] { core.colours().mnuResetOffsettoZeroClick(); });
    on(ControlId::mnuResetColortoRemote, [&core] { core.colours().mnuResetColortoRemoteClick(); });
}

// The chart factor's box, and the colour panels bound both ways to their view.
void FormWiring::connectColourPanels() {
    SpectrographCore& core = m_core;
    // The factor is acted on when Enter is pressed, not at each key, so a half-typed number is not
    // used.
    if (auto* box = m_form.widget<QLineEdit>(ControlId::txtSFactor))
        connect(box, &QLineEdit::returnPressed, this,
                [&core, box] { core.waterfall().txtSFactorEnter(box->text()); });
    // Gathers one chart's six widgets in the order ColourChartWidgets expects: slider, box and
    // label for the offset, then the same for the gain. Nothing is checked for null here, so a
    // missing widget is passed on as a null pointer.
    auto chart = [this](ControlId offset, ControlId offsetText, ControlId offsetLabel, ControlId gain,
                        ControlId gainText, ControlId gainLabel) {
        return display::ColourChartWidgets{
            m_form.widget<QAbstractSlider>(offset), m_form.widget<QLineEdit>(offsetText),
            m_form.widget<QLabel>(offsetLabel),     m_form.widget<QAbstractSlider>(gain),
            m_form.widget<QLineEdit>(gainText),     m_form.widget<QLabel>(gainLabel)};
    };
    // Made with this object as its parent, so it is deleted along with the wiring and no pointer
    // is kept.
    new display::ColourPanelForm(
        core.waterfall().colourPanel(), core.colours(),
        {chart(ControlId::Slider1, ControlId::txtColorOffset, ControlId::LBLCO, ControlId::SliderColorGain,
               ControlId::txtColorGain, ControlId::LBLColorGain),
         chart(ControlId::Slider2, ControlId::txtColorOffset2, ControlId::LBLCO2, ControlId::SliderColorGain2,
               ControlId::txtColorGain2, ControlId::LBLColorGain2)},
        this);
}

// The receiver panel's buttons and entries, and the backlog label's entry.
void FormWiring::connectReceiverPanel() {
    SpectrographCore& core = m_core;
    auto on = [this](ControlId id, std::function<void()> handler) { onEntry(id, std::move(handler)); };
    // The receiver panel.
    auto button = [this](ControlId id, std::function<void()> handler) {
        auto* b = m_form.widget<QPushButton>(id);
        if (!b)
            return;
        b->setEnabled(true);
        connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
    };
    button(ControlId::cmdReadInput, [&core] { core.serial().cmdReadInput_Click(); });
    // "Configure RTLW": the wide-spectrum options and the outside program's file in its folder.
    button(ControlId::cmdShowRTLWconfig, [this, &core] {
        instruments::RtlwConfig config(core.settings());
        // The folder made at start may have been removed since.
        QString folder = core.shell().RTLWDir;
        // Takes off all trailing slashes, so "/data/rtl//" becomes "/data/rtl" and a file name can
        // be joined with a single one.
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        // mkpath() also makes missing parent folders and does nothing to a folder that is already
        // there, so it can run each time before the dialog opens.
        QDir().mkpath(folder);
        instruments::FormRTLW dialog(
            config, folder, [&core](const QString& text) { core.prompts().message(text); }, &m_form);
        runModal(dialog);
    });
    button(ControlId::cmdResetDDS, [&core] { core.serial().cmdResetDDS_Click(); });
    button(ControlId::cmdSetDDStoF, [this] {
        // Looked up at each click, so the current text is used; without the box the frequency
        // passed on is 0.
        const auto* box = m_form.widget<QLineEdit>(ControlId::txtDDSFreq);
        m_core.serial().cmdSetDDStoF_Click(box ? common::val(box->text()) : 0.0);
    });
    connect(&core.serial(), &acquisition::SerialReceiver::inputLabelChanged, this,
            [this](const QString& text) { m_core.controls().setCaption(ControlId::LBLiNPUT, text); });
    // "Show FS200 Controls": the receiver panel or the "Receiver 1" colour panel. The entry's
    // check mark leads, as the flag read at start is not shown on the window.
    on(ControlId::mnuShowFS200Controls, [this, &core] {
        // The flag has to be written before the handler runs, as the handler is given no state of
        // its own. What the window shows afterwards is set by the controlsPanelToggled connection
        // below.
        core.run().ShowFS200 = !m_core.controlModel().isChecked(ControlId::mnuShowFS200Controls);
        core.serial().mnuShowFS200Controls_Click();
    });
    // The receiver panel and the first colour panel share a place, so one is shown when the other
    // is hidden. Following the signal instead of the menu click also covers a toggle that starts
    // in the receiver object.
    connect(&core.serial(), &acquisition::SerialReceiver::controlsPanelToggled, this, [this](bool shown) {
        m_core.controls().setChecked(ControlId::mnuShowFS200Controls, shown);
        m_core.controls().setVisible(ControlId::FrameFS200, shown);
        m_core.controls().setVisible(ControlId::FrameColorControls1, !shown);
    });
    // "Sweep Process Buffer": the ring's backlog label.
    on(ControlId::mnuSweepProcessBuffer, [this, &core] {
        // The sweep timer keeps the state and returns the new one, from which both the check mark
        // and the label are set, so the two cannot drift apart.
        const bool shown = core.runController().sweepTimer().mnuSweepProcessBuffer_Click();
        m_core.controls().setChecked(ControlId::mnuSweepProcessBuffer, shown);
        m_core.controls().setVisible(ControlId::LBLBuff, shown);
    });
}

}  // namespace spectrograph::shell
