/*
 * Fixes the exact results of small text and path helpers, including the odd ones that callers may
 * depend on. Word, marker and path cases are tables of literal inputs and outputs. The file tests
 * work on real entries in a temporary folder, and the folder lookup is compared with Qt's home
 * path.
 */
#include "common/file_routines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace common {
namespace {

TEST(FileRoutines, GetWord) {
    struct Case {
        const char* text;
        int n;
        const char* delimiter;
        const char* word;
    };
    // A leading blank counts as a delimiter when deciding whether the text has one: " NONE" has no
    // word 2, while "NONE" answers word 3 with itself. Repeated delimiters collapse for other
    // characters too, so word 3 of "a,b,,c" is "c".
    const Case cases[] = {
        {"  Io  12:00 13:30", 2, " ", "12:00"},  // leading and repeated blanks collapse
        {"  Io  12:00 13:30", 1, " ", "Io"},
        {"  Io  12:00 13:30", 3, " ", "13:30"},
        {"  Io  12:00 13:30", 4, " ", ""},
        {"NONE", 3, " ", "NONE"},  // no delimiter: the trimmed text whatever n is
        {" NONE", 2, " ", ""},
        {" NONE", 1, " ", "NONE"},
        {"5", 1, " ", ""},  // too short to hold word 1
        {"55", 1, " ", "55"},
        {"a b ", 3, " ", ""},  // the word after a trailing delimiter is empty
        {"a b ", 2, " ", "b"},
        {"a,b,,c", 3, ",", "c"},
        {"a b c", 0, " ", ""},
        {"a b c", -1, " ", ""},
        {"a b c", 2, "", "b"},  // empty delimiter reads as a blank
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetWord(QString::fromLatin1(c.text), c.n, QString::fromLatin1(c.delimiter)),
                  QLatin1String(c.word))
            << '"' << c.text << "\" word " << c.n;
    }
}

TEST(FileRoutines, CountOf) {
    // Matches may overlap: "aa" is found in "aaa" at positions 0 and 1. Case matters, so "Aa"
    // holds one "a".
    EXPECT_EQ(CountOf(QStringLiteral("a b "), QStringLiteral(" ")), 2);
    EXPECT_EQ(CountOf(QStringLiteral("aaa"), QStringLiteral("aa")), 2);
    EXPECT_EQ(CountOf(QStringLiteral("ab"), QStringLiteral("abc")), 0);
    EXPECT_EQ(CountOf(QStringLiteral("Aa"), QStringLiteral("a")), 1);
}

TEST(FileRoutines, CutBetweenAndTextBetween) {
    struct Case {
        const char* text;
        const char* a;
        const char* b;
        const char* part;
        const char* textAfter;
    };
    // A cut removes both markers along with the text between them. With nothing between the
    // markers the text stays whole, as in "x[[]]z". One call handles one pair: "|a|b|" gives "a"
    // and leaves "b|".
    const Case cases[] = {
        {"x[[y]]z", "[[", "]]", "y", "xz"}, {"x[[]]z", "[[", "]]", "", "x[[]]z"},
        {"a|b", "|", "|", "", "a|b"},  // no closing marker after the opening one
        {"|a|b|", "|", "|", "a", "b|"},     {"no markers", "<", ">", "", "no markers"},
        {"x>y<z>w", "<", ">", "z", "x>yw"},  // the end marker is searched after the start marker
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        // Starts with old content to show that part is emptied even when no marker pair is found.
        QString part = QStringLiteral("stale");
        CutBetween(text, QString::fromLatin1(c.a), QString::fromLatin1(c.b), part);
        EXPECT_EQ(part, QLatin1String(c.part)) << c.text;
        EXPECT_EQ(text, QLatin1String(c.textAfter)) << c.text;
        EXPECT_EQ(
            TextBetween(QString::fromLatin1(c.text), QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
            QLatin1String(c.part))
            << c.text;
    }
}

TEST(FileRoutines, PathParts) {
    struct Case {
        const char* path;
        const char* fileName;   // StripFileName
        const char* extension;  // FileExtension
        const char* stem;       // StripExtension
        const char* name;       // StripPath
    };
    // The extension runs from the last dot of the whole path, folders included, so
    // "C:\my.data\file" gives "data\file". The stem ends at the first dot, so "obs.2024.sps" is
    // cut to "obs"; a dot at the very start does not cut. A path without a dot comes back whole
    // from both. Slash and backslash both separate folders, and the later one decides where the
    // file name starts.
    const Case cases[] = {
        {"C:\\my.data\\file.sps", "C:\\my.data\\", "sps", "C:\\my", "file.sps"},
        {"C:\\my.data\\file", "C:\\my.data\\", "data\\file", "C:\\my", "file"},
        {"/home/u/obs.2024.sps", "/home/u/", "sps", "/home/u/obs", "obs.2024.sps"},
        {"file.sps", "", "sps", "file", "file.sps"},
        {"C:\\folder\\", "C:\\folder\\", "C:\\folder\\", "C:\\folder\\", ""},
        {"", "", "", "", ""},
        {".", "", "", ".", "."},
        {"a.", "", "", "a", "a."},
        {"mixed/dir\\x.txt", "mixed/dir\\", "txt", "mixed/dir\\x", "x.txt"},
    };
    for (const Case& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(StripFileName(path), QLatin1String(c.fileName)) << c.path;
        EXPECT_EQ(FileExtension(path), QLatin1String(c.extension)) << c.path;
        EXPECT_EQ(StripExtension(path), QLatin1String(c.stem)) << c.path;
        EXPECT_EQ(StripPath(path), QLatin1String(c.name)) << c.path;
    }
}

TEST(FileRoutines, FileExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("present.txt"));
    {
        // The block closes the file, leaving an empty one behind; existence does not depend on
        // size.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString locked = dir.filePath(QStringLiteral("locked.txt"));
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ::chmod(QFile::encodeName(locked).constData(), 0);

    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(dir.path()));  // a folder counts as existing
    EXPECT_TRUE(FileExists(locked));      // so does a file that cannot be read
    // Windows-style separators must find the same file.
    EXPECT_TRUE(FileExists(QString(file).replace(u'/', u'\\')));
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("missing/inner.txt"))));
    // A path that continues below a regular file cannot exist, even though its first part does.
    EXPECT_FALSE(FileExists(file + QStringLiteral("/below-a-file")));
    EXPECT_FALSE(FileExists(QString()));
    // Longer than a Linux path may be, so the system call fails with an error other than "not
    // found"; the answer must still be false.
    EXPECT_FALSE(FileExists(QString(5000, u'x')));
}

TEST(FileRoutines, SpecialFolderPath) {
    const QString documents = SpecialFolderPath(static_cast<std::int32_t>(SpecialFolder::Documents));
    EXPECT_FALSE(documents.isEmpty());
    EXPECT_FALSE(documents.endsWith(u'/'));
    EXPECT_TRUE(documents.startsWith(QDir::homePath())) << documents.toStdString();
    EXPECT_EQ(SpecialFolderPath(static_cast<std::int32_t>(SpecialFolder::Profile)), QDir::homePath());
    // An id without a folder gives an empty string.
    EXPECT_EQ(SpecialFolderPath(0x7777), QString());
}

}  // namespace
}  // namespace common
