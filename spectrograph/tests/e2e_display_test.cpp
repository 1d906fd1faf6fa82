// The charts as a user meets them with the program's own colour table: the strongest values of a
// loaded file, of a live run and of a saved picture in the table's hottest colour at each gain; the
// bottom display hidden from the stored option and with Ctrl+H; the scope view left and switched
// off; the non-linear gain notice.

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "common/date_value.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/chart_canvas.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/colour_table.h"
#include "spectrograph/shell/startup.h"
#include "spectrograph/shell/ui/chart_wiring.h"
#include "spectrograph/state/option_reader.h"
#include "spectrograph/tests/e2e_chart_rig.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/bridge_peer.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

constexpr int kChannels = 100;
constexpr int kFullScaleSlot = 10;  // record slot (chart row) of the full-scale line
constexpr int kGainTopSlot = 20;    // record slot of the line that the gain just lifts to the top

// The last colour of the program's own table, read from its file: the last line with a number.
QRgb hottestColourOfTable(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    QByteArray last;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            last = line.trimmed();
    return display::rgbFromColourNumber(static_cast<std::uint32_t>(last.toUInt()));
}

QString installedTable() {
    return qEnvironmentVariable("SUITE_SOURCE_DIR") +
           QStringLiteral("/data/share/colortables/TARVO_Rainbow.txt");
}

// The smallest value that gain g lifts to the top of 4095 in the table's last colour band.
int liftedToTop(double gain) {
    return static_cast<int>(std::ceil(4088 / gain));
}

// A sweep of kChannels values: 1000, the full-scale line at 4095 and the gain line at `lifted`.
QByteArray sweep(int lifted) {
    QByteArray out;
    for (int s = 0; s < kChannels; ++s) {
        const int v = s == kFullScaleSlot ? 4095 : s == kGainTopSlot ? lifted : 1000;
        out.append(static_cast<char>(v >> 8)).append(static_cast<char>(v & 0xFF));
    }
    return out.append('\xFE').append('\xFE');
}

