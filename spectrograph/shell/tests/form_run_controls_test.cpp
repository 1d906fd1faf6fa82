#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>

#include "common/date_value.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/run_trace.h"
#include "spectrograph/acquisition/sweep_ring.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/shell/main_frame.h"
#include "spectrograph/shell/tests/form_window.h"
#include "spectrograph/state/option_reader.h"

namespace spectrograph::shell::testing {
namespace {

using platform::MsgResult;

QAction* entry(Window& w, const char* name) {
    return w.form.action(QString::fromLatin1(name));
}
template <typename T>
T* child(Window& w, const char* name) {
    return w.form.findChild<T*>(QString::fromLatin1(name));
}
void enter(Window& w, const char* box, const QString& text) {
    auto* edit = child<QLineEdit>(w, box);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}
QString setting(Window& w, const char* key) {
    return w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                            QString::fromLatin1(key), QString());
}

struct Row {
    const char* name;                    // the entry, button or box
    std::function<void(Window&)> act;    // what the user does (answers queued first)
    std::function<void(Window&)> check;  // the handler's effect
};

std::vector<Row> receiverRows() {
    struct Kind {
        const char* entry;
        int kind;
    };
    std::vector<Row> rows;
    for (const Kind k :
         {Kind{"mnuFS200", 0}, Kind{"mnuFSX", 1}, Kind{"mnuFSX12Bit", 6}, Kind{"mnuFSXdual", 5},
          Kind{"mnuDualEmulator", 8}, Kind{"mnuSDR14", 2}, Kind{"mnuNetworkStream", 7},
          Kind{"mnuRTLWideSpectrum", 9}, Kind{"mnuSDRPlay", 10}}) {
        rows.push_back({k.entry,
                        [k](Window& w) {
                            w.core.runController().SelectSpecMenu(k.kind == 1 ? 6 : 1);
                            if (k.kind == 10)
                                w.prompts.expectOpenFile(w.dir.filePath(QStringLiteral("wide.band.config")));
                            entry(w, k.entry)->trigger();
                        },
                        [k](Window& w) {
                            EXPECT_EQ(w.run.RCVR, k.kind);
                            EXPECT_EQ(w.run.Spec, k.kind);
                            EXPECT_TRUE(entry(w, k.entry)->isChecked());
                            EXPECT_TRUE(entry(w, "mnuReceiver")->isVisible());
                            EXPECT_TRUE(
                                entry(w, "mnuReceiver")->text().startsWith(QStringLiteral("Receiver:  ")));
                            // The Avg box is offered only for two-receiver kinds.
                            EXPECT_EQ(!child<QCheckBox>(w, "chkAvg")->isHidden(), k.kind == 5 || k.kind == 8);
                            EXPECT_EQ(!child<QWidget>(w, "cmdShowRTLWconfig")->isHidden(), k.kind == 9);
                        }});
    }
    return rows;
}

std::vector<Row> intervalRows() {
    struct Interval {
        const char* entry;
        int ms;
    };
    static constexpr Interval kAll[] = {{"mnuUpdateInterval100ms", 100},
                                        {"mnuUpdateInterval200ms", 200},
                                        {"mnuUpdateInterval500ms", 500},
                                        {"mnuUpdateInterval1sec", 1000}};
    std::vector<Row> rows;
    for (const Interval i : kAll) {
        rows.push_back({i.entry,
                        [i](Window& w) {
                            w.core.runController().sweepTimer().setInterval(i.ms == 200 ? 100 : 200);
                            entry(w, i.entry)->trigger();
                        },
                        [i](Window& w) {
                            EXPECT_EQ(w.core.runController().sweepTimer().interval(), i.ms);
                            EXPECT_EQ(setting(w, "UpdateInterval").trimmed(), QString::number(i.ms));
                            for (const Interval other : kAll)
                                EXPECT_EQ(entry(w, other.entry)->isChecked(), other.ms == i.ms)
                                    << other.entry;
                        }});
    }
    return rows;
}

std::vector<Row> runRows() {
    return {
        {"mnuNumChannels",
         [](Window& w) {
             w.prompts.expectInput(QStringLiteral("300"));
             entry(w, "mnuNumChannels")->trigger();
             QCoreApplication::processEvents();
         },
         [](Window& w) {
             EXPECT_EQ(w.run.geometry.NumChannels, 300);
             EXPECT_EQ(entry(w, "mnuNumChannels")->text(), QStringLiteral("Number of Channels:  300"));
             EXPECT_EQ(child<QWidget>(w, "picShowTop")->height(), 300);
         }},
        {"mnuStartTrace", [](Window& w) { entry(w, "mnuStartTrace")->trigger(); },
         [](Window& w) {
             EXPECT_TRUE(w.core.trace().TraceMode());
             EXPECT_TRUE(entry(w, "mnuStartTrace")->isChecked());
         }},
        {"mnuRadioBridgeIP",
         [](Window& w) {
             w.prompts.expectInput(QStringLiteral("10.1.2.3"));
             w.prompts.expectMessage(MsgResult::No);
             entry(w, "mnuRadioBridgeIP")->trigger();
         },
         [](Window& w) {
             EXPECT_EQ(w.core.runController().RCVRremoteIP, QStringLiteral("10.1.2.3"));
             EXPECT_EQ(entry(w, "mnuRadioBridgeIP")->text(), QStringLiteral("Receiver Bridge IP 10.1.2.3"));
         }},
        {"mnuRadioBridgePort",
         [](Window& w) {
             w.prompts.expectInput(QStringLiteral("40000"));  // above the 16-bit numbers
             w.prompts.expectMessage(MsgResult::Yes);
             entry(w, "mnuRadioBridgePort")->trigger();
         },
         [](Window& w) {
             EXPECT_EQ(w.core.runController().RCVRremoteport, 40000);
             EXPECT_EQ(setting(w, "RCVRremoteport").trimmed(), QStringLiteral("40000"));
         }},
    };
}

std::vector<Row> displayRows() {
    return {
        {"mnuDisplayedSweeps",
         [](Window& w) {
             w.prompts.expectInput(QStringLiteral("1000"));
             entry(w, "mnuDisplayedSweeps")->trigger();
         },
         [](Window& w) {
             EXPECT_EQ(w.core.display().SW, 1000);
             EXPECT_EQ(w.form.width(), 1300);  // the window follows the displayed sweeps
         }},
        {"mnuSigDigits",
         [](Window& w) {
             w.prompts.expectInput(QStringLiteral("3"));
             entry(w, "mnuSigDigits")->trigger();
         },
         [](Window& w) { EXPECT_EQ(w.core.display().FrqFormat, QStringLiteral("##0.000")); }},
        {"mnuShowMilliseconds", [](Window& w) { entry(w, "mnuShowMilliseconds")->trigger(); },
         [](Window& w) { EXPECT_TRUE(w.core.display().ShowMilliseconds); }},
        {"txtSFactor",
         [](Window& w) {
             w.core.display().SweepsPerColumn = 3;
             enter(w, "txtSFactor", QStringLiteral("1"));
         },
         [](Window& w) { EXPECT_EQ(w.core.display().SweepsPerColumn, 1.0); }},
    };
}

std::vector<Row> colourRows() {
    return {
        {"txtColorOffset", [](Window& w) { enter(w, "txtColorOffset", QStringLiteral("100")); },
         [](Window& w) { EXPECT_EQ(w.core.display().FixedColorOffset, 100); }},
        {"txtColorOffset2", [](Window& w) { enter(w, "txtColorOffset2", QStringLiteral("90")); },
         [](Window& w) { EXPECT_EQ(w.core.display().FixedColorOffset2, 90); }},
        {"txtColorGain", [](Window& w) { enter(w, "txtColorGain", QStringLiteral("2.5")); },
         [](Window& w) { EXPECT_FLOAT_EQ(w.core.display().ColorGain, 2.5f); }},
        {"txtColorGain2", [](Window& w) { enter(w, "txtColorGain2", QStringLiteral("3.5")); },
         [](Window& w) { EXPECT_FLOAT_EQ(w.core.display().ColorGain2, 3.5f); }},
        {"mnuLoadColorFile2",
         [](Window& w) {
             const QString path = w.dir.filePath(QStringLiteral("rgb.txt"));
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("255\r\n65280\r\n16711680\r\n");
             file.close();
             w.prompts.expectOpenFile(path);
             entry(w, "mnuLoadColorFile2")->trigger();
         },
         [](Window& w) { EXPECT_TRUE(w.core.display().ColorFileName.endsWith(QStringLiteral("rgb.txt"))); }},
        {"mnuFixedOffset",
         [](Window& w) {
             w.prompts.expectInput(QStringLiteral("120"));
             entry(w, "mnuFixedOffset")->trigger();
         },
         [](Window& w) { EXPECT_EQ(w.core.display().FixedColorOffset, 120); }},
        {"mnuResetOffsettoZero",
         [](Window& w) {
             w.core.colours().SetColorOffset(150, 1);
             w.core.colours().SetColorOffset(140, 2);
             entry(w, "mnuResetOffsettoZero")->trigger();
         },
         [](Window& w) {
             EXPECT_EQ(w.core.display().FixedColorOffset, 0);
             EXPECT_EQ(w.core.display().FixedColorOffset2, 0);
         }},
        {"mnuResetColortoRemote",
         [](Window& w) {
             w.core.display().RemoteColorOffset = 77;
             entry(w, "mnuResetColortoRemote")->trigger();
         },
         [](Window& w) { EXPECT_EQ(w.core.display().FixedColorOffset, 77); }},
    };
}

std::vector<Row> panelRows() {
    return {
        // In client mode the panel's buttons touch no port; each still runs its handler.
        {"cmdReadInput",
         [](Window& w) {
             w.run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
             child<QPushButton>(w, "cmdReadInput")->click();
         },
         [](Window& w) { EXPECT_EQ(w.shell.LastNamedRoutine, QStringLiteral("cmdReadInput")); }},
        {"cmdSetDDStoF",
         [](Window& w) {
             w.run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
             child<QLineEdit>(w, "txtDDSFreq")->setText(QStringLiteral("10.7"));
             child<QPushButton>(w, "cmdSetDDStoF")->click();
         },
         [](Window& w) { EXPECT_EQ(w.shell.LastNamedRoutine, QStringLiteral("cmdSetDDStoF")); }},
        {"cmdResetDDS",
         [](Window& w) {
             w.run.OpMode = static_cast<int32_t>(state::OperatingMode::Client);
             child<QPushButton>(w, "cmdResetDDS")->click();
         },
         [](Window& w) { EXPECT_EQ(w.shell.LastNamedRoutine, QStringLiteral("cmdResetDDS")); }},
        {"mnuShowFS200Controls", [](Window& w) { entry(w, "mnuShowFS200Controls")->trigger(); },
         [](Window& w) {
             EXPECT_TRUE(w.run.ShowFS200);
             EXPECT_EQ(setting(w, "ShowFS200"), QStringLiteral("True"));
             EXPECT_TRUE(entry(w, "mnuShowFS200Controls")->isChecked());
             EXPECT_FALSE(child<QWidget>(w, "FrameFS200")->isHidden());
             EXPECT_TRUE(child<QWidget>(w, "FrameColorControls1")->isHidden());
         }},
        {"mnuSweepProcessBuffer", [](Window& w) { entry(w, "mnuSweepProcessBuffer")->trigger(); },
         [](Window& w) {
             EXPECT_TRUE(w.core.runController().sweepTimer().sweepProcessBufferShown());
             EXPECT_TRUE(entry(w, "mnuSweepProcessBuffer")->isChecked());
             EXPECT_FALSE(child<QLabel>(w, "LBLBuff")->isHidden());
         }},
    };
}

// The picture commands: format, saves from the menu and by a double click, index, review.
std::vector<Row> pictureRows() {
    return {
        {"mnuPNG", [](Window& w) { entry(w, "mnuPNG")->trigger(); },
         [](Window& w) {
             EXPECT_EQ(w.options.PicFormat, QStringLiteral("PNG"));
             EXPECT_EQ(setting(w, "PicFormat"), QStringLiteral("PNG"));
             EXPECT_TRUE(entry(w, "mnuPNG")->isChecked());
             EXPECT_FALSE(entry(w, "mnuJPG")->isChecked());
         }},
        {"mnuSaveBothImages",
         [](Window& w) {
             w.prompts.expectSaveFile(w.dir.filePath(QStringLiteral("both.png")));
             entry(w, "mnuSaveBothImages")->trigger();
         },
         [](Window& w) {
             EXPECT_TRUE(QFile::exists(w.dir.filePath(QStringLiteral("both.png"))));
             EXPECT_EQ(w.shell.TopPics.last(), QStringLiteral("both.png"));
         }},
        {"picShowBottom",
         [](Window& w) {
             w.prompts.expectSaveFile(w.dir.filePath(QStringLiteral("bottom.bmp")));
             QTest::mouseDClick(child<QWidget>(w, "picShowBottom"), Qt::LeftButton);
         },
         [](Window& w) {
             EXPECT_TRUE(QFile::exists(w.dir.filePath(QStringLiteral("bottom.bmp"))));
             EXPECT_EQ(w.shell.BottomPics.last(), QStringLiteral("bottom.bmp"));
         }},
        {"mnuCreateWebImageIndex",
         [](Window& w) {
             w.prompts.expectFolder(w.dir.path());
             entry(w, "mnuCreateWebImageIndex")->trigger();
         },
         [](Window& w) { EXPECT_EQ(w.form.status(), QStringLiteral("Pictures not found.")); }},
        {"mnuReviewJPGcomment",
         [](Window& w) {
             w.prompts.expectOpenFile(w.dir.filePath(QStringLiteral("missing.jpg")));
             w.prompts.expectMessage(MsgResult::Ok);
             entry(w, "mnuReviewJPGcomment")->trigger();
         },
         [](Window& w) {
             EXPECT_TRUE(w.prompts.messages().last().startsWith(
                 QStringLiteral("Error reading embedded JPG comments.")));
             EXPECT_EQ(setting(w, "LastLoadDir"), w.dir.path() + u'/');
         }},
    };
}

std::vector<Row> rows() {
    std::vector<Row> all;
    for (std::vector<Row> (*group)() :
         {receiverRows, intervalRows, runRows, displayRows, colourRows, panelRows, pictureRows}) {
        for (Row& r : group())
            all.push_back(std::move(r));
    }
    return all;
}

TEST(FormRunControls, EveryEntryIsEnabledAndReachesItsHandler) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        Window w;
        QObject* control = w.form.action(QString::fromLatin1(row.name));
        if (!control)
            control = w.form.findChild<QWidget*>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr);
        if (auto* a = qobject_cast<QAction*>(control)) {
            // An entry hidden until data asks for it (colours from a file or server) is shown the same way.
            if (!a->isVisible())
                w.core.controls().setVisible(*controlByName(a->objectName()), true);
            EXPECT_TRUE(a->isEnabled());
        }
        if (auto* b = qobject_cast<QWidget*>(control)) {
            EXPECT_TRUE(b->isEnabled());
        }
        row.act(w);
        row.check(w);
        EXPECT_TRUE(w.prompts.allAnswered());
    }
}

