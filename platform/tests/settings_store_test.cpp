#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/settings_store.h"

namespace {

using platform::makeIniSettingsStore;

class IniSettingsStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString dir() const { return m_dir.path() + QStringLiteral("/radiosuite"); }
};

TEST_F(IniSettingsStoreTest, FindsTitlesSectionsAndKeysWithoutRegardToCase) {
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
        QTemporaryDir d;
        auto store = makeIniSettingsStore(d.path());
        store->setValue(c.storedApp, c.storedSection, c.storedKey, QStringLiteral("4712"));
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
    EXPECT_EQ(store->keys("APP", "net"), QStringList{"LocalServerPort"});
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->keys("app", "net"), QStringList{"LocalServerPort"});
    EXPECT_EQ(reopened->value("app", "net", "LOCALSERVERPORT"), "2");
}

TEST_F(IniSettingsStoreTest, MissingKeyGivesDefaultButEmptyValueStaysEmpty) {
    auto store = makeIniSettingsStore(dir());
    store->setValue("App", "Sec", "Blank", "");
    auto reopened = makeIniSettingsStore(dir());
    for (auto* s : {store.get(), reopened.get()}) {
        EXPECT_EQ(s->value("App", "Sec", "Missing", "dflt"), "dflt");
        EXPECT_EQ(s->value("App", "Other", "Blank", "dflt"), "dflt");
        EXPECT_EQ(s->value("App", "Sec", "Blank", "dflt"), "");
        EXPECT_TRUE(s->contains("App", "Sec", "Blank"));
        EXPECT_FALSE(s->contains("App", "Sec", "Missing"));
    }
}

TEST_F(IniSettingsStoreTest, ValuesSurviveReopenExactly) {
    const QString values[] = {
        "plain",           "57600,n,8,1",         "  leading and trailing  ", "\"quoted\"",   "a=b=c",
        "[not a section]", "; not a comment",     "back\\slash\\n",           "two\r\nlines", "tab\there",
        "Grüße – 25 °C",   "C:\\Data\\Jupiter\\", "ends with backslash \\",   "\"",           " ",
    };
    auto store = makeIniSettingsStore(dir());
    int i = 0;
    for (const auto& v : values)
        store->setValue("App", "Values", QStringLiteral("Key%1").arg(i++), v);
    store->setValue("App", "Odd [section] = ; #", "odd = key ; [x]", "odd");
    store->sync();

    auto reopened = makeIniSettingsStore(dir());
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
    auto store = makeIniSettingsStore(dir());
    store->setValue("Spectrograph", "Net", "Password", "x");
    store->setValue("Spectrograph", "Net", "Password", "y");  // rewrite through a new temporary file
    const QString path = dir() + "/Spectrograph.ini";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniSettingsStoreTest, DefaultFolderIsUnderXdgConfigHome) {
    auto store = makeIniSettingsStore();
    store->setValue("Dorvane", "Observer", "Lat", "51.5");
    const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/radiosuite/Dorvane.ini";
    EXPECT_TRUE(QFile::exists(expected)) << expected.toStdString();
}

TEST_F(IniSettingsStoreTest, TitleCannotLeaveTheFolder) {
    auto store = makeIniSettingsStore(dir());
    store->setValue("../../escape", "S", "K", "v");
    store->setValue("/etc/passwd", "S", "K", "v");
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/escape.ini"));
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(makeIniSettingsStore(dir())->value("../../escape", "S", "K"), "v");
}

TEST_F(IniSettingsStoreTest, TwoStoresOnOneFileKeepEachOthersKeys) {
    auto first = makeIniSettingsStore(dir());
    auto second = makeIniSettingsStore(dir());
    EXPECT_EQ(first->value("App", "S", "A", "none"), "none");  // both have read the (absent) file
    EXPECT_EQ(second->value("App", "S", "B", "none"), "none");
    first->setValue("App", "S", "A", "1");
    second->setValue("App", "S", "B", "2");
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->value("App", "S", "A"), "1");
    EXPECT_EQ(reopened->value("App", "S", "B"), "2");
    EXPECT_EQ(first->value("App", "S", "B"), "2");
}

TEST_F(IniSettingsStoreTest, RemoveKeyAndSection) {
    auto store = makeIniSettingsStore(dir());
    store->setValue("App", "One", "A", "1");
    store->setValue("App", "One", "B", "2");
    store->setValue("App", "Two", "C", "3");
    store->remove("app", "one", "a");
    store->removeSection("APP", "TWO");
    auto reopened = makeIniSettingsStore(dir());
    EXPECT_EQ(reopened->keys("App", "One"), QStringList{"B"});
    EXPECT_FALSE(reopened->contains("App", "Two", "C"));
    EXPECT_TRUE(reopened->keys("App", "Two").isEmpty());
}

TEST_F(IniSettingsStoreTest, ReadsHandEditedFile) {
    QDir().mkpath(dir());
    QFile f(dir() + "/manual.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "; comment\r\n[Options]\r\n  Port = 4711  \r\nName=\r\nbroken line\r\n[Options]\r\nport=4712\r\n");
    f.close();
    auto store = makeIniSettingsStore(dir());
    EXPECT_EQ(store->value("Manual", "options", "PORT"), "4712");
    EXPECT_EQ(store->value("Manual", "options", "name", "dflt"), "");
    EXPECT_EQ(store->keys("manual", "options"), (QStringList{"Port", "Name"}));
}

}  // namespace
