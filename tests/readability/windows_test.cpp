// Each window of the programs, in each mode that changes its layout, shows every caption whole
// and no control over another. Run at scale 1 and 1.5 (QT_SCALE_FACTOR) as separate tests.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "dorvane/planner/tests/planner_fixture.h"
#include "dorvane/planner/ui/form1.h"
#include "dorvane/skyviews/tests/chart_fixture.h"
#include "dorvane/skyviews/ui/form_altaz.h"
#include "dorvane/skyviews/ui/form_cmio_plane.h"
#include "dorvane/skyviews/ui/form_de.h"
#include "dorvane/skyviews/ui/form_define_ant.h"
#include "dorvane/skyviews/ui/form_find_ant.h"
#include "dorvane/skyviews/ui/form_rise_set.h"
#include "dorvane/skyviews/ui/form_sky_map.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/ui/qt_user_prompts.h"
#include "spectrograph/datafiles/ui/form_export_to_halvik.h"
#include "spectrograph/instruments/schedule_loader.h"
#include "spectrograph/instruments/tests/schedule_fakes.h"
#include "spectrograph/instruments/ui/form_date_entry.h"
#include "spectrograph/instruments/ui/form_run_from_sched_file.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/shell/tests/form_window.h"
#include "tests/readability/readability_check.h"

namespace {

using readability::Exception;

// Lets posted layout requests (a layout may ask its parent's again) and resizes take effect.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Shows the window, lets its layouts settle and reports what the check finds.
void expectReadable(QWidget& window, const QString& state, const std::vector<Exception>& exceptions = {}) {
    if (!window.isVisible())
        window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << state.toStdString();
    settle();
    // For looking at: READABILITY_SHOTS names a folder to keep a picture of each state checked.
    if (const QString shots = qEnvironmentVariable("READABILITY_SHOTS"); !shots.isEmpty()) {
        QString name = window.windowTitle() + QLatin1Char(' ') + state;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("_"));
        window.grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    }
    const QStringList found = readability::faults(&window, exceptions);
    EXPECT_TRUE(found.isEmpty()) << state.toStdString() << ":\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// Controls of the main window whose overlap is how it is drawn.
const std::vector<Exception> kMainWindowLayers = {
    {"List1", "the server list lies over the top chart while it is shown"},
    {"PicColorScale",
     "the colour scale is drawn on the window's surface at the foot of the control panel, in "
     "a part of the panel kept free for it"},
};

TEST(Readability, SpectrographMainWindowInEachModeAndReceiver) {
    struct Mode {
        const char* name;
        void (*enter)(spectrograph::shell::testing::Window&);
    };
    const Mode modes[] = {
        {"stand-alone", [](auto& w) { w.core.modes().mnuStandAloneClick(); }},
        {"client", [](auto& w) { w.core.modes().mnuClientClick(); }},
        {"server", [](auto& w) { w.core.modes().mnuServerClick(); }},
    };
    // Every receiver kind the menu offers: FS200, FS-X, SDR-14, FS-X dual (two speeds), FSX 12 bit,
    // network stream, RTL wide spectrum, SDRPlay.
    const int kinds[] = {0, 1, 2, 5, 6, 7, 8, 9, 10};
    for (const Mode& m : modes) {
        for (int kind : kinds) {
            spectrograph::shell::testing::Window w;
            w.options.LocalIP = QStringLiteral("127.0.0.1");
            w.form.show();
            m.enter(w);
            w.core.acquisitionHooks().SelectSpecMenu(kind);
            w.form.relayout();
            expectReadable(w.form, QStringLiteral("%1, receiver %2").arg(QLatin1String(m.name)).arg(kind),
                           kMainWindowLayers);
            // The receiver's own panel, where it has one, opened from its menu entry.
            for (const char* entry : {"mnuShowFS200Controls", "mnuShowSDR14Controls"}) {
                QAction* show = w.form.action(QString::fromLatin1(entry));
                if (!show || !show->isVisible())
                    continue;
                show->trigger();
                w.form.relayout();
                expectReadable(w.form,
                               QStringLiteral("%1, receiver %2, %3")
                                   .arg(QLatin1String(m.name))
                                   .arg(kind)
                                   .arg(QLatin1String(entry)),
                               kMainWindowLayers);
            }
        }
    }
}

TEST(Readability, SpectrographMainWindowWithALoadedFilesViewButtons) {
    spectrograph::shell::testing::Window w;
    w.form.show();
    w.setUp(100, QStringLiteral("18"), QStringLiteral("28"));
    w.form.setVisible(QStringLiteral("FrameView"), true);
    w.form.relayout();
    expectReadable(w.form, QStringLiteral("file view"), kMainWindowLayers);
}

TEST(Readability, SpectrographScheduleWindows) {
    using namespace spectrograph::instruments;
    spectrograph::instruments::testing::ScheduleWorld world;
    platform::fakes::ScriptedPrompts prompts;
    ScheduleLoader loader{ScheduleLoaderServices{world.options, world.data, world.store,
                                                 [&] { return world.now; }, [](const QString&) {}}};
    QTemporaryDir dir;
    // A report whose windows carry the longest source names.
    const QString report = dir.path() + QStringLiteral("/20241202JP.TXT");
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "JUPITER EVENT PREDICTIONS\r\n\r\n< Year 2024   Month 12   Day 2 >\r\n\r\n"
        " Non-Io-A  13:05     14:30\r\n Io-B      15:05     16:30\r\n"
        "_______________________________\r\n\r\n");
    file.close();
    world.options.DorvaneFileName = report;
    FormRunFromSchedFile reports(
        ReportWindowServices{world.options, loader, world.timer, prompts, world.store, QDir::tempPath()});
    expectReadable(reports, QStringLiteral("report schedule"));