// View > Show Milliseconds names a recording's data file as the charts label its time.
TEST(FormRunControls, ShowMillisecondsReachesTheDataFileNames) {
    Window w;
    w.shell.DataDirectory = w.dir.filePath(QStringLiteral("data"));
    const double start = common::dateSerial(2026, 3, 15) + common::timeSerial(8, 13, 50) + 0.25 / 86400.0;
    EXPECT_TRUE(w.core.names().nameDataFileAt(start).endsWith(QStringLiteral("/260315081350.sps")));
    entry(w, "mnuShowMilliseconds")->trigger();
    EXPECT_TRUE(w.core.names().nameDataFileAt(start).endsWith(QStringLiteral("/260315081350-250.sps")));
    entry(w, "mnuShowMilliseconds")->trigger();
    EXPECT_TRUE(w.core.names().nameDataFileAt(start).endsWith(QStringLiteral("/260315081350.sps")));
}

TEST(FormRunControls, ShowFS200ControlsSwapsTheReceiverPanelAndTheFirstColourPanel) {
    Window w;
    w.form.show();
    auto* panel = child<QGroupBox>(w, "FrameFS200");
    auto* colours = child<QWidget>(w, "FrameColorControls1");
    QAction* show = entry(w, "mnuShowFS200Controls");
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"txtDDSFreq", "cmdSetDDStoF", "cmdResetDDS", "cmdReadInput", "LBLiNPUT"})
        EXPECT_EQ(child<QWidget>(w, name)->parentWidget(), panel) << name;
    EXPECT_EQ(panel->geometry(), colours->geometry());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(colours->isHidden());
    EXPECT_FALSE(show->isChecked());

    // The check mark leads even when the flag read at start says the panel was shown.
    w.run.ShowFS200 = true;
    for (const bool ticked : {true, false, true}) {
        show->trigger();
        EXPECT_EQ(show->isChecked(), ticked);
        EXPECT_EQ(w.run.ShowFS200, ticked);
        EXPECT_EQ(panel->isVisible(), ticked);
        EXPECT_EQ(colours->isVisible(), !ticked);
    }
}

