/*
 * Checks how recorded data files and their folders are named. The first tests call the free
 * functions that turn a time and an observatory name into text. The others use a fixture whose
 * LiveWorld works in a temporary folder: they set options, times or existing files, ask for a
 * name, and compare the path, the folders, the log and the stored settings. Sample times fall on
 * 15 March 2026, which gives the month folder 2603 and the day folder 260315.
 */
#include "spectrograph/datafiles/tests/live_world.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace spectrograph::datafiles {
namespace {

using testing::LiveWorld;
using testing::march15Noon;
using testing::putFile;

// observatory is raw bytes and not text, so a case can pass a field filled with zero bytes, which
// must count as an empty name.
struct StemCase {
    const char* what;
    double t;
    bool milliseconds;
    bool appendLocal;
    QByteArray observatory;
    QString stem;
};

TEST(DataFileStem, FollowsTimeMillisecondsAndObservatory) {
    const double noon = march15Noon();
    // The stem is year, month, day, hour, minute and second with two digits each, so noon gives
    // 260315120000. Half a second later the milliseconds add -500. Slashes and backslashes turn
    // into dashes, which keeps the stem a single path component; the dots may stay.
    const StemCase cases[] = {
        {"plain", noon, false, false, "North Field", QStringLiteral("260315120000")},
        {"observatory appended", noon, false, true, "North Field",
         QStringLiteral("260315120000-North Field")},
        {"underscores become dashes, blanks stay", noon, false, true, "My_Station 2",
         QStringLiteral("260315120000-My-Station 2")},
        {"empty observatory leaves the dash", noon, false, true, QByteArray(20, '\0'),
         QStringLiteral("260315120000-")},
        {"milliseconds", noon + 0.5 / 86400.0, true, false, "", QStringLiteral("260315120000-500")},
        {"path characters in the observatory", noon, false, true, "../a/b\\c",
         QStringLiteral("260315120000-..-a-b-c")},
    };
    for (const StemCase& c : cases) {
        EXPECT_EQ(dataFileStem(c.t, c.milliseconds, c.appendLocal, c.observatory), c.stem) << c.what;
    }
}

TEST(DataFileNames, FolderNamesAreSafeComponents) {
    // Blanks and underscores are treated the other way round from the file stem: My_Station 2
    // becomes My_Station-2 as a folder but My-Station 2 in a file name. Blanks at the ends are cut
    // off. A bare .. gives an empty name, since as a folder it would lead to the parent.
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("My_Station 2"), QStringLiteral("My_Station-2")},
        {QStringLiteral("  North Field "), QStringLiteral("North-Field")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("../../etc"), QStringLiteral("..-..-etc")},
        {QStringLiteral("a:b*c?d\"e<f>g|h"), QStringLiteral("a-b-c-d-e-f-g-h")},
        {QStringLiteral("tab\there"), QStringLiteral("tab-here")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameDir(c.in), c.out) << c.in.toStdString();
    // Removes the whole run of trailing separators, even when both kinds are mixed.
    EXPECT_EQ(SlantTrim(QStringLiteral("C:\\Data\\//")), QStringLiteral("C:\\Data"));
    EXPECT_EQ(SlantTrim(QString()), QString());
    EXPECT_EQ(observatoryDirName(QByteArray(20, '\0')), QStringLiteral("Unknown"));
}

TEST(DataFileNames, MillisecondTimeTextCarries) {
    // The text has no date, so 86399.9996 s rounds up to midnight and simply reads zero.
    // 43200.9994 s rounds down to .999, and 59.9996 s carries into the minute.
    const struct {
        double secondsOfDay;
        const char* text;
    } cases[] = {
        {86399.9996, "00:00:00.000"},
        {43200.9994, "12:00:00.999"},
        {7 * 3600 + 5 * 60 + 9.042, "07:05:09.042"},
        {59.9996, "00:01:00.000"},
    };
    for (const auto& c : cases) {
        const double t = common::dateSerial(2026, 3, 15) + c.secondsOfDay / 86400.0;
        EXPECT_EQ(MilliSecTimeStr(t), QLatin1String(c.text)) << c.secondsOfDay;
    }
}

// dir is declared before w because w is built from its path, and it is removed after w is gone.
class NameDataFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    LiveWorld w{dir.path()};

    QString day() const { return dir.path() + QStringLiteral("/North-Field/2603/260315/"); }
};

TEST_F(NameDataFileTest, BuildsDatedFoldersAndName) {
    w.options.AppendLocal = true;
    QString bare;
    // bare receives the file name without its folders. The blank of North Field stays in the file
    // name, while the folder is called North-Field.
    const QString path = w.names.NameDataFile(bare);
    EXPECT_EQ(path, day() + QStringLiteral("260315120000-North Field.sps"));
    EXPECT_EQ(bare, QStringLiteral("260315120000-North Field.sps"));
    EXPECT_TRUE(QFileInfo(day()).isDir());
    EXPECT_EQ(w.names.ObsDirName(), QStringLiteral("North Field"));
    EXPECT_TRUE(w.host.log.contains(QStringLiteral("Create directory: North-Field")));
}

TEST_F(NameDataFileTest, TrailingSeparatorsOfTheDataFolderCollapse) {
    w.shell.DataDirectory = dir.path() + QStringLiteral("\\");
    EXPECT_EQ(w.names.NameDataFile(), day() + QStringLiteral("260315120000.sps"));
    // A temporary argument is taken as the extension and trimmed, whereas a QString variable, as
    // in the other tests, receives the bare name.
    EXPECT_EQ(w.names.NameDataFile(QStringLiteral(" csv ")), day() + QStringLiteral("260315120000.csv"));
}