    FormDateEntry dates(world.data, prompts, [&] { return world.now; });
    expectReadable(dates, QStringLiteral("date entry"));
}

TEST(Readability, SpectrographExportChannelsWindow) {
    using namespace spectrograph::datafiles;
    platform::fakes::ScriptedPrompts prompts;
    HvdSource source;
    source.numChannels = 200;
    source.lowFHz = 20e6;
    source.hiFHz = 30e6;
    for (bool dual : {false, true}) {
        source.dual = dual;
        FormExportToHalvik form(
            ExportChoice{},
            QStringLiteral("/home/observer/Documents/Spectrograph/Data/20241202_130500_Export.hvd"), source,
            prompts);
        expectReadable(form, dual ? QStringLiteral("two receivers") : QStringLiteral("one receiver"));
    }
}

TEST(Readability, DorvaneMainWindowInEachDateFormatAndTimeMode) {
    for (int format = 0; format < 3; ++format) {
        for (bool fixedTime : {false, true}) {
            dorvane::planner::testing::PlannerFixture f;
            f.writeObserver();
            f.writeModes();
            dorvane::planner::ui::Form1 window(f.make(), QString());
            window.startUp();
            window.show();
            f.clock.advanceMs(1000);
            QApplication::processEvents();
            f.core->setDFormat(format);
            if (fixedTime)
                window.findChild<QPushButton*>(QStringLiteral("cmdReal"))->click();
            expectReadable(
                window, QStringLiteral("date format %1%2").arg(format).arg(fixedTime ? ", fixed time" : ""));
        }
    }
}

TEST(Readability, DorvaneChartWindows) {
    using namespace dorvane::skyviews::ui;
    dorvane::skyviews::testing::ChartFixture f;
    QDir(f.dir.path()).mkpath(QStringLiteral("Antennas"));
    QFile antenna(f.dir.filePath(QStringLiteral("Antennas/yagi.ant")));
    ASSERT_TRUE(antenna.open(QIODevice::WriteOnly));
    antenna.write("ANTENNA FILE\r\nNAME = Three Element Yagi for 20.1 MHz\r\n");
    antenna.close();
    const auto check = [&](QWidget&& window, const char* name) {
        expectReadable(window, QString::fromLatin1(name));
    };
    check(FormAltAz(f.services), "alt/az chart");
    check(FormCMIoPlane(f.services), "CML/Io plane");
    check(FormDe(f.services), "earth declination");
    check(FormDefineAnt(f.services), "antenna definition");
    check(FormFindAnt(f.services), "antenna finder");
    check(FormRiseSet(f.services), "rise and set");
    check(FormSkyMap(f.services), "sky map");
}

const std::vector<Exception> kQtFileDialogParts = {
    {"QSizeGrip", "Qt's own resize grip sits in the dialog's corner, in the margin beside the buttons"},
};

TEST(Readability, FileDialogsShowWholeNamesSizesAndDates) {
    QTemporaryDir dir;
    for (const auto& [name, bytes] : {std::pair{"20241202_130500_Spectrograph_Observation.sps", 619},
                                      std::pair{"Annotations.txt", 1234567}}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }
    QWidget parent;
    platform::QtUserPrompts prompts(&parent);
    for (int kind = 0; kind < 3; ++kind) {
        QStringList found;
        bool seen = false;
        // The dialog runs its own loop: look at it once its folder is listed, then close it.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto* details = dialog->findChild<QTreeView*>();
            if (kind < 2 &&
                (!details || !details->model() || details->model()->rowCount(details->rootIndex()) < 2))
                return;
            settle();
            found = readability::faults(dialog, kQtFileDialogParts);
            seen = true;
            dialog->reject();
        });
        look.start(50);
        if (kind == 0)
            prompts.openFileName(QStringLiteral("Open"), dir.path(), QStringLiteral("All (*)"));
        else if (kind == 1)
            prompts.saveFileName(QStringLiteral("Save"), dir.path(), QStringLiteral("All (*)"));
        else
            prompts.existingDirectory(QStringLiteral("Folder"), dir.path());
        look.stop();
        EXPECT_TRUE(seen) << kind;
        EXPECT_TRUE(found.isEmpty()) << kind << ":\n" << found.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