TEST(FormRunControls, ShowFS200EntryAndPanelCaptionFollowTheKind) {
    struct Case {
        const char* kind;
        bool shown;
        QString caption;
        QString panel;
    };
    const Case cases[] = {
        {"mnuFS200", true, QStringLiteral("Show FS200 Controls"), QStringLiteral("FS200 Controls")},
        {"mnuFSX", true, QStringLiteral("Show FS-X Controls"), QStringLiteral("FS-X Controls")},
        {"mnuFSXdual", true, QStringLiteral("Show FS-X dual Controls"), QStringLiteral("FS-X dual Controls")},
        {"mnuFSX12Bit", true, QStringLiteral("Show FSX Controls"), QStringLiteral("FSX 12 bit Controls")},
        {"mnuSDR14", false, {}, {}},
        {"mnuNetworkStream", false, {}, {}},
        {"mnuRTLWideSpectrum", false, {}, {}},
    };
    Window w;
    w.form.show();
    QAction* show = entry(w, "mnuShowFS200Controls");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        entry(w, c.kind)->trigger();
        EXPECT_EQ(show->isVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(show->text(), c.caption);
        EXPECT_EQ(child<QGroupBox>(w, "FrameFS200")->title(), c.panel);
    }

    // Open on a serial receiver, the panel stays for a bridge (its entry goes) but the SDR-14 puts
    // it away and brings the first colour panel back.
    entry(w, "mnuFS200")->trigger();
    show->trigger();
    ASSERT_TRUE(child<QGroupBox>(w, "FrameFS200")->isVisible());
    entry(w, "mnuNetworkStream")->trigger();
    EXPECT_TRUE(child<QGroupBox>(w, "FrameFS200")->isVisible());
    entry(w, "mnuSDR14")->trigger();
    EXPECT_FALSE(child<QGroupBox>(w, "FrameFS200")->isVisible());
    EXPECT_TRUE(child<QWidget>(w, "FrameColorControls1")->isVisible());
    EXPECT_FALSE(show->isChecked());
}

