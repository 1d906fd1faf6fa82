/*
 * Runs the program's start-up against fakes and checks what it reads, creates, logs and switches
 * on. A typical test fills a memory settings store, builds a ShellHarness on it, calls start() and
 * compares options, run state, controls and the call journal with expected values. Anything
 * start-up must see, such as ProgramDir, Quitting or a scripted prompt, has to be set before
 * start(). Where a table row needs its own start-up, it gets a fresh store and harness, so no row
 * sees another's settings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "spectrograph/shell/tests/shell_harness.h"

namespace spectrograph::shell::testing {
namespace {

// Writes one stored setting the way an earlier session would have left it. The section defaults to
// the main one; the colour test passes another section name to reach station-specific values.
void store(platform::fakes::MemorySettingsStore& s, const QString& key, const QString& value,
           const QString& section = state::kSettingsSection) {
    s.setValue(state::kSettingsApp, section, key, value);
}

TEST(Startup, EmptyStoreGivesDefaultsAndMakesFoldersOnceWithOneMessage) {
    platform::fakes::MemorySettingsStore settings;
    {
        // The inner scope ends the first harness before the second is built, while the store
        // declared outside it carries the written settings over.
        ShellHarness h(settings);
        // The answer is queued before start() because the message is shown while start() runs.
        h.prompts.expectMessage(platform::MsgResult::Ok);
        h.start();
        // This one is fatal because the next check takes first(), which needs a non-empty list.
        ASSERT_EQ(h.prompts.messages().size(), 1);
        EXPECT_TRUE(h.prompts.messages().first().startsWith(QStringLiteral(
            "Many support files, including color files, correction files, etc. are being moved to: ")));

        const QString support = h.documents() + QStringLiteral("/Fenlowe/Fenlowe Zidizedaduve");
        EXPECT_EQ(h.shell.SupportDir, support);
        for (const char* sub : {"SDRPlay", "Color Files", "Correction Files", "Schedule Files"})
            EXPECT_TRUE(QFileInfo(support + QLatin1Char('/') + QLatin1String(sub)).isDir()) << sub;
        EXPECT_TRUE(QFileInfo(h.documents() + QStringLiteral("/SpecData")).isDir());
        // The chosen folders must be written back to the store; the second start below depends on
        // finding SupportDir there.
        EXPECT_EQ(settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("SupportDir")),
                  support);
        EXPECT_EQ(
            settings.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("DataDirectory")),
            h.documents() + QStringLiteral("/SpecData"));

        // A sample of the option table's defaults.
        EXPECT_EQ(h.options.Observer, QStringLiteral("unknown"));
        EXPECT_EQ(h.options.NumChannels, 200);
        EXPECT_EQ(h.run.Spec, 2);
        EXPECT_EQ(h.run.OpMode, 1);
        EXPECT_EQ(h.options.SW, 600);
        EXPECT_EQ(h.options.MaxClients, 5);
        EXPECT_EQ(h.options.RCVRremoteport, 8888);
        EXPECT_EQ(h.options.Priority, 32);
        EXPECT_TRUE(h.options.SaveOnDemand);
        EXPECT_TRUE(h.options.SaveOnConnect);
        // An absent offset is a state of its own, distinct from a stored offset of 0.
        EXPECT_FALSE(h.options.FixedColorOffset.has_value());
        EXPECT_EQ(h.options.ColorGain, 1.0f);
        EXPECT_EQ(h.options.JISrequest, QStringLiteral("CML3    IOPHASE    LMST"));
        // Folder and file name are joined here with nothing between them, so any separator has to
        // be part of ColorFilesDir itself.
        EXPECT_EQ(h.options.ColorFileName, h.shell.ColorFilesDir + QStringLiteral("TARVO_Rainbow.txt"));
        EXPECT_EQ(h.options.RecentPicFilePath, support);
        // Version 1.4.7 appears as 1, 04 and 007 with leading zeros up to ten characters, whereas
        // the window caption below keeps the plain dotted form.
        EXPECT_EQ(h.shell.VersionString, QStringLiteral("0000104007"));
        EXPECT_EQ(h.controls.windowCaption, QStringLiteral("Fenlowe Zidizedaduve 1.4.7  "));
        EXPECT_EQ(h.controls.captions.value(ControlId::LBLCO), QStringLiteral("Color Offset "));
        EXPECT_EQ(h.controls.intervals.value(ControlId::Timer2), 500);
        EXPECT_TRUE(h.controls.checked.value(ControlId::mnuJPG));
        EXPECT_TRUE(h.controls.checked.value(ControlId::mnuSnapSaveTop));
        EXPECT_FALSE(h.controls.timers.value(ControlId::Timer1));
        EXPECT_TRUE(h.journal.calls.contains(QStringLiteral("mnuColorMultiply")));
        EXPECT_TRUE(h.journal.calls.contains(QStringLiteral("mnuStandAlone")));
        // The loading flag has to be down again once start() returns.
        EXPECT_FALSE(h.run.FormLoading);
    }
    // The new harness has its own prompts with nothing queued, and its own state; the store is all
    // it shares with the first.
    ShellHarness again(settings);  // second start: SupportDir is found, no message
    again.start();
    EXPECT_TRUE(again.prompts.messages().isEmpty());
}

// Server mode is selected with the channel count already set, and the run starts right after it
// only when the stored option says so (the menu entry's tick shows the same option).
TEST(Startup, ServerAutoStartStartsTheRunRightAfterSelectingServerMode) {
    for (const bool autoStart : {true, false}) {
        SCOPED_TRACE(autoStart);
        platform::fakes::MemorySettingsStore s;
        // A stored SupportDir keeps start-up off the first-run path, whose message would need a
        // scripted answer. The other tests store it for the same reason.
        store(s, QStringLiteral("SupportDir"), QDir::tempPath());
        store(s, QStringLiteral("OpMode"), QStringLiteral("3"));
        store(s, QStringLiteral("ServerAutoStart"),
              autoStart ? QStringLiteral("True") : QStringLiteral("False"));
        ShellHarness h(s);
        h.start();
        const int server = h.journal.indexOf(QStringLiteral("mnuServer"));
        // The position serves as the base for the comparisons below, so the test stops here if the
        // entry was not run.
        ASSERT_GE(server, 0);
        EXPECT_EQ(h.controls.checked.value(ControlId::mnuServerAutoStart), autoStart);
        // The journal position proves that nothing came between: if mnuServer is entry 7, cmdStart
        // must be entry 8. With the option off the expected position is -1, which means not found.
        EXPECT_EQ(h.journal.indexOf(QStringLiteral("cmdStart")), autoStart ? server + 1 : -1);
        // No channel count is stored here, so 200 is the default, and it must be in place before
        // server mode is selected.
        EXPECT_LT(h.journal.indexOf(QStringLiteral("SetNumChannels 200")), server);
    }
}

// The planner's information stream follows its stored switch (no connection is made at start);
// the image auto-saves are read; the automatic web indexes always start off.
TEST(Startup, StoredSwitchesAreReadAndWebIndexesStartOff) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        platform::fakes::MemorySettingsStore s;
        store(s, QStringLiteral("SupportDir"), QDir::tempPath());
        const QString text = on ? QStringLiteral("True") : QStringLiteral("False");
        // All eight keys get the same text, so one pass runs with everything on and the other with
        // everything off.
        for (const char* key : {"ConnectToJISstream", "DoRecentTop", "DoRecentBottom", "TopWithData",
                                "BottomWithData", "CreateImageIndex", "CreateMasterIndex", "ActAsHalvikUDS"})
            store(s, QString::fromLatin1(key), text);
        ShellHarness h(s);
        h.start();
        EXPECT_EQ(h.options.JISstreamOn, on);
        EXPECT_EQ(h.controls.checked.value(ControlId::mnuConnectToDorvane), on);
        EXPECT_EQ(h.options.DoRecentTop && h.options.DoRecentBottom && h.options.TopWithData &&
                      h.options.BottomWithData,
                  on);
        // This holds in both passes: with True stored for the two index options, they must still
        // come out false.
        EXPECT_FALSE(h.options.CreateImageIndex || h.options.CreateMasterIndex);
        EXPECT_EQ(h.controls.checked.value(ControlId::mnuImageAutoSave), on);
        // The strip-chart data-source window is shown by the start-up itself, once.
        EXPECT_EQ(h.journal.calls.count(QStringLiteral("showUDSForm")), on ? 1 : 0);
    }
}

// Checks, for stored modes 1 to 4, which mode entry start-up runs and which of the connect and
// start buttons is shown. Mode 4 runs none of the three entries, yet it still shows the start
// button.
TEST(Startup, ModesAndButtons) {
    struct Case {
        const char* opMode;
        const char* entry;  // nullptr: none runs
        bool connectShown;
    };
    const Case cases[] = {{"1", "mnuStandAlone", false},
                          {"2", "mnuClient", true},
                          {"3", "mnuServer", false},
                          {"4", nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opMode);
        platform::fakes::MemorySettingsStore s;
        store(s, QStringLiteral("SupportDir"), QDir::tempPath());
        store(s, QStringLiteral("OpMode"), QString::fromLatin1(c.opMode));
        ShellHarness h(s);
        h.start();
        // Looks at the three entries in turn, so a wrong extra entry fails as well as a missing
        // one. For mode 4 the null entry ends the condition early and the expected value is false
        // for each name.
        for (const char* e : {"mnuStandAlone", "mnuClient", "mnuServer"})
            EXPECT_EQ(h.journal.calls.contains(QString::fromLatin1(e)), c.entry && qstrcmp(e, c.entry) == 0)
                << e;
        // No ServerAutoStart is stored, so even mode 3 must select server mode without starting a
        // run.
        EXPECT_FALSE(h.journal.calls.contains(QStringLiteral("cmdStart")));
        EXPECT_EQ(h.controls.visible.value(ControlId::cmdConnect), c.connectShown);
        // The two buttons exclude each other: mode 2 shows connect and hides start, and the other
        // modes do the reverse.
        EXPECT_EQ(h.runButtons.view().startVisible, !c.connectShown);
    }
}

TEST(Startup, StoredToggleOptionsCheckTheirMenuEntries) {
    for (const char* key : {"LogSavedFiles", "ServerAutoStart", "MakePublic", "AppendLocal"}) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(key) + (on ? " on" : " off"));
            platform::fakes::MemorySettingsStore s;
            store(s, QStringLiteral("SupportDir"), QDir::tempPath());
            store(s, QString::fromLatin1(key), on ? QStringLiteral("True") : QStringLiteral("False"));
            ShellHarness h(s);
            h.start();
            // The menu entry's name is the settings key with mnu in front, so LogSavedFiles leads
            // to mnuLogSavedFiles. The lookup result is dereferenced directly, so a key added to
            // this list needs a control of that name.
            EXPECT_EQ(
                h.controls.checked.value(*controlByName(QStringLiteral("mnu") + QString::fromLatin1(key))),
                on);
        }
    }
}

// Creates the parent folders first, so callers can name files in sub-folders that do not exist
// yet. The function returns void because a fatal assertion needs that; such a failure leaves this
// helper but not the calling test. The data is flushed and the file closed when f goes out of
// scope.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// An unreadable or absent file yields a marker text instead of a failure, so a table can state
// that a file must not exist in the same column as expected contents. An empty file gives an empty
// array, which differs from the marker.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Fills a program folder and a support folder, runs one start-up and checks what was copied where.
// It covers three file groups, nested source folders, an extension in capitals, a file type that
// is left behind, and a target that already exists and must keep its contents.
TEST(Startup, DefaultFilesAreCopiedFromTheProgramFolderWithoutOverwriting) {
    QTemporaryDir program;
    QTemporaryDir support;
    const QString from = program.path();
    writeFile(from + QStringLiteral("/SDRPlay/rsp1.config"), "default config");
    writeFile(from + QStringLiteral("/SDRPlay/sites/home.obs"), "observer");
    writeFile(from + QStringLiteral("/SDRPlay/readme.txt"), "not a default");
    writeFile(from + QStringLiteral("/Correction/flat.csv"), "flat");
    writeFile(from + QStringLiteral("/Correction/old/slope.csv"), "slope");
    writeFile(from + QStringLiteral("/night.skd"), "night");
    writeFile(from + QStringLiteral("/Samples/Daily.SKD"), "daily");
    // The same name exists in the program folder with other contents, so the case table can tell a
    // kept file from an overwritten one.
    writeFile(support.path() + QStringLiteral("/SDRPlay/rsp1.config"), "edited by the user");

    platform::fakes::MemorySettingsStore s;
    store(s, QStringLiteral("SupportDir"), support.path());
    // The path uses backslashes and the name has two points, so the caption must drop the folders
    // and cut at the first point: duo.v2.config becomes duo.
    store(s, QStringLiteral("SDRPlayConfigFile"), QStringLiteral("C:\\RSP\\duo.v2.config"));
    ShellHarness h(s);
    // Copying happens inside start(), so the source folder has to be set on the shell state first.
    h.shell.ProgramDir = from;
    h.start();

    struct Case {
        const char* target;  // below the support folder
        QByteArray content;
    };
    const Case cases[] = {
        {"/SDRPlay/rsp1.config", "edited by the user"},
        {"/SDRPlay/home.obs", "observer"},  // files of sub-folders land directly in the target
        {"/SDRPlay/readme.txt", "<missing>"},
        {"/Correction Files/flat.csv", "flat"},
        {"/Correction Files/slope.csv", "slope"},
        {"/Schedule Files/night.skd", "night"},
        {"/Schedule Files/Daily.SKD", "daily"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readFile(support.path() + QLatin1String(c.target)), c.content) << c.target;
    // The caption keeps the configuration file's name up to its first point.
    EXPECT_EQ(h.controls.captions.value(ControlId::mnuSDRPlay), QStringLiteral("SDRPlay: duo   "));
}

// A data file on the command line overrides the stored mode: server mode 3 becomes stand-alone
// mode 1, and the stored NoDisplay is turned off. The schedule option itself survives, but its
// timer must not run. The quotes keep a path with a blank in one piece, and the mixed-case
// extension must still be recognised.
TEST(Startup, SpsOnTheCommandLineGivesStandAloneAndKeepsTheSchedulerOff) {
    platform::fakes::MemorySettingsStore s;
    store(s, QStringLiteral("SupportDir"), QDir::tempPath());
    store(s, QStringLiteral("OpMode"), QStringLiteral("3"));
    store(s, QStringLiteral("NoDisplay"), QStringLiteral("True"));
    store(s, QStringLiteral("DorvaneDoSchedule"), QStringLiteral("True"));
    store(s, QStringLiteral("DorvaneFileName"), QStringLiteral("/tmp/report.txt"));
    ShellHarness h(s);
    h.start(QStringLiteral("\"/data/Run 1/230101.SpS\""));
    EXPECT_EQ(h.run.OpMode, 1);
    EXPECT_TRUE(h.journal.calls.contains(QStringLiteral("LoadData /data/Run 1/230101.SpS")));
    EXPECT_TRUE(h.journal.calls.contains(QStringLiteral("mnuStandAlone")));
    EXPECT_FALSE(h.journal.calls.contains(QStringLiteral("mnuServer")));
    EXPECT_FALSE(h.options.NoDisplay);
    EXPECT_TRUE(h.options.DorvaneDoSchedule);  // the report loaded, but the timer stays off
    EXPECT_FALSE(h.controls.timers.value(ControlId::Timer1));
}

// A live sweep file goes to the loader, which recovers it as File > Load does; other names are
// not data files.
TEST(Startup, CommandLineDataAndLiveFilesLoadOthersAreIgnored) {
    struct Case {
        const char* line;
        const char* loaded;  // nullptr: nothing loaded, the stored mode entered
    };
    // The rows cover a bare path, a quoted path with a blank and a capital extension, and lines
    // that must load nothing. In 230101.spt.bak the known extension is not the last one, so the
    // name does not count.
    for (const Case& c :
         {Case{"/data/230101.spt", "/data/230101.spt"},
          Case{"\"/data/Run 2/230101.SPT\"", "/data/Run 2/230101.SPT"}, Case{"/data/notes.txt", nullptr},
          Case{"/data/230101.spt.bak", nullptr}, Case{"-platform offscreen", nullptr}, Case{"", nullptr}}) {
        SCOPED_TRACE(c.line);
        platform::fakes::MemorySettingsStore s;
        store(s, QStringLiteral("SupportDir"), QDir::tempPath());
        store(s, QStringLiteral("OpMode"), QStringLiteral("2"));
        ShellHarness h(s);
        h.start(QString::fromLatin1(c.line));
        // Joining the calls allows a search for part of a call. contains() on the list itself
        // matches whole entries only, so it could not find LoadData without knowing the path that
        // follows.
        const QString calls = h.journal.calls.join(QLatin1Char('|'));
        if (c.loaded) {
            EXPECT_EQ(h.run.OpMode, 1);
            EXPECT_TRUE(h.journal.calls.contains(QStringLiteral("LoadData ") + QString::fromLatin1(c.loaded)))
                << calls.toStdString();
        } else {
            // With nothing loaded, the stored mode 2 must stay in force instead of the forced mode
            // 1.
            EXPECT_EQ(h.run.OpMode, 2);
            EXPECT_FALSE(calls.contains(QStringLiteral("LoadData")));
        }
    }
}

// The HOME setting names the section from which the colour values are read, and blanks around that
// name are ignored. An offset of 3000 or -5 comes out as 0, while 2500 is kept as it is. With an
// empty HOME there is no station section, so the offset stays absent and the gain keeps its
// default of 1.
TEST(Startup, ColourSectionAndOffsetLimits) {
    struct Case {
        const char* home;
        const char* offset;
        std::optional<double> expectedOffset;
        float expectedGain;
    };
    const Case cases[] = {
        {" Station ", "3000", 0.0, 2.5f},
        {"Station", "-5", 0.0, 2.5f},
        {"Station", "2500", 2500.0, 2.5f},
        {"", "100", std::nullopt, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home) + "/" + c.offset);
        platform::fakes::MemorySettingsStore s;
        store(s, QStringLiteral("SupportDir"), QDir::tempPath());
        store(s, QStringLiteral("HOME"), QString::fromLatin1(c.home));
        store(s, QStringLiteral("FixedColorOffset"), QString::fromLatin1(c.offset),
              QStringLiteral("Station"));
        // The same offset is also put in the main section. The row with the empty HOME expects no
        // offset although 100 is stored here, which shows that the main section does not stand in
        // for a station section.
        store(s, QStringLiteral("FixedColorOffset"), QString::fromLatin1(c.offset));
        store(s, QStringLiteral("ColorGain"), QStringLiteral("2.5"), QStringLiteral("Station"));
        ShellHarness h(s);
        h.start();
        EXPECT_EQ(h.options.FixedColorOffset, c.expectedOffset);
        EXPECT_EQ(h.options.ColorGain, c.expectedGain);
    }
}

// Start-up makes its default folders on an empty store, but a folder path that came from the store
// is taken as given. The missing data folder is neither created nor replaced by the default, and
// its path stays stored, so the user's choice survives when the folder is absent for one session.
TEST(Startup, StoredFoldersThatDoNotExistAreNotCreatedButStored) {
    platform::fakes::MemorySettingsStore s;
    const QString missing = QDir::tempPath() + QStringLiteral("/no-such-support-folder-xyz");
    const QString missingData = QDir::tempPath() + QStringLiteral("/no-such-data-folder-xyz");
    store(s, QStringLiteral("SupportDir"), missing);
    store(s, QStringLiteral("DataDirectory"), missingData);
    ShellHarness h(s);
    h.start();
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(missingData));
    EXPECT_EQ(s.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("DataDirectory")),
              missingData);
}

// Covers the two log messages for files that cannot be used at start. A correction file that is
// not found is reported even with ApplyCorrection off, and no correction array is loaded. A report
// that fails to load also switches its schedule off.
TEST(Startup, ScheduleAndCorrectionMessages) {
    platform::fakes::MemorySettingsStore s;
    store(s, QStringLiteral("SupportDir"), QDir::tempPath());
    store(s, QStringLiteral("DorvaneDoSchedule"), QStringLiteral("True"));
    store(s, QStringLiteral("DorvaneFileName"), QStringLiteral("report.txt"));
    store(s, QStringLiteral("CorrectionFile"), QStringLiteral("corr.csv"));
    store(s, QStringLiteral("ApplyCorrection"), QStringLiteral("False"));
    ShellHarness h(s);
    // Makes the report load fail, which leads to the message and the cleared option checked below.
    // It must be set before start().
    h.instruments.reportLoads = false;
    h.start();
    EXPECT_TRUE(
        h.shell.SessionLogText.contains(QStringLiteral(" : Correction File Not Found. corr.csv\r\n")));
    EXPECT_TRUE(h.shell.SessionLogText.contains(
        QStringLiteral(" : Dorvane File: report.txt could not be loaded at Startup.\r\n")));
    // Here the option itself is cleared, unlike the start with a data file, where the report loads
    // and only the timer stays off.
    EXPECT_FALSE(h.options.DorvaneDoSchedule);
    EXPECT_FALSE(h.controls.timers.value(ControlId::Timer1));
    EXPECT_FALSE(h.journal.calls.join(QLatin1Char('|')).contains(QStringLiteral("LoadCorrectionArray")));
    // The default sampling time with its sign place: two blanks before 60.
    EXPECT_EQ(h.controls.captions.value(ControlId::mnuCorrectionFileDuration),
              QStringLiteral("Correction Test Duration:  60 secs."));
}

// The server's client count keeps to 1..999: a stored count outside is refused in the log and
// the count in force (the default at start-up) is kept.
TEST(Startup, StoredMaxClientsOutsideTheRangeIsLoggedAndRefused) {
    struct Case {
        const char* stored;
        int kept;
        const char* logged;  // nullptr: nothing logged
    };
    // The rows sit on and around the limits: 999 is the last count accepted, 1000 the first
    // refused above, and 0 the first refused below. The refused rows fall back to 5, the default
    // on an empty store.
    const Case cases[] = {
        {"12", 12, nullptr},
        {"999", 999, nullptr},
        {"1000", 5, " : MaxClients 1000 refused (1 to 999 clients); 5 kept.\r\n"},
        {"5000", 5, " : MaxClients 5000 refused (1 to 999 clients); 5 kept.\r\n"},
        {"0", 5, " : MaxClients 0 refused (1 to 999 clients); 5 kept.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        platform::fakes::MemorySettingsStore s;
        store(s, QStringLiteral("SupportDir"), QDir::tempPath());
        store(s, QStringLiteral("MaxClients"), QString::fromLatin1(c.stored));
        ShellHarness h(s);
        h.start();
        EXPECT_EQ(h.options.MaxClients, c.kept);
        // The caption must show the count in force: a stored 1000 gives 5 here, not 1000.
        EXPECT_EQ(h.controls.captions.value(ControlId::mnuMaxClients),
                  QStringLiteral("Max Number of Clients: ") + QString::number(c.kept));
        // A refused count needs its full log line; for an accepted one the log must not mention
        // MaxClients at all.
        if (c.logged)
            EXPECT_TRUE(h.shell.SessionLogText.contains(QString::fromLatin1(c.logged)))
                << h.shell.SessionLogText.toStdString();
        else
            EXPECT_FALSE(h.shell.SessionLogText.contains(QStringLiteral("MaxClients")));
    }
}

// The counterpart of the failed report load: with the fake left at its default the report loads,
// so the stored schedule switch leads to a running Timer1.
TEST(Startup, ArmedReportScheduleEnablesTheScheduleTimer) {
    platform::fakes::MemorySettingsStore s;
    store(s, QStringLiteral("SupportDir"), QDir::tempPath());
    store(s, QStringLiteral("DorvaneDoSchedule"), QStringLiteral("True"));
    store(s, QStringLiteral("DorvaneFileName"), QStringLiteral("report.txt"));
    ShellHarness h(s);
    h.start();
    EXPECT_TRUE(
        h.shell.SessionLogText.contains(QStringLiteral("Dorvane File: report.txt Loaded at Startup.")));
    EXPECT_TRUE(h.controls.timers.value(ControlId::Timer1));
}

// With Quitting already set, start() must return before it touches anything. The empty journal
// shows that no recorded call was made, and the missing DataDirectory, which a normal first start
// writes, shows that the store was left alone.
TEST(Startup, SecondLoadAfterClosingDoesNothing) {
    platform::fakes::MemorySettingsStore s;
    ShellHarness h(s);
    h.run.Quitting = true;
    h.start();
    EXPECT_TRUE(h.journal.calls.isEmpty());
    EXPECT_FALSE(s.contains(state::kSettingsApp, state::kSettingsSection, QStringLiteral("DataDirectory")));
}

}  // namespace
}  // namespace spectrograph::shell::testing