TEST_F(NameDataFileTest, TakenNamesGetLettersThenNumbers) {
    QDir().mkpath(day());
    struct Step {
        const char* create;    // file created before naming ("" none)
        const char* expected;  // bare name given
    };
    // The files pile up from step to step, and each clash adds the next letter to the name instead
    // of replacing the last one: A, AB, ABC. An .spt file blocks the .sps name with the same stem.
    const Step steps[] = {
        {"", "260315120000.sps"},
        {"260315120000.sps", "260315120000A.sps"},
        {"260315120000a.SPS", "260315120000AB.sps"},    // letter case is ignored
        {"260315120000AB.spt", "260315120000ABC.sps"},  // a live recording keeps its name
    };
    for (const Step& s : steps) {
        if (*s.create) {
            ASSERT_TRUE(putFile(day() + QLatin1String(s.create), "x"));
        }
        QString bare;
        w.names.NameDataFile(bare);
        EXPECT_EQ(bare, QLatin1String(s.expected)) << s.create;
    }
}

TEST_F(NameDataFileTest, AfterTheLastLetterANumberIsAddedNeverAReusedName) {
    // The folder has to exist first, because files are put there before any name is asked for.
    QDir().mkpath(day());
    QString name = QStringLiteral("260315120000");
    ASSERT_TRUE(putFile(day() + name + QStringLiteral(".sps"), "x"));
    // Takes the plain name and the 26 grown ones, from A up to the full alphabet. name then holds
    // the longest, to which the numbers are added, starting at 2.
    for (char c = 'A'; c <= 'Z'; ++c) {
        name += QLatin1Char(c);
        ASSERT_TRUE(putFile(day() + name + QStringLiteral(".sps"), "x"));
    }
    QString bare;
    EXPECT_EQ(w.names.NameDataFile(bare), day() + name + QStringLiteral("-2.sps"));
    ASSERT_TRUE(putFile(day() + name + QStringLiteral("-2.sps"), "x"));
    w.names.NameDataFile(bare);
    EXPECT_EQ(bare, name + QStringLiteral("-3.sps"));
}

TEST_F(NameDataFileTest, ViewSaveIsNamedAfterItsFirstSweep) {
    w.times.sweeps = 100;
    // 100 sweeps ending 100 s after noon put sweep 30 at 12:00:30, so the name ends in 120030 and
    // not in the start time of the recording.
    w.times.end = march15Noon() + 100.0 / 86400.0;
    w.save.SaveView = true;
    w.save.StartSave = 30;
    EXPECT_EQ(w.names.NameDataFile(), day() + QStringLiteral("260315120030.sps"));
}

TEST_F(NameDataFileTest, SavedFileLogPerUtMonth) {
    w.options.LogSavedFiles = true;
    w.names.LogSavedFile(QStringLiteral("/data/a.sps"));
    w.names.LogSavedFile(QStringLiteral("/data/b.sps"));
    const QString log = dir.path() + QStringLiteral("/Logs/SavedFileLogs/2603-SavedFiles.txt");
    EXPECT_EQ(testing::fileBytes(log), QByteArray("/data/a.sps\r\n/data/b.sps\r\n"));

    // The folder stays where the first save put it.
    w.shell.DataDirectory = dir.path() + QStringLiteral("/other");
    // With logging off the third name is not written, so the log must still hold its two lines.
    w.options.LogSavedFiles = false;
    w.names.LogSavedFile(QStringLiteral("/data/c.sps"));
    EXPECT_EQ(w.names.SavedFileLogDir(), dir.path() + QStringLiteral("/Logs/SavedFileLogs/"));
    EXPECT_EQ(testing::fileBytes(log), QByteArray("/data/a.sps\r\n/data/b.sps\r\n"));
}

TEST_F(NameDataFileTest, DataFolderCheck) {
    EXPECT_TRUE(w.names.CheckDataDirectory());
    // The check must leave no *.tst file behind in the data folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.tst")}).isEmpty());

    w.shell.DataDirectory = dir.path() + QStringLiteral("/missing");
    EXPECT_FALSE(w.names.CheckDataDirectory());
    // Fatal, because back() must not be called on an empty list.
    ASSERT_FALSE(w.host.log.isEmpty());
    EXPECT_TRUE(w.host.log.back().startsWith(QStringLiteral("Data Directory Check returned: ")));
}

TEST_F(NameDataFileTest, MenusToggleAndStore) {
    // Each click flips an option that starts out off and stores it at once as the text True.
    w.names.mnuAppendLocal_Click();
    EXPECT_TRUE(w.options.AppendLocal);
    EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                               QStringLiteral("AppendLocal")),
              QStringLiteral("True"));
    w.names.mnuLogSavedFiles_Click();
    EXPECT_EQ(w.settings.value(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                               QStringLiteral("LogSavedFiles")),
              QStringLiteral("True"));

    // An empty path leaves the current folder as it is; a given one replaces it and shows in the
    // menu caption.
    w.names.useDataDirectory(QString());
    EXPECT_EQ(w.shell.DataDirectory, dir.path());
    w.names.useDataDirectory(QStringLiteral("/elsewhere"));
    EXPECT_EQ(w.shell.DataDirectory, QStringLiteral("/elsewhere"));
    EXPECT_EQ(w.host.captions.value(ControlId::mnuDataDirectory),
              QStringLiteral("Data Directory /elsewhere"));
}

}  // namespace
}  // namespace spectrograph::datafiles