TEST(FormRunControls, SweepProcessBufferShowsTheRingsBacklog) {
    Window w;
    w.form.show();
    auto* label = child<QLabel>(w, "LBLBuff");
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("Buffer "));
    EXPECT_EQ(label->toolTip(), QStringLiteral("Process Buffer Length"));

    entry(w, "mnuSweepProcessBuffer")->trigger();
    ASSERT_TRUE(label->isVisible());
    // Each processed record leaves the count still waiting on the label; the end of a run empties it.
    acquisition::SweepRing& ring = w.core.ring();
    w.run.Scanning = true;
    for (int i = 0; i < 3; ++i)
        ring.store(QByteArray(8, static_cast<char>(i)));
    QStringList seen;
    ring.ProcessBuffer([&](const QByteArray&) { seen.append(label->text()); });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Buffer "), QStringLiteral(" 2"), QStringLiteral(" 1")}));
    EXPECT_EQ(label->text(), QStringLiteral(" 0"));
    w.run.Scanning = false;
    ring.ProcessBuffer({});
    EXPECT_EQ(label->text(), QString());

    entry(w, "mnuSweepProcessBuffer")->trigger();
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(entry(w, "mnuSweepProcessBuffer")->isChecked());
}

TEST(FormRunControls, AvgBoxSetsTheAverageFlagForTwoReceivers) {
    Window w;
    w.form.show();
    auto* avg = child<QCheckBox>(w, "chkAvg");
    // One receiver: no Avg box.
    EXPECT_FALSE(avg->isVisible());
    entry(w, "mnuFSXdual")->trigger();
    ASSERT_TRUE(avg->isVisible());
    EXPECT_FALSE(avg->isChecked());
    QTest::mouseClick(avg, Qt::LeftButton);
    EXPECT_TRUE(w.core.display().ShowAvg);
    // The A key unticks it through the window's controls.
    w.core.controls().setChecked(ControlId::chkAvg, false);
    EXPECT_FALSE(w.core.display().ShowAvg);
    QTest::mouseClick(avg, Qt::LeftButton);
    ASSERT_TRUE(w.core.display().ShowAvg);
    // The end of a run leaves it; a run start selects the receiver again, which unticks it.
    Q_EMIT w.core.runController().startButtonChanged(QStringLiteral("&Start"), true);
    EXPECT_TRUE(avg->isChecked());
    EXPECT_TRUE(w.core.display().ShowAvg);
    w.run.StartingRun = true;
    Q_EMIT w.core.runController().startButtonChanged(QStringLiteral("&Start"), false);
    w.run.StartingRun = false;
    EXPECT_FALSE(avg->isChecked());
    EXPECT_FALSE(w.core.display().ShowAvg);
    EXPECT_TRUE(avg->isVisible());
    QTest::mouseClick(avg, Qt::LeftButton);
    ASSERT_TRUE(w.core.display().ShowAvg);
    // A new receiver selection hides and unticks the box and clears the flag.
    entry(w, "mnuFSX")->trigger();
    EXPECT_FALSE(avg->isVisible());
    EXPECT_FALSE(avg->isChecked());
    EXPECT_FALSE(w.core.display().ShowAvg);
}

