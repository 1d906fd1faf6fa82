// Schedules against the whole spectrograph: a schedule file and a planner report each start a
// run on the serial receiver simulator when their window opens, apply the window's settings,
// save the run live and stop it when the window ends.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

#include "common/date_value.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/instruments/instrument_services.h"
#include "spectrograph/shell/wiring_schedule.h"
#include "spectrograph/tests/e2e_world.h"
#include "tests/support/receiver_simulator.h"

using namespace spectrograph;
using namespace spectrograph::e2e;

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// The serial receiver simulator at the far end of a pty pair, 40 sweeps a second.
struct SimulatedReceiver {
    SimulatedReceiver() { simulator.setRecordsPerSecond(40); }
    bool ok() const { return pair.ok() && simulator.isOpen(); }
    testsupport::SocatPtyPair pair;
    testsupport::ReceiverSimulator simulator{pair.farEnd(), false};
};

// One spectrograph with its schedules wired as the program wires them, on the simulator.
struct ScheduledWorld {
    ScheduledWorld() : world(dir.path()) {
        world.settings.setValue(kApp, QStringLiteral("SerialDevices"), QStringLiteral("COM5"),
                                receiver.pair.nearEnd());
        world.run.ComPort2 = 5;
        world.useReceiver(0, 100);
        world.form.show();
        QObject::connect(world.form.findChild<QTimer*>(QStringLiteral("Timer1")), &QTimer::timeout,
                         &world.form, [this] { schedules.timer().Timer1_Timer(); });
    }
    double utNow() const { return world.ut.correctedNow(); }

    SimulatedReceiver receiver;
    QTemporaryDir dir;
    World world;
    int expired = 0;
    shell::ScheduleWiring schedules{
        shell::ScheduleWiringServices{world.core, world.log, world.ut, world.launcher, world.finder,
                                      world.core.calibrator(), [] {}, [] {}, [this] { ++expired; }}};
};

// A UT moment a few whole seconds ahead.
double secondsAhead(double now, int seconds) {
    return std::ceil(now * 86400.0) / 86400.0 + seconds * kSecond;
}

QString utText(double date) {
    return common::formatDate(date, u"mm/dd/yyyy hh:nn:ss");
}

QStringList dataFiles(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.sps")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the armed window through: started no earlier than its start, with the window's channel
// count, saved live, stopped no earlier than its end; the data file holds the run's sweeps.
void expectWindowRun(ScheduledWorld& s, double start, double end, int channels, const QString& dataFolder) {
    auto& run = s.world.run;
    ASSERT_TRUE(pumpUntil([&] { return run.ScheduleState == 2; }, 30000))
        << s.world.form.status().toStdString();
    // The run never starts before the window opens.
    EXPECT_GE(s.world.core.runController().RunStartTime(), start - 0.001 * kSecond);
    EXPECT_TRUE(run.Scanning);
    EXPECT_EQ(run.geometry.NumChannels, channels);
    EXPECT_TRUE(s.world.core.live().LiveSaving());
    ASSERT_TRUE(pumpUntil([&] { return run.ScheduleState == 0 && !run.Scanning; }, 30000))
        << s.world.form.status().toStdString();
    EXPECT_GE(s.utNow(), end);
    EXPECT_FALSE(s.world.core.live().LiveSaving());
    EXPECT_TRUE(s.world.shell.SessionLogText.contains(QStringLiteral("Timed Observation .. Ended")));
    const QStringList files = dataFiles(dataFolder);
    ASSERT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    const auto layout = datafiles::SpsFile::inspectFile(files[0], run);
    ASSERT_TRUE(layout) << layout.errorText().toStdString();
    EXPECT_GT(layout->numSweeps, 0);
    EXPECT_EQ(layout->geometry.NumChannels, channels);
}

}  // namespace