QByteArray dataFile(int sweeps, int lifted) {
    QByteArray notes = "Night notes*[[*Logged Using UT\xffSWEEPS" + QByteArray::number(sweeps) +
                       "\xffLOWF20000000\xffHIF30000000\xffSTEPS" + QByteArray::number(kChannels) +
                       "\xffRCVR6\xff*]]*";  // an FSX-12: full scale 4095
    state::SpsHeader h;
    h.Version = "0000000001";
    h.StartObTime = common::dateSerial(2024, 1, 5) + common::timeSerial(10, 0, 0);
    h.EndObTime = h.StartObTime + sweeps / 86400.0;
    h.Author = state::blankPadded("Ann", state::SpsHeader::kAuthorWidth);
    h.Observatory = state::blankPadded("Hill", state::SpsHeader::kObservatoryWidth);
    h.NumChannels = kChannels;
    h.NotesLength = static_cast<int32_t>(notes.size());
    QByteArray bytes = h.encode() + notes;
    for (int k = 0; k < sweeps; ++k)
        bytes += sweep(lifted);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Columns among the first `columns` of a chart row that are not in `colour`.
int otherColumns(const QImage& chart, int row, int columns, QRgb colour) {
    int other = 0;
    for (int x = 0; x < columns; ++x)
        if (chart.pixel(x, row) != colour)
            ++other;
    return other;
}

// One station on a folder of its own, with the program's table in its colour folder.
struct Station {
    Station() {
        world.useReceiver(0, kChannels);
        ready = dir.isValid() && QFile::exists(installedTable()) && QDir().mkpath(colourFolder()) &&
                QDir().mkpath(dir.filePath(QStringLiteral("data"))) &&
                QFile::copy(installedTable(), colourFolder() + QStringLiteral("TARVO_Rainbow.txt"));
    }
    QString colourFolder() const { return dir.filePath(QStringLiteral("support/Color Files/")); }
    QString file(const QString& name, int sweeps, int lifted) {
        const QString path = dir.filePath(name);
        return write(path, dataFile(sweeps, lifted)) ? path : QString();
    }
    void store(const QString& key, const QString& value, const QString& section = kSettings) {
        world.settings.setValue(kApp, section, key, value);
    }
    // The start-up as main.cpp runs it, with the stored options and this command line.
    void startWith(const QString& commandLine) {
        store(QStringLiteral("SupportDir"), dir.filePath(QStringLiteral("support")));
        store(QStringLiteral("DataDirectory"), dir.filePath(QStringLiteral("data")));
        store(QStringLiteral("Spec"), QStringLiteral("0"));
        store(QStringLiteral("NumChannels"), QString::number(kChannels));
        store(QStringLiteral("OpMode"), QStringLiteral("1"));
        store(QStringLiteral("SW"), QStringLiteral("200"));
        store(QStringLiteral("HOME"), QStringLiteral("Hill"));
        store(QStringLiteral("Observatory"), QStringLiteral("Hill"));
        store(QStringLiteral("ColorFileName"), colourFolder() + QStringLiteral("TARVO_Rainbow.txt"));
        shell::ShellServices services = world.shellServices();
        shell::Startup startup(services, world.shell, world.options, world.log);
        startup.setDocumentsDir(dir.path());
        startup.run(commandLine, shell::ProgramVersion{1, 4, 7});
    }
    template <typename W = QWidget>
    W* widget(const char* name) {
        return world.form.findChild<W*>(QString::fromLatin1(name));
    }
    QAction* action(const char* name) { return world.form.action(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    World world{dir.path()};
    bool ready = false;
};

// The station's stored colour gains (kept under its HOME name) are the charts' gains at start-up
// and stay stored as they were.
TEST(SpectrographDisplay, StoredColourGainsAreTheGainsAtStartUp) {
    Station station;
    ASSERT_TRUE(station.ready);
    World& world = station.world;
    station.store(QStringLiteral("ColorGain"), QStringLiteral(" 4"), QStringLiteral("Hill"));
    station.store(QStringLiteral("ColorGain2"), QStringLiteral(" 2.5"), QStringLiteral("Hill"));
    station.startWith(QString());
    EXPECT_FLOAT_EQ(world.core.display().ColorGain, 4.0f);
    EXPECT_FLOAT_EQ(world.core.display().ColorGain2, 2.5f);
    EXPECT_EQ(station.widget<QLineEdit>("txtColorGain")->text(), QStringLiteral("4"));
    EXPECT_EQ(station.widget<QLineEdit>("txtColorGain2")->text(), QStringLiteral("2.5"));
    QCoreApplication::processEvents();
    EXPECT_EQ(world.settings.value(kApp, QStringLiteral("Hill"), QStringLiteral("ColorGain"), QString()),
              QStringLiteral(" 4"));
}

// A loaded file's full-scale line, and the line its gain lifts to the top, are drawn in the
// table's last colour at gains 1, 2 and 4, on the chart and in the saved picture.
TEST(SpectrographDisplay, TheStrongestValuesOfALoadedFileTakeTheHottestColourAtEachGain) {
    const QRgb hottest = hottestColourOfTable(installedTable());
    for (const double gain : {1.0, 2.0, 4.0}) {
        SCOPED_TRACE(gain);
        Station station;
        ASSERT_TRUE(station.ready) << installedTable().toStdString();
        World& world = station.world;
        const int sweeps = 50;
        const QString path = station.file(QStringLiteral("gain%1.sps").arg(gain), sweeps, liftedToTop(gain));
        station.store(QStringLiteral("ColorProcess"), QStringLiteral("1"));
        station.startWith(path);
        ASSERT_EQ(world.core.spsFile().LoadedFileName(), path) << world.form.status().toStdString();
        // The gain typed into its box redraws the loaded chart.
        world.form.show();
        auto* box = station.widget<QLineEdit>("txtColorGain");
        ASSERT_NE(box, nullptr);
        box->show();
        box->setText(QString::number(gain));
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_FLOAT_EQ(world.core.display().ColorGain, static_cast<float>(gain));
        ASSERT_EQ(world.run.ADCres, 4095);
        const QImage chart = world.core.waterfall().picShowTop().image();
        EXPECT_EQ(otherColumns(chart, kFullScaleSlot, sweeps, hottest), 0);
        EXPECT_EQ(otherColumns(chart, kGainTopSlot, sweeps, hottest), 0);
        EXPECT_EQ(otherColumns(chart, kGainTopSlot + 1, sweeps, hottest), sweeps);  // 1000 x gain is below

        // The saved top chart picture carries the same line.
        world.options.PicFormat = QStringLiteral("PNG");
        world.options.SnapShot = 1;
        const QString picture = station.dir.filePath(QStringLiteral("top%1.png").arg(gain));
        world.prompts.expectSaveFile(picture);
        world.core.saveCommands().cmdSnapShot_Click();
        const QImage saved(picture);
        ASSERT_FALSE(saved.isNull()) << world.form.status().toStdString();
        int hotRows = 0;
        for (int y = 0; y < saved.height(); ++y)
            if (otherColumns(saved, y, sweeps, hottest) == 0)
                ++hotRows;
        EXPECT_EQ(hotRows, 2);
    }
}

// A live run of the program's table draws a full-scale line, and the line the typed gain lifts
// to the top, in its last colour at gains 1, 2 and 4.
TEST(SpectrographDisplay, TheStrongestValuesOfALiveRunTakeTheHottestColourAtEachGain) {
    const QRgb hottest = hottestColourOfTable(installedTable());
    Station station;
    ASSERT_TRUE(station.ready) << installedTable().toStdString();
    World& world = station.world;
    station.startWith(QString());
    world.form.show();
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    world.useReceiver(7, kChannels);
    world.form.action(QStringLiteral("mnuColorMultiply"))->trigger();
    for (const double gain : {1.0, 2.0, 4.0}) {
        SCOPED_TRACE(gain);
        auto* box = world.form.findChild<QLineEdit*>(QStringLiteral("txtColorGain"));
        ASSERT_NE(box, nullptr);
        box->show();
        box->setText(QString::number(gain));
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_FLOAT_EQ(world.core.display().ColorGain, static_cast<float>(gain));
        world.core.runController().cmdStart_Click();
        ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000))
            << world.form.status().toStdString();
        const int sweeps = 20;
        peer.sendFrames(std::vector<QByteArray>(sweeps, sweep(liftedToTop(gain))), 150, 7);
        ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= sweeps; }, 10000))
            << world.core.times().sweeps;
        ASSERT_EQ(world.run.ADCres, 4095);
        const QImage chart = world.core.waterfall().picShowTop().image();
        const int width = world.core.display().ChartWidth;
        const QImage last = chart.copy(width - sweeps, 0, sweeps, chart.height());
        EXPECT_EQ(otherColumns(last, kFullScaleSlot, sweeps, hottest), 0);
        EXPECT_EQ(otherColumns(last, kGainTopSlot, sweeps, hottest), 0);
        world.core.runController().cmdStart_Click();
        ASSERT_FALSE(world.run.Scanning);
        ASSERT_TRUE(pumpUntil([&] { return !peer.connected(); }, 5000));
    }
}