// The A key typed anywhere in the window turns the Avg box over, and the charts average with it.
TEST(FormRunControls, TheAKeyTurnsTheAvgBoxAndTheAveragesOverTogether) {
    Window w;
    ShellServices services = w.shellServices();
    MainFrame frame(services, w.shell, w.options, nullptr);
    w.form.setFrame(&frame);
    w.form.show();
    entry(w, "mnuFSXdual")->trigger();
    auto* avg = child<QCheckBox>(w, "chkAvg");
    ASSERT_TRUE(avg->isVisible());
    auto* lowF = child<QLineEdit>(w, "txtLowF");
    lowF->setFocus();
    for (const bool ticked : {true, false, true}) {
        QTest::keyClick(lowF, Qt::Key_A);
        EXPECT_EQ(avg->isChecked(), ticked);
        EXPECT_EQ(w.core.display().ShowAvg, ticked);
    }
    // A click on the box after the key: the key then starts from the box's tick.
    QTest::mouseClick(avg, Qt::LeftButton);
    ASSERT_FALSE(avg->isChecked());
    QTest::keyClick(lowF, Qt::Key_A);
    EXPECT_TRUE(avg->isChecked());
    EXPECT_TRUE(w.core.display().ShowAvg);
    w.form.setFrame(nullptr);
}

