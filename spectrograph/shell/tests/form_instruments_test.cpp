/*
 * Drives the main window's entries for receivers, voltmeter, Icom radio and calibrator as a user
 * would, and checks what follows in the windows, in the run state and in the text kept in the
 * settings. Every test builds its own Window. Answers to message boxes and the modal runner are
 * put in place before the action that needs them, and settings are stored before the code that
 * reads them runs. The radio tests put a simulator on the far end of a pseudo-terminal pair and
 * point COM4 at the near end, so a tuning can be checked at the radio itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "spectrograph/acquisition/sdr14_receiver.h"
#include "spectrograph/acquisition/serial_receiver.h"
#include "spectrograph/acquisition/sweep_pipeline.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/instruments/calibrator_link.h"
#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/ui/form8500.h"
#include "spectrograph/instruments/ui/form_calibrator.h"
#include "spectrograph/instruments/ui/frm_volt_meter.h"
#include "spectrograph/instruments/voltmeter.h"
#include "spectrograph/network/frames.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/tests/form_window.h"
#include "spectrograph/state/option_reader.h"
#include "tests/support/civ_radio_simulator.h"
#include "tests/support/loopback.h"
#include "tests/support/pty_pair.h"
#include "tests/support/receiver_simulator.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell::testing {
namespace {

// The Icom receiver on COM4, the serial device given, as the stored settings name them.
void storeIcomPort(Window& w, const QString& device) {
    // The two entries belong together: RcvrComPort holds the bare number 4, and SerialDevices maps
    // the name COM4 to the device. Change the number in one and the other has to follow. The tests
    // call this before anything opens the panel.
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("SerialDevices"),
                        QStringLiteral("COM4"), device);
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                        QStringLiteral("RcvrComPort"), QStringLiteral("4"));
}

// Looks the entry up by its object name and passes the result on unchecked. Where a missing entry
// should fail the test and not crash it, assert on the pointer before using it.
QAction* entry(Window& w, const char* name) {
    return w.form.action(QString::fromLatin1(name));
}
// Reads back the stored text as it stands, with an empty string for a missing key. Numbers are
// stored with a leading blank, so port 3 comes back as " 3", and flags come back as "True" or
// "False".
QString setting(Window& w, const char* key) {
    return w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                            QString::fromLatin1(key), QString());
}

// "Configure RTLW" on a new support folder writes the outside program's file into the RTLW folder
// that the start-up made beside the program's other folders.
TEST(FormInstruments, ConfigureRtlwWritesIntoTheSupportFolder) {
    Window w;
    const QString support = w.dir.filePath(QStringLiteral("support"));
    ASSERT_TRUE(QDir().mkpath(support));
    // Both folders have to be in the settings before the start-up runs, because it creates the
    // RTLW folder below the support folder named here.
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                        QStringLiteral("SupportDir"), support);
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                        QStringLiteral("DataDirectory"), w.dir.filePath(QStringLiteral("data")));
    ShellServices services = w.shellServices();
    Startup startup(services, w.shell, w.options, w.log);
    startup.setDocumentsDir(w.dir.path());
    w.prompts.expectMessage(platform::MsgResult::Ok);  // no colour table in the new support folder
    w.prompts.expectOpenFile(QString());
    startup.run(QString(), ProgramVersion{1, 4, 7});
    // Both answers queued above must have been used by the start-up itself, before the button
    // comes into play.
    ASSERT_TRUE(w.prompts.allAnswered());
    const QString file = support + QStringLiteral("/RTLW/Ravelin.ini");
    // The file must still be absent at this point. If the start-up had written it, the last check
    // on the file would pass without the button doing anything.
    ASSERT_FALSE(QFile::exists(file));

    // A child widget counts as visible only while its window is shown, so this has to come before
    // the check on the button.
    w.form.show();
    w.core.runController().SelectSpecMenu(9);
    w.wiring.repaintCharts();
    auto* configure = w.form.findChild<QPushButton*>(QStringLiteral("cmdShowRTLWconfig"));
    ASSERT_TRUE(configure && configure->isVisible());
    int shown = 0;
    // The runner stands in for the dialog's own wait for a user: it gets the dialog, presses the
    // update button and hands back the result. It must be set before the click. The counter shows
    // that the click led to exactly one dialog.
    w.wiring.setModalRunner([&](QDialog& dialog) {
        ++shown;
        dialog.findChild<QPushButton*>(QStringLiteral("cmdUpdate"))->click();
        return dialog.result();
    });
    configure->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(w.prompts.allAnswered());
}

TEST(FormInstruments, RadioComPortIsOfferedForSerialReceiversOnly) {
    Window w;
    w.form.show();
    QAction* port = entry(w, "mnuSetFS200ComPort");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->text(), QStringLiteral("Radio Com Port"));
    // The kinds alternate between offered and not offered, with mnuSDR14 in second and fourth
    // place, so the entry has to go away and come back twice. A change that only ever hides it, or
    // only ever shows it, fails on the next step.
    for (const auto& [kind, offered] :
         {std::pair{"mnuFS200", true}, std::pair{"mnuSDR14", false}, std::pair{"mnuFSXdual", true},
          std::pair{"mnuSDR14", false}, std::pair{"mnuFSX12Bit", true}}) {
        entry(w, kind)->trigger();
        EXPECT_EQ(port->isVisible(), offered) << kind;
        EXPECT_EQ(port->isEnabled(), offered) << kind;
    }
}

TEST(FormInstruments, RadioComPortChoiceIsKeptForTheNextRun) {
    Window w;
    w.form.show();
    QString caption;
    // Plays a user who types port 3, picks the second driver and presses OK. The caption is copied
    // before the edit, while the dialog is certain to exist, so it shows the port in force until
    // then.
    w.wiring.setModalRunner([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        dialog.findChild<QLineEdit*>(QStringLiteral("txtPort"))->setText(QStringLiteral("3"));
        dialog.findChild<QRadioButton*>(QStringLiteral("OptDriver1"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
        return dialog.result();
    });
    w.prompts.expectMessage(platform::MsgResult::Ok);
    entry(w, "mnuSetFS200ComPort")->trigger();
    EXPECT_EQ(caption, QStringLiteral("Current Com Port = 1"));
    // The port number is written with a leading blank, which is why the message has two spaces
    // before the 3. The stored value below has the same blank, while the dialog's caption does
    // not.
    EXPECT_EQ(w.prompts.messages(), QStringList{QStringLiteral("Success. Com Port is now  3")});
    EXPECT_EQ(w.run.ComPort2, 3);
    EXPECT_TRUE(w.run.UseScomm);
    EXPECT_EQ(setting(w, "ComPort2"), QStringLiteral(" 3"));
    EXPECT_EQ(setting(w, "UseScomm"), QStringLiteral("True"));

    // Cancel keeps all of it.
    w.wiring.setModalRunner([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("txtPort"))->setText(QStringLiteral("9"));
        dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        return dialog.result();
    });
    entry(w, "mnuSetFS200ComPort")->trigger();
    EXPECT_EQ(w.run.ComPort2, 3);
    // Asks for the caption without opening the dialog again; it must name the port accepted in the
    // first round.
    EXPECT_EQ(w.core.serial().comPortChooserCaption(), QStringLiteral("Current Com Port = 3"));
    EXPECT_TRUE(w.prompts.allAnswered());
}

TEST(FormInstruments, Sdr14PanelShowsItsOptionsAndActsOnItsControls) {
    Window w;
    // The size is stored first and then read in by GetSDR14Defaults(); the combo box further down
    // must show this 8192.
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                        QStringLiteral("SDR14FFTSize"), QStringLiteral("8192"));
    w.core.acquisitionHooks().GetSDR14Defaults();
    w.form.show();
    QAction* show = entry(w, "mnuShowSDR14Controls");
    auto* panel = w.form.findChild<QGroupBox*>(QStringLiteral("FrameSDR14"));
    auto* colours = w.form.findChild<QWidget*>(QStringLiteral("FrameColorControls1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), QStringLiteral("SDR14"));
    EXPECT_FALSE(show->isVisible());
    entry(w, "mnuSDR14")->trigger();
    ASSERT_TRUE(show->isVisible());
    EXPECT_FALSE(panel->isVisible());
    // The panel and the colour controls take turns: each trigger shows one and hides the other.
    // The odd number of triggers leaves the panel open for the steps that follow.
    for (const bool ticked : {true, false, true}) {
        show->trigger();
        EXPECT_EQ(show->isChecked(), ticked);
        EXPECT_EQ(panel->isVisible(), ticked);
        EXPECT_EQ(colours->isVisible(), !ticked);
    }
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("ComboFFTSize"))->currentText(),
              QStringLiteral("8192"));
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("ComboFFTSize"))->toolTip(),
              QStringLiteral("fft size"));

    // The dB boxes take a value on Enter only when the range stays the right way up.
    acquisition::Sdr14Receiver& sdr14 = w.core.sdr14();
    // Setting the text alone commits nothing here; the Return key is what makes the panel take the
    // value, so both steps are needed.
    auto enter = [&](const char* box, const char* text) {
        auto* edit = panel->findChild<QLineEdit*>(QString::fromLatin1(box));
        edit->setText(QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    };
    // A maximum of -140 is turned down and the old value 0 stays. Then -20 is accepted as maximum,
    // and -100 as minimum because it lies below -20. The order matters: each value is judged
    // against the other limit as it stands at that moment.
    enter("txtSDRMaxDB", "-140");
    EXPECT_EQ(sdr14.SDR14MaxDB, 0);
    enter("txtSDRMaxDB", "-20");
    EXPECT_EQ(sdr14.SDR14MaxDB, -20);
    enter("txtSDRMinDB", "-100");
    EXPECT_EQ(sdr14.SDR14MinDB, -100);

    panel->findChild<QRadioButton*>(QStringLiteral("OptSDR14Src0"))->click();
    EXPECT_EQ(sdr14.SDR14InputSource, 0);
    EXPECT_EQ(setting(w, "SDR14InputSource"), QStringLiteral(" 0"));

    // Another kind puts the panel away with its entry.
    entry(w, "mnuFS200")->trigger();
    EXPECT_FALSE(show->isVisible());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(colours->isVisible());
}

TEST(FormInstruments, VoltmeterEntryOpensTheWindowTheStatisticsFill) {
    Window w;
    w.form.show();
    QAction* meter = entry(w, "mnuVoltmeter");
    ASSERT_TRUE(meter->isEnabled());
    meter->trigger();
    EXPECT_TRUE(meter->isChecked());
    EXPECT_TRUE(w.core.pipeline().statistics().ShowVoltmeter);
    auto* window = w.form.findChild<instruments::FrmVoltMeter*>(QStringLiteral("frmVoltMeter"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // A plain click half way down the top chart picks the middle of the band.
    w.run.LowF = 20e6;
    w.run.HiF = 30e6;
    QWidget* top = w.wiring.topChart();
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, QPoint(10, top->height() / 2));
    // The click can only be as exact as one pixel row, so the tolerance is the band's width
    // divided by the chart's height, plus 1 Hz. With 200 rows over 10 MHz a row is 50,000 Hz, and
    // the result may differ from 25 MHz by 50,001 Hz.
    EXPECT_NEAR(w.core.pipeline().statistics().VoltageFreq, 25e6, 10e6 / top->height() + 1);
    EXPECT_TRUE(
        window->findChild<QLabel*>(QStringLiteral("LBLVoltFreq0"))->text().endsWith(QStringLiteral(" MHz ")));
    // Hands a reading straight to the voltmeter, so no sweep has to run. The third field is the
    // one that must appear in LBLVolts0; the last two are left without a value.
    w.core.voltmeter().showReading({QStringLiteral("25.000000 MHz"), QStringLiteral("CH  25"),
                                    QStringLiteral("812.00"), std::nullopt, std::nullopt});
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LBLVolts0"))->text(), QStringLiteral("812.00"));
    // Closes the window itself and not through the entry. The tick and the flag that the
    // statistics use must both follow, or the entry would be out of step with the screen.
    window->close();
    EXPECT_FALSE(meter->isChecked());
    EXPECT_FALSE(w.core.pipeline().statistics().ShowVoltmeter);
}

TEST(FormInstruments, IcomPanelTunesTheRadioAndReadsItBack) {
    SUITE_SKIP_WITHOUT_SOCAT();
    // The pair and the simulator are declared before the Window, so they are destroyed after it.
    // Whatever the window still does with the port while it goes away finds the other end in
    // place.
    testsupport::SocatPtyPair pair;
    ASSERT_TRUE(pair.ok());
    testsupport::CivRadioSimulator radio(pair.farEnd(), 0x5A);
    Window w;
    storeIcomPort(w, pair.nearEnd());
    w.form.show();
    QAction* panelEntry = entry(w, "mnuView8500");
    ASSERT_TRUE(panelEntry->isEnabled());
    panelEntry->trigger();
    auto* panel = w.form.findChild<instruments::Form8500*>(QStringLiteral("Form8500"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("ICOM R75"));
    auto* txtF = panel->findChild<QLineEdit*>(QStringLiteral("TxtF"));
    EXPECT_EQ(txtF->text(), QStringLiteral("18.500000"));  // read at load
    // The box takes MHz and the radio gets Hz: 14.2 becomes 14,200,000. The panel then rewrites
    // the text with six decimals, which shows that the entry was processed and not just left
    // standing.
    txtF->setText(QStringLiteral("14.2"));
    QTest::keyClick(txtF, Qt::Key_Return);
    EXPECT_EQ(radio.frequencyHz(), 14'200'000);
    EXPECT_EQ(txtF->text(), QStringLiteral("14.200000"));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("LBLmode"))->text(), QStringLiteral("AM 5.5 kHz"));
    panel->close();
}

TEST(FormInstruments, CalibrateShowsTheCalibratorWhoseCloseUnloadsIt) {
    Window w;
    // Set before the window loads, since the label is checked right after loading: 1e8 K divided
    // by a million gives the "100.0 MK" expected in LBLTemp15.
    w.options.CalibrationPoint = 1e8;
    w.form.show();
    QAction* calibrate = entry(w, "mnuViewCalibrator");
    ASSERT_TRUE(calibrate->isEnabled());
    // No calibrator on the configured port: the load says so.
    w.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("SerialDevices"),
                        QStringLiteral("COM1"), QStringLiteral("/nonexistent/calibrator"));
    w.prompts.expectMessage(platform::MsgResult::Ok);  // "Com port not open.." at load
    calibrate->trigger();
    auto* window = w.form.findChild<instruments::FormCalibrator*>(QStringLiteral("FormCalibrator"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Calibrator Control"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LBLTemp15"))->text(), QStringLiteral("100.0 MK"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LBLTemp0"))->text(), QStringLiteral("290 K"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LBLAtten0"))->text(),
              QStringLiteral("50 ohm term."));
    ASSERT_NE(w.core.calibrator().loaded(), nullptr);
    // A second click shows the same window.
    calibrate->trigger();
    EXPECT_EQ(w.form.findChildren<instruments::FormCalibrator*>().size(), 1);
    // Run control's cancel reaches it while a step is measured.
    w.run.CalibrationRunning = true;
    // The running flag was set by hand, so no measurement is needed. The cancel has to clear it
    // and report in the window's own LBLCS label.
    w.core.calibrator().cancelCalibration();
    EXPECT_FALSE(w.run.CalibrationRunning);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LBLCS"))->text(),
              QStringLiteral("Calibration Canceled."));
    // From here on the test asks only the core and no longer uses the window pointer, because
    // closing unloads the window.
    window->close();
    EXPECT_EQ(w.core.calibrator().loaded(), nullptr);
    EXPECT_EQ(w.core.calibrator().calibratorStep(), 16);
    EXPECT_TRUE(w.prompts.allAnswered());
}

TEST(FormInstruments, TuneModeShowsTheIcomPanelAndIsKept) {
    SUITE_SKIP_WITHOUT_SOCAT();
    testsupport::SocatPtyPair pair;
    ASSERT_TRUE(pair.ok());
    testsupport::CivRadioSimulator radio(pair.farEnd(), 0x5A);
    Window w;
    storeIcomPort(w, pair.nearEnd());
    w.form.show();
    QAction* tuneMode = entry(w, "mnu8500TuneMode");
    ASSERT_TRUE(tuneMode->isEnabled());
    tuneMode->trigger();
    EXPECT_TRUE(tuneMode->isChecked());
    EXPECT_TRUE(w.run.TuneMode);
    EXPECT_EQ(setting(w, "TuneMode"), QStringLiteral("True"));
    auto* panel = w.form.findChild<instruments::Form8500*>(QStringLiteral("Form8500"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // A client's tune request on the server reaches the radio through the panel.
    w.core.icom().Tune8500Once(7'100'000);
    EXPECT_EQ(radio.frequencyHz(), 7'100'000);
    EXPECT_EQ(w.core.icom().icomFrequencyHz(), 7'100'000);
    // The second trigger leaves tune mode. The panel pointer is used again just below, so the
    // panel has to be hidden at this point, not deleted on the spot.
    tuneMode->trigger();
    EXPECT_FALSE(tuneMode->isChecked());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(setting(w, "TuneMode"), QStringLiteral("False"));
}

// A server's clients learn each tuning: busy, free, the panel's frequency, the tuned frequency.
TEST(FormInstruments, ServerAnnouncesTheRadiosTuningToItsClients) {
    SUITE_SKIP_WITHOUT_SOCAT();
    testsupport::SocatPtyPair pair;
    ASSERT_TRUE(pair.ok());
    testsupport::CivRadioSimulator radio(pair.farEnd(), 0x5A);
    Window w;
    storeIcomPort(w, pair.nearEnd());
    w.run.OpMode = 3;
    // Tune mode is set directly in the run state and not through its entry, so the panel is asked
    // for explicitly on the next line, before any client connects.
    w.run.TuneMode = true;
    w.core.icom().panel();
    ASSERT_TRUE(w.core.server().startListening());
    support::LoopbackClient client;
    ASSERT_TRUE(client.connectTo(w.core.server().listeningPort()));
    ASSERT_TRUE(support::waitUntil([&] { return w.core.net().NumClients == 1; }));
    // The parameters a new client gets end with 2025.
    ASSERT_TRUE(support::waitUntil([&] {
        network::FrameReader reader;
        const QList<network::Frame> got = reader.feed(client.received());
        return !got.isEmpty() && got.last().code == 2025;
    }));
    // Marks the end of the opening parameters in bytes. This is a frame boundary only because the
    // wait above saw 2025 as the last frame; taken earlier, the mark could fall inside a frame and
    // spoil the reading of the rest.
    const qsizetype before = client.received().size();
    w.core.icom().Tune8500Once(14'250'000);
    EXPECT_EQ(radio.frequencyHz(), 14'250'000);
    QList<std::pair<int, QByteArray>> frames;
    ASSERT_TRUE(support::waitUntil([&] {
        // The whole tail is parsed again on each poll, so the list must be emptied first or frames
        // would be counted twice. The wait ends when 1020 comes last.
        frames.clear();
        network::FrameReader reader;
        for (const network::Frame& f : reader.feed(client.received().mid(before)))
            frames.append({f.code, f.bytes});
        return !frames.isEmpty() && frames.last().first == 1020;
    }));
    // Order and number both count: 1006 comes twice before the single 1007. The frequency has a
    // leading blank in 1033 and none in 1020.
    EXPECT_EQ(frames, (QList<std::pair<int, QByteArray>>{
                          {1006, {}}, {1006, {}}, {1007, {}}, {1033, " 14250000"}, {1020, "14250000"}}));
}

TEST(FormInstruments, TrackReceiverFrequencyIsAKeptOption) {
    Window w;
    w.form.show();
    QAction* track = entry(w, "mnuTrack");
    ASSERT_TRUE(track->isEnabled());
    // The first trigger must switch tracking on and the second off, so this also relies on the
    // option being off in a new Window. Tick, option and stored text are compared after each step.
    for (const bool on : {true, false}) {
        track->trigger();
        EXPECT_EQ(track->isChecked(), on);
        EXPECT_EQ(w.options.TrackF, on);
        EXPECT_EQ(setting(w, "TrackF"), on ? QStringLiteral("True") : QStringLiteral("False"));
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