// Yellow pixels of a chart: the scope trace.
int scopePixels(const QImage& chart) {
    int n = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            if (chart.pixel(x, y) == qRgb(255, 255, 0))
                ++n;
    return n;
}

// "Hide Bottom Display" stored: the start-up with a file leaves one chart in a shorter window;
// Ctrl+H (as the View menu entry) brings the bottom chart and the height back and hides them
// again, storing each choice.
TEST(SpectrographDisplay, HiddenBottomDisplayFromTheStoredOptionAndCtrlHWithALoadedFile) {
    Station station;
    ASSERT_TRUE(station.ready);
    World& world = station.world;
    const QString path = station.file(QStringLiteral("night.sps"), 50, 1000);
    station.store(QStringLiteral("HideLowerDisplay"), QStringLiteral("True"));
    world.form.resize(world.form.width(), 800);
    world.form.show();
    const int fullHeight = world.form.height();
    station.startWith(path);
    ASSERT_EQ(world.core.spsFile().LoadedFileName(), path);
    QAction* hide = station.action("mnuHideBottomDisplay");
    auto lowerParts = [&] {
        QStringList shown;
        for (const char* name : {"picShowBottom", "PicVscale", "PicTic2"})
            if (station.widget(name)->isVisible())
                shown << QString::fromLatin1(name);
        return shown;
    };
    EXPECT_TRUE(hide->isChecked());
    EXPECT_EQ(lowerParts(), QStringList{});
    EXPECT_TRUE(station.widget("picShowTop")->isVisible());
    EXPECT_LT(world.form.height(), fullHeight);
    // The top chart and its time ticks stay inside the shorter window.
    const QWidget* tic = station.widget("PicTic");
    EXPECT_LE(tic->mapTo(&world.form, QPoint(0, tic->height())).y(), world.form.height());

    world.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.form));
    QTest::keyClick(&world.form, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(hide->isChecked());
    EXPECT_EQ(lowerParts(), (QStringList{QStringLiteral("picShowBottom"), QStringLiteral("PicVscale"),
                                         QStringLiteral("PicTic2")}));
    EXPECT_EQ(world.form.height(), fullHeight);
    EXPECT_EQ(world.settings.value(kApp, kSettings, QStringLiteral("HideLowerDisplay"), {}),
              QStringLiteral("False"));
    QTest::keyClick(&world.form, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(hide->isChecked());
    EXPECT_EQ(lowerParts(), QStringList{});
    EXPECT_EQ(world.settings.value(kApp, kSettings, QStringLiteral("HideLowerDisplay"), {}),
              QStringLiteral("True"));
    // Loading another file keeps it hidden; the menu entry shows it.
    ASSERT_TRUE(world.core.spsFile().loadDataFile(station.file(QStringLiteral("next.sps"), 60, 1000)));
    EXPECT_EQ(lowerParts(), QStringList{});
    hide->trigger();
    EXPECT_EQ(lowerParts().size(), 3);
}

// Scope View switched off during a run gives the bottom chart back its average waterfall at once;
// left on after a run, the next loaded one-receiver file shows the bottom chart's scale and ticks.
TEST(SpectrographDisplay, ScopeViewSwitchedOffOrLeftOnGivesTheChartsBack) {
    Station station;
    ASSERT_TRUE(station.ready);
    World& world = station.world;
    station.startWith(QString());
    world.form.show();
    support::BridgePeer peer(QByteArrayLiteral("S 2048000|F 100000000|C 100|R 1|O 0|"));
    ASSERT_TRUE(peer.isListening());
    world.core.runController().RCVRremoteIP = QStringLiteral("127.0.0.1");
    world.core.runController().RCVRremoteport = peer.port();
    world.useReceiver(7, kChannels);
    ChartRig rig(world);
    QAction* scope = station.action("mnuScopeView");
    world.core.runController().cmdStart_Click();
    ASSERT_TRUE(pumpUntil([&] { return peer.connected() && world.run.Scanning; }, 10000));
    ASSERT_TRUE(scope->isEnabled());
    scope->trigger();
    ASSERT_TRUE(world.core.display().ScopeView);
    peer.sendFrames(std::vector<QByteArray>(5, sweep(2000)), 150, 7);
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 5; }, 10000));
    ASSERT_GT(scopePixels(world.core.waterfall().picShowBottom().image()), 0);
    scope->trigger();
    EXPECT_FALSE(scope->isChecked());
    EXPECT_EQ(scopePixels(world.core.waterfall().picShowBottom().image()), 0);
    for (const char* name : {"PicVscale", "PicTic2", "PicTic"})
        EXPECT_TRUE(station.widget(name)->isVisible()) << name;

    // On again, and left on through the stop.
    scope->trigger();
    peer.sendFrames(std::vector<QByteArray>(3, sweep(2000)), 150, 7);
    ASSERT_TRUE(pumpUntil([&] { return world.core.times().sweeps >= 8; }, 10000));
    world.core.runController().cmdStart_Click();
    ASSERT_FALSE(world.run.Scanning);
    ASSERT_TRUE(scope->isChecked());
    ASSERT_TRUE(world.core.spsFile().loadDataFile(station.file(QStringLiteral("one.sps"), 50, 1000)))
        << world.form.status().toStdString();
    EXPECT_FALSE(scope->isChecked());
    EXPECT_FALSE(world.core.display().ScopeView);
    for (const char* name : {"picShowBottom", "PicVscale", "PicTic2", "PicTic"})
        EXPECT_TRUE(station.widget(name)->isVisible()) << name;
    EXPECT_EQ(scopePixels(world.core.waterfall().picShowBottom().image()), 0);
}