// A kind taken from a loaded file, a server or a bridge (not from the menu) reaches the menus
// with the next repaint; repaints that change nothing leave the user's Avg tick alone.
TEST(FormRunControls, AKindChosenElsewhereReachesTheMenusWithTheNextRepaint) {
    Window w;
    w.form.show();
    auto* avg = child<QCheckBox>(w, "chkAvg");
    entry(w, "mnuFSX")->trigger();
    ASSERT_TRUE(entry(w, "mnuFSX")->isChecked());

    w.core.runController().SelectSpecMenu(5);
    w.core.chartsChanged();
    EXPECT_TRUE(entry(w, "mnuFSXdual")->isChecked());
    EXPECT_FALSE(entry(w, "mnuFSX")->isChecked());
    ASSERT_TRUE(avg->isVisible());

    QTest::mouseClick(avg, Qt::LeftButton);
    ASSERT_TRUE(w.core.display().ShowAvg);
    w.core.chartsChanged();
    EXPECT_TRUE(avg->isChecked());
    EXPECT_TRUE(w.core.display().ShowAvg);
}

// Each gain slider has its label while the colours are multiplied; without multiplication both go.
TEST(FormRunControls, GainLabelsFollowTheColourProcessing) {
    Window w;
    w.form.show();
    entry(w, "mnuColorMultiply")->trigger();
    auto* label = child<QLabel>(w, "LBLColorGain");
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("Color Gain ")));
    EXPECT_TRUE(child<QSlider>(w, "SliderColorGain")->isVisible());
    entry(w, "mnuNoMultiply")->trigger();
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(child<QSlider>(w, "SliderColorGain")->isVisible());
}

