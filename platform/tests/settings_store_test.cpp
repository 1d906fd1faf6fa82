/*
 * Pins down how the INI settings store keeps one file per application title: lookups without
 * regard to case, exact round trips, and files that are never damaged. Changes are held in memory
 * and reach the disk on sync(), at the end of the event loop turn, or when the store is destroyed.
 * For that reason the tests sync or close a store before they look at the file or open a second
 * store on it. Two optional hooks come into play: one collects the error reports, the other
 * watches each step of an atomic write and can make it fail with an errno.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/settings_store.h"
#include "platform/tests/file_bytes.h"
#include "tests/support/wait_until.h"

namespace {

using platform::makeIniSettingsStore;
using Step = platform::AtomicFile::Step;

using platform::testing::modeOf;
using platform::testing::readBytes;
using platform::testing::writeBytes;

class IniSettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // A folder below the temporary one that does not exist yet. Tests that place a file there
    // first must create it themselves; the others leave that to the store.
    QString dir() const { return m_dir.path() + QStringLiteral("/radiosuite"); }
};

TEST_F(IniSettingsStoreTest, FindsTitlesSectionsAndKeysWithoutRegardToCase) {
    // The spelling used for storing, then the spelling used for asking.
    struct Case {
        const char* storedApp;
        const char* storedSection;
        const char* storedKey;
        const char* askedApp;
        const char* askedSection;
        const char* askedKey;
    };
    const Case cases[] = {
        {"Spectrograph", "Options", "LocalServerPort", "Spectrograph", "Options", "localserverport"},
        {"Spectrograph", "Options", "LocalServerPort", "spectrograph", "OPTIONS", "LOCALSERVERPORT"},
        {"dorvane", "observer", "lat", "Dorvane", "Observer", "Lat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.askedKey);
        // A fresh folder per case, so that the file count at the end is not affected by earlier
        // rows.
        QTemporaryDir d;
        auto store = makeIniSettingsStore(d.path());
        store->setValue(c.storedApp, c.storedSection, c.storedKey, QStringLiteral("4712"));
        store->sync();
        EXPECT_EQ(store->value(c.askedApp, c.askedSection, c.askedKey, QStringLiteral("none")),
                  QStringLiteral("4712"));
        EXPECT_TRUE(store->contains(c.askedApp, c.askedSection, c.askedKey));
        // And after a fresh start, from the file.
        auto reopened = makeIniSettingsStore(d.path());
        EXPECT_EQ(reopened->value(c.askedApp, c.askedSection, c.askedKey, QStringLiteral("none")),
                  QStringLiteral("4712"));
        // One file per title, whatever the spelling.
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files).size(), 1);
    }
}

TEST_F(IniSettingsStoreTest, RewritingAKeyInOtherCaseKeepsTheFirstSpelling) {
    auto store = makeIniSettingsStore(dir());
    store->setValue("App", "Net", "LocalServerPort", "1");
    store->setValue("app", "NET", "localserverport", "2");
    store->sync();
    // The second setValue changed the value but not the name, and no second key appeared beside
    // the first.
    EXPECT_EQ(store->keys("APP", "net"), QStringList{"LocalServerPort"});
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->keys("app", "net"), QStringList{"LocalServerPort"});
    EXPECT_EQ(reopened->value("app", "net", "LOCALSERVERPORT"), "2");
}

TEST_F(IniSettingsStoreTest, MissingKeyGivesDefaultButEmptyValueStaysEmpty) {
    auto store = makeIniSettingsStore(dir());
    store->setValue("App", "Sec", "Blank", "");
    store->sync();
    auto reopened = makeIniSettingsStore(dir());
    // Runs the same checks on the store that wrote the values and on one that read them from the
    // file, since an empty value could get lost on either path.
    for (auto* s : {store.get(), reopened.get()}) {
        EXPECT_EQ(s->value("App", "Sec", "Missing", "dflt"), "dflt");
        EXPECT_EQ(s->value("App", "Other", "Blank", "dflt"), "dflt");
        EXPECT_EQ(s->value("App", "Sec", "Blank", "dflt"), "");
        EXPECT_TRUE(s->contains("App", "Sec", "Blank"));
        EXPECT_FALSE(s->contains("App", "Sec", "Missing"));
    }
}

TEST_F(IniSettingsStoreTest, ValuesSurviveReopenExactly) {
    // Each value holds something an INI reader may trim, split or interpret: outer spaces, quotes,
    // equals signs, section and comment marks, backslashes, line breaks, tabs and non-ASCII text.
    // The backslash at the end matters because it could swallow a closing quote or join the next
    // line.
    const QString values[] = {
        "plain",           "57600,n,8,1",         "  leading and trailing  ", "\"quoted\"",   "a=b=c",
        "[not a section]", "; not a comment",     "back\\slash\\n",           "two\r\nlines", "tab\there",
        "Grüße – 25 °C",   "C:\\Data\\Jupiter\\", "ends with backslash \\",   "\"",           " ",
    };
    auto store = makeIniSettingsStore(dir());
    int i = 0;
    for (const auto& v : values)
        store->setValue("App", "Values", QStringLiteral("Key%1").arg(i++), v);
    // Names need the same care as values: this section contains brackets and this key an equals
    // sign.
    store->setValue("App", "Odd [section] = ; #", "odd = key ; [x]", "odd");
    store->sync();

    auto reopened = makeIniSettingsStore(dir());
    // Restarted so that Key0, Key1 and so on meet the same values in the same order as when they
    // were written.
    i = 0;
    for (const auto& v : values) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(reopened->value("App", "Values", QStringLiteral("Key%1").arg(i++), "missing"), v);
    }
    EXPECT_EQ(reopened->value("App", "Odd [section] = ; #", "odd = key ; [x]"), "odd");
    EXPECT_EQ(reopened->keys("App", "Odd [section] = ; #"), QStringList{"odd = key ; [x]"});
}

TEST_F(IniSettingsStoreTest, FileIsOwnerReadWriteOnly) {
    ::umask(022);
    // With a umask of 022 an ordinary new file would end up as 0644, so 0600 can only come from
    // the store itself.
    auto store = makeIniSettingsStore(dir());
    store->setValue("Spectrograph", "Net", "Password", "x");
    store->sync();
    store->setValue("Spectrograph", "Net", "Password", "y");  // rewrite through a new temporary file
    store->sync();
    const QString path = dir() + "/Spectrograph.ini";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniSettingsStoreTest, DefaultFolderIsUnderXdgConfigHome) {
    auto store = makeIniSettingsStore();
    store->setValue("Dorvane", "Observer", "Lat", "51.5");
    store->sync();
    // Built from the environment variable, which must be set when the tests run; the store writes
    // into that real folder, not into the fixture's temporary one.
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/radiosuite/Dorvane.ini";
    EXPECT_TRUE(QFile::exists(expected)) << expected.toStdString();
}

TEST_F(IniSettingsStoreTest, TitleCannotLeaveTheFolder) {
    auto store = makeIniSettingsStore(dir());
    store->setValue("../../escape", "S", "K", "v");
    store->setValue("/etc/passwd", "S", "K", "v");
    store->sync();
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/escape.ini"));
    // Both titles became plain file names inside the folder, and different ones, so neither
    // overwrites the other.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files).size(), 2);
    // A new store must turn the same title into the same file name, or the value would be lost
    // after a restart.
    EXPECT_EQ(makeIniSettingsStore(dir())->value("../../escape", "S", "K"), "v");
}

TEST_F(IniSettingsStoreTest, TwoStoresOnOneFileKeepEachOthersKeys) {
    auto first = makeIniSettingsStore(dir());
    auto second = makeIniSettingsStore(dir());
    EXPECT_EQ(first->value("App", "S", "A", "none"), "none");  // both have read the (absent) file
    EXPECT_EQ(second->value("App", "S", "B", "none"), "none");
    first->setValue("App", "S", "A", "1");
    first->sync();
    // The second store read the file before A was in it. Its sync must merge its own change into
    // the current file, because writing out its old picture would drop A.
    second->setValue("App", "S", "B", "2");
    second->sync();
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->value("App", "S", "A"), "1");
    EXPECT_EQ(reopened->value("App", "S", "B"), "2");
    // The first store sees B without being reopened, so it notices that the file has changed since
    // its own sync.
    EXPECT_EQ(first->value("App", "S", "B"), "2");
}

TEST_F(IniSettingsStoreTest, RemoveKeyAndSection) {
    auto store = makeIniSettingsStore(dir());
    store->setValue("App", "One", "A", "1");
    store->setValue("App", "One", "B", "2");
    store->setValue("App", "Two", "C", "3");
    // Removal ignores case just as lookup does: "a" removes A and leaves B alone.
    store->remove("app", "one", "a");
    store->removeSection("APP", "TWO");
    store->sync();
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->keys("App", "One"), QStringList{"B"});
    EXPECT_FALSE(reopened->contains("App", "Two", "C"));
    EXPECT_TRUE(reopened->keys("App", "Two").isEmpty());
}

TEST_F(IniSettingsStoreTest, ReadsHandEditedFile) {
    QDir().mkpath(dir());
    QFile f(dir() + "/manual.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Things a person may leave in a file: a comment, CRLF line ends, an indented key, spaces
    // around the equals sign, a key with no value, a line without an equals sign, and the same
    // section twice.
    f.write(
        "; comment\r\n[Options]\r\n  Port = 4711  \r\nName=\r\nbroken line\r\n[Options]\r\nport=4712\r\n");
    f.close();
    auto store = makeIniSettingsStore(dir());
    // The repeated section is merged and the later line wins, so 4712 replaces 4711. The key keeps
    // its first spelling and place, which is why the list below starts with "Port".
    EXPECT_EQ(store->value("Manual", "options", "PORT"), "4712");
    EXPECT_EQ(store->value("Manual", "options", "name", "dflt"), "");
    EXPECT_EQ(store->keys("manual", "options"), (QStringList{"Port", "Name"}));
}

// The store may work from defaults but must never replace a file it could not read in full.
TEST_F(IniSettingsStoreTest, AFileThatCouldNotBeReadIsKeptByteForByte) {
    // prepare puts something unreadable at the path, and reason is the text expected in the
    // report. Rows marked readableByRoot rely on permission bits, which do not stop root.
    struct Case {
        const char* name;
        std::function<void(const QString& path)> prepare;
        const char* reason;
        bool readableByRoot;
    };
    const Case cases[] = {
        {"huge",
         [](const QString& path) {
             // A valid entry followed by 17 MiB of semicolons. The limit is 16 MiB, so the file is
             // refused by size and its Port=1 must not be used, not even in part.
             QByteArray big = "[Options]\nPort=1\n";
             big += QByteArray(17 * 1024 * 1024, ';');
             writeBytes(path, big);
         },
         "larger than 16 MiB", false},
        {"folder in its place", [](const QString& path) { QDir().mkpath(path); }, "Is a directory", false},
        {"write-only",
         [](const QString& path) {
             writeBytes(path, "[Options]\nPort=1\n");
             ::chmod(QFile::encodeName(path).constData(), 0200);
         },
         "Permission denied", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readableByRoot && ::geteuid() == 0)
            continue;  // root reads any file
        QTemporaryDir d;
        const QString path = d.path() + "/Spectrograph.ini";
        c.prepare(path);
        const QByteArray before = readBytes(path);
        QStringList reports;
        {
            // The inner block ends the store before the file is checked, so a write attempted by
            // its destructor would be noticed too.
            auto store = makeIniSettingsStore(d.path(), {[&](const QString& t) { reports << t; }, {}});
            EXPECT_EQ(store->value("Spectrograph", "Options", "Port", "4711"), "4711");
            store->setValue("Spectrograph", "Options", "Port", "5000");
            store->setValue("Spectrograph", "Options", "Name", "x");
            EXPECT_EQ(store->value("Spectrograph", "Options", "Port"), "5000");  // kept in memory
            store->sync();
        }
        EXPECT_EQ(readBytes(path), before);
        // Exactly one report, although two values were set and both sync() and the destructor had
        // changes waiting.
        EXPECT_EQ(reports, QStringList{"Settings file " + path + " could not be read: " + c.reason +
                                       "; changes will not be saved"});
        // Only the original entry remains: no temporary file and no renamed copy is left behind.
        EXPECT_EQ(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }
}

TEST_F(IniSettingsStoreTest, BytesOfLinesNotChangedAreKept) {
    QDir().mkpath(dir());
    const QString path = dir() + "/Dorvane.ini";
    const QByteArray cityLine = "City=Z\xfcrich \x96 Nord";  // Windows-1252 u-umlaut and en dash
    writeBytes(path, "[Observer]\r\n" + cityLine + "\r\nLat=51.5\r\n");
    const QByteArray original = readBytes(path);
    {
        // A start and a stop that only read, or write what is already there, leave the file alone.
        auto store = makeIniSettingsStore(dir());
        // The bytes are not valid UTF-8, yet the value reads as proper text, so the store falls
        // back to Windows-1252 for them.
        EXPECT_EQ(store->value("Dorvane", "Observer", "City"), QString::fromUtf8("Zürich – Nord"));
        // Setting the value already stored counts as no change, so closing the store does not
        // rewrite the file.
        store->setValue("Dorvane", "Observer", "Lat", "51.5");
    }
    EXPECT_EQ(readBytes(path), original);
    {
        auto store = makeIniSettingsStore(dir());
        store->setValue("Dorvane", "Observer", "Lat", "52.0");
    }
    const QByteArray after = readBytes(path);
    // The line keeps its original bytes and is not converted to UTF-8, although the file was
    // rewritten for Lat. Only its line end changes, from CRLF to a bare LF.
    EXPECT_TRUE(after.contains(cityLine + "\n")) << after.toStdString();
    EXPECT_TRUE(after.contains("Lat=52.0\n"));
    EXPECT_EQ(makeIniSettingsStore(dir())->value("Dorvane", "Observer", "City"),
              QString::fromUtf8("Zürich – Nord"));
}

TEST_F(IniSettingsStoreTest, AnExistingFolderKeepsItsMode) {
    // 0500 denies creating files in the folder, which the store needs for its temporary file, so
    // the write must fail without the store loosening the mode.
    for (const mode_t mode : {mode_t{0755}, mode_t{0500}}) {
        SCOPED_TRACE(mode);
        QTemporaryDir d;
        const QString folder = d.path() + "/radiosuite";
        QDir().mkpath(folder);
        // Written before the chmod, since afterwards the 0500 folder would refuse it.
        writeBytes(folder + "/App.ini", "[S]\nK=old\n");
        ::chmod(QFile::encodeName(folder).constData(), mode);
        QStringList reports;
        {
            auto store = makeIniSettingsStore(folder, {[&](const QString& t) { reports << t; }, {}});
            store->setValue("App", "S", "K", "new");
        }
        EXPECT_EQ(modeOf(folder), mode);
        // Root may write whatever the mode says, so the expected outcome depends on who runs the
        // test.
        const bool writable = mode == 0755 || ::geteuid() == 0;
        // A rewritten file has a blank line after each section, hence the second line end; the
        // file that could not be replaced keeps its old bytes.
        EXPECT_EQ(readBytes(folder + "/App.ini"), writable ? QByteArray("[S]\nK=new\n\n") : "[S]\nK=old\n");
        if (!writable) {
            EXPECT_EQ(reports, QStringList{"Settings file " + folder +
                                           "/App.ini could not be written: Permission denied"});
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    // A folder the store makes itself is the owner's alone.
    auto store = makeIniSettingsStore(dir());
    store->setValue("App", "S", "K", "v");
    store->sync();
    EXPECT_EQ(modeOf(dir()), 0700u);
}

TEST_F(IniSettingsStoreTest, AFailedWriteKeepsTheFileSaysWhyOnceAndIsTriedAgain) {
    QDir().mkpath(dir());
    const QString path = dir() + "/Ondrel.ini";
    writeBytes(path, "[Settings]\nGain=10\n");
    // Captured by reference in the step hook, so the test can fill the disk and free it again
    // under a live store.
    int diskError = ENOSPC;
    QStringList reports;
    // The hook fails only the Sync step: by then the new content has gone to the temporary file
    // but has not replaced the real one, so the old file must survive whole.
    auto store = makeIniSettingsStore(dir(), {[&](const QString& t) { reports << t; },
                                              [&](Step s) { return s == Step::Sync ? diskError : 0; }});
    store->setValue("Ondrel", "Settings", "Gain", "20");
    store->sync();
    store->setValue("Ondrel", "Settings", "Rate", "2048000");
    store->sync();
    EXPECT_EQ(readBytes(path), "[Settings]\nGain=10\n");
    // Both syncs failed for the same reason, and the second one adds no report.
    EXPECT_EQ(reports,
              QStringList{"Settings file " + path + " could not be written: No space left on device"});
    EXPECT_EQ(store->value("Ondrel", "Settings", "Gain"), "20");

    diskError = 0;  // room again: every change still waiting is written
    // Gain is written although its own sync failed long before: a failed write leaves its changes
    // waiting, and the next sync takes them all.
    store->sync();
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->value("Ondrel", "Settings", "Gain"), "20");
    EXPECT_EQ(reopened->value("Ondrel", "Settings", "Rate"), "2048000");
}

TEST_F(IniSettingsStoreTest, ABurstOfChangesIsOneFileWriteAtTheEndOfTheTurn) {
    int writes = 0;
    // Counts Create steps, one for each file write begun. The comma expression then returns 0 in
    // every case, so the hook only watches and fails nothing. The empty first member means that no
    // reports are collected.
    auto store =
        makeIniSettingsStore(dir(), {{}, [&](Step s) { return (s == Step::Create ? ++writes : 0), 0; }});
    for (int i = 0; i < 1000; ++i)
        store->setValue("Spectrograph", "Burst", QStringLiteral("Key%1").arg(i), QString::number(i));
    // The loop never returned to the event loop, so all 1000 changes are still in memory. The wait
    // below runs the event loop, and they go out together.
    EXPECT_EQ(writes, 0);
    ASSERT_TRUE(support::waitUntil([&] { return writes > 0; }));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(makeIniSettingsStore(dir())->keys("Spectrograph", "Burst").size(), 1000);

    // What is still waiting when the store goes away is written then.
    store->setValue("Spectrograph", "Burst", "Last", "x");
    // No event loop turn comes between the change and this call, so the second write can only come
    // from the destructor.
    store.reset();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(makeIniSettingsStore(dir())->value("Spectrograph", "Burst", "Last"), "x");
}

TEST_F(IniSettingsStoreTest, TwoStoresWithChangesWaitingKeepEachOthersKeys) {
    QDir().mkpath(dir());
    writeBytes(dir() + "/App.ini", "[S]\nOld=1\n");
    auto first = makeIniSettingsStore(dir());
    auto second = makeIniSettingsStore(dir());
    // Unlike the earlier test with two stores, all changes are made before either store syncs, so
    // each holds changes the other knows nothing about.
    first->setValue("App", "S", "A", "1");
    second->setValue("App", "S", "B", "2");
    second->remove("App", "S", "Old");
    first->sync();
    // Must apply its own two changes, adding B and removing Old, to the file that now holds A.
    // Writing its whole picture would lose A, and merging without remembering the removal would
    // bring Old back.
    second->sync();
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->keys("App", "S"), (QStringList{"A", "B"}));
}

}  // namespace