// "Non-Linear Multiply" shows its notice where the top gain slider was, from the menu and from the
// stored choice at start-up; "Multiply" puts it away.
TEST(SpectrographDisplay, NonLinearGainNoticeShowsWhileTheCurveIsOn) {
    Station station;
    ASSERT_TRUE(station.ready);
    World& world = station.world;
    station.store(QStringLiteral("ColorProcess"), QStringLiteral("2"));
    station.startWith(QString());
    world.form.show();
    auto* notice = station.widget<QLabel>("LBLNLCG");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("Non-Linear Color Gain Active."));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->parentWidget(), station.widget("FrameColorControls1"));
    const QRect slider = station.widget("SliderColorGain")->geometry();
    EXPECT_TRUE(notice->geometry().contains(slider.center()));
    EXPECT_GE(notice->contentsRect().height(), notice->heightForWidth(notice->contentsRect().width()));
    station.action("mnuColorMultiply")->trigger();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(station.widget("SliderColorGain")->isVisible());
    station.action("mnuNonLinear")->trigger();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FALSE(station.widget("SliderColorGain")->isVisible());
    station.action("mnuNoMultiply")->trigger();
    EXPECT_FALSE(notice->isVisible());
    // The antenna label is on the window; no mode shows it, client mode hides it.
    ASSERT_NE(station.widget("LBLRCPLCP"), nullptr);
    EXPECT_FALSE(station.widget("LBLRCPLCP")->isVisible());
}

}  // namespace