TEST(SpectrographSchedule, ScheduleFileWindowRunsWithItsSettingsAndIsSavedLive) {
    ScheduledWorld s;
    if (!s.receiver.ok())
        GTEST_SKIP() << "socat pty pair not available";
    const QTemporaryDir& dir = s.dir;

    const double start = secondsAhead(s.utNow(), 3);
    const double end = start + 4 * kSecond;
    const QString skd = dir.path() + QStringLiteral("/window.skd");
    ASSERT_TRUE(
        writeFile(skd, ("A window a few seconds ahead\r\nSTART=" + utText(start) +
                        "; opens\r\nCHANNELS=150;\r\nCOLORGAIN=2.5;\r\n\"BANNERTOP=Io-B, scheduled;\"\r\n"
                        "STOP=" +
                        utText(end) + ";\r\n")
                           .toLatin1()));
    s.world.options.SaveOnSchedules = true;  // the option's default
    s.world.prompts.expectOpenFile(skd);
    s.schedules.commands().mnuRunFromScheduleFile_Click();
    EXPECT_TRUE(s.world.options.DorvaneDoSchedule);
    EXPECT_TRUE(s.world.form.findChild<QTimer*>(QStringLiteral("Timer1"))->isActive());
    // The first tick chooses the window before it opens, however late the next ones come.
    s.schedules.timer().Timer1_Timer();
    ASSERT_EQ(s.world.run.ScheduleState, 1) << s.world.form.status().toStdString();

    expectWindowRun(s, start, end, 150, dir.path());
    EXPECT_EQ(s.world.options.BannerInUse[0], QStringLiteral("Io-B, scheduled"));
    // The only window has run: the schedule expires.
    ASSERT_TRUE(pumpUntil([&] { return s.expired == 1; }, 5000));
    EXPECT_FALSE(s.world.options.DorvaneDoSchedule);
}

TEST(SpectrographSchedule, PlannerReportWindowRunsAndIsSavedLive) {
    ScheduledWorld s;
    if (!s.receiver.ok())
        GTEST_SKIP() << "socat pty pair not available";
    const QTemporaryDir& dir = s.dir;

    // The report names whole minutes; the offsets move its window to a few seconds ahead.
    const double start = secondsAhead(s.utNow(), 3);
    const double end = start + 4 * kSecond;
    const double minute = std::floor(start * 1440.0) / 1440.0;
    const common::DateFields day = common::fieldsFromDate(minute);
    const QString report = dir.path() + QStringLiteral("/20241202JP.TXT");
    const QByteArray hhmm = common::formatDate(minute, u"hh:nn").toLatin1();
    ASSERT_TRUE(writeFile(
        report, "JUPITER EVENT PREDICTIONS\r\n\r\n< Year " + QByteArray::number(day.year) + "   Month " +
                    QByteArray::number(day.month) + "   Day " + QByteArray::number(day.day) +
                    " >\r\n\r\n           Begin      End     \r\n Io-A      " + hhmm + "     " + hhmm +
                    "     \r\n_______________________________\r\n\r\n"
                    "End of Report\r\n"));
    auto& options = s.world.options;
    options.DorvaneFileName = report;
    options.DorvaneStartOffset = (start - minute) * 1440.0;
    options.DorvaneEndOffset = (end - minute) * 1440.0;
    options.SaveOnSchedules = true;
    ASSERT_TRUE(s.schedules.LoadReportSchedule(report));
    s.schedules.timer().setReportScheduleArmed(true);
    EXPECT_EQ(s.world.form.status(), QStringLiteral("Schedule Activated"));
    s.schedules.timer().Timer1_Timer();
    ASSERT_EQ(s.world.run.ScheduleState, 1) << s.world.form.status().toStdString();
    EXPECT_EQ(s.world.settings.value(kApp, kSettings, QStringLiteral("DorvaneDoSchedule")),
              QStringLiteral("True"));

    expectWindowRun(s, start, end, 100, dir.path());
}