TEST(FormRunControls, ColourSlidersAndTheirTextBoxes) {
    for (const int chart : {1, 2}) {
        SCOPED_TRACE(chart);
        Window w;
        w.form.show();
        entry(w, "mnuFSXdual")->trigger();  // both receivers' colour panels
        const QByteArray suffix = chart == 1 ? "" : "2";
        auto* offset = child<QSlider>(w, chart == 1 ? "Slider1" : "Slider2");
        auto* offsetBox = child<QLineEdit>(w, ("txtColorOffset" + suffix).constData());
        auto* gain = child<QSlider>(w, ("SliderColorGain" + suffix).constData());
        auto* gainBox = child<QLineEdit>(w, ("txtColorGain" + suffix).constData());
        auto offsetOf = [&] {
            return chart == 1 ? w.core.display().FixedColorOffset : w.core.display().FixedColorOffset2;
        };

        // A dragged slider's position becomes the offset when it is let go.
        offset->setSliderDown(true);
        offset->setValue(150);
        offset->setSliderDown(false);
        EXPECT_EQ(offsetOf(), 150);

        // Right click: the box takes the slider's place with its position; Enter applies and returns.
        QTest::mouseClick(offset, Qt::RightButton);
        ASSERT_FALSE(offsetBox->isHidden());
        EXPECT_TRUE(offset->isHidden());
        EXPECT_EQ(offsetBox->text(), QStringLiteral("150"));
        enter(w, ("txtColorOffset" + suffix).constData(), QStringLiteral("90.7"));
        EXPECT_EQ(offsetOf(), 90);
        EXPECT_TRUE(offsetBox->isHidden());
        EXPECT_FALSE(offset->isHidden());

        // The gain slider's right click switches between it and its box; Escape returns to the slider.
        const bool boxWasShown = !gainBox->isHidden();
        QTest::mouseClick(gain, Qt::RightButton);
        EXPECT_EQ(!gainBox->isHidden(), !boxWasShown);
        if (gainBox->isHidden())
            QTest::mouseClick(gain, Qt::RightButton);
        ASSERT_FALSE(gainBox->isHidden());
        EXPECT_TRUE(gain->isHidden());
        QTest::keyClick(gainBox, Qt::Key_Escape);
        EXPECT_TRUE(gainBox->isHidden());
        EXPECT_FALSE(gain->isHidden());
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
