/*
 * Exercises folder listing and pattern copying on real trees built in a temporary folder. Each
 * test writes its files first, calls the routine, then checks the counts and the resulting list or
 * file contents. Order among entries of one folder is not fixed, so such groups are compared as
 * sets. Link loops, missing folders and mixed separators are covered as well.
 */
#include "common/list_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace common {
namespace {

// Creates missing parent folders first, since opening a file for writing does not. A failed ASSERT
// leaves this helper but not the calling test, which goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& content = "x") {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Root has no trailing separator, so the shortened paths keep their leading "/".
QStringList relative(const QStringList& paths, const QString& root) {
    QStringList out;
    for (const QString& p : paths) {
        out.append(p.startsWith(root) ? p.mid(root.size()) : p);
    }
    return out;
}

// Each test gets its own folder, deleted with its contents when the fixture is destroyed.
class ListFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString root() const { return m_dir.path(); }
    QTemporaryDir m_dir;
};

TEST_F(ListFilesTest, BreadthFirstWithCounts) {
    writeFile(root() + "/a.txt");
    writeFile(root() + "/b.ant");
    writeFile(root() + "/A/a1.txt");
    writeFile(root() + "/A/AA/deep.txt");
    writeFile(root() + "/B/b1.txt");
    writeFile(root() + "/B/BB/deeper.txt");
    writeFile(root() + "/.hidden.txt");
    writeFile(root() + "/.hiddendir/inside.txt");

    // Old content and counts of -1 reveal an output that the call fails to set.
    QStringList list{QStringLiteral("stale")};
    std::int32_t folders = -1;
    std::int32_t files = -1;
    int busyCalls = 0;
    ListAllFiles(root(), list, folders, files, [&busyCalls](bool) { ++busyCalls; });
    EXPECT_EQ(busyCalls, 2);
    // Counts A, AA, B and BB, but neither the root nor the hidden folder. The six files likewise
    // leave out .hidden.txt and the file inside .hiddendir.
    EXPECT_EQ(folders, 4);
    EXPECT_EQ(files, 6);
    const QStringList rel = relative(list, root());
    ASSERT_EQ(rel.size(), 6);
    // Files of a level come before any file of the next; entries of one folder in any order.
    EXPECT_EQ(QSet<QString>(rel.begin(), rel.begin() + 2), (QSet<QString>{"/a.txt", "/b.ant"}));
    EXPECT_EQ(QSet<QString>(rel.begin() + 2, rel.begin() + 4), (QSet<QString>{"/A/a1.txt", "/B/b1.txt"}));
    EXPECT_EQ(QSet<QString>(rel.begin() + 4, rel.end()),
              (QSet<QString>{"/A/AA/deep.txt", "/B/BB/deeper.txt"}));
    // A subfolder's own subfolder follows both first-level folders, in the order they were met.
    EXPECT_EQ(rel.indexOf("/A/a1.txt") < rel.indexOf("/B/b1.txt"),
              rel.indexOf("/A/AA/deep.txt") < rel.indexOf("/B/BB/deeper.txt"));
}

TEST_F(ListFilesTest, TrailingSeparatorAndBackslashes) {
    writeFile(root() + "/S/c.ant");
    // However the folder is written, the listed paths must have forward slashes and a single
    // separator after the root.
    for (const QString& folder : {root() + "/", root() + "//", QString(root()).replace('/', '\\') + "\\"}) {
        QStringList list;
        std::int32_t folders = 0;
        std::int32_t files = 0;
        ListAllFiles(folder, list, folders, files);
        EXPECT_EQ(list, QStringList{root() + "/S/c.ant"}) << folder.toStdString();
    }
}

TEST_F(ListFilesTest, EmptyMissingAndIndexOneForm) {
    QStringList list{QStringLiteral("keep0"), QStringLiteral("keep1")};
    std::int32_t folders = -1;
    std::int32_t files = -1;
    ListAllFilesFromIndexOne(root() + "/missing", list, folders, files);
    EXPECT_EQ(folders, 0);
    EXPECT_EQ(files, 0);
    EXPECT_EQ(list, (QStringList{"keep0", "keep1"}));  // left as passed when nothing is found

    // Unlike the form above, this one clears the list when it finds nothing.
    ListAllFiles(root(), list, folders, files);
    EXPECT_TRUE(list.isEmpty());

    writeFile(root() + "/one.txt");
    writeFile(root() + "/two.txt");
    // Five entries go in and three come out: index 0 is kept, the found files follow from index 1,
    // and the surplus old entries are dropped.
    list = QStringList{QStringLiteral("keep0"), "x", "y", "z", "w"};
    ListAllFilesFromIndexOne(root(), list, folders, files);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QStringLiteral("keep0"));
    EXPECT_EQ(QSet<QString>(list.begin() + 1, list.end()),
              (QSet<QString>{root() + "/one.txt", root() + "/two.txt"}));
}

TEST_F(ListFilesTest, SymbolicLinkLoopEnds) {
    writeFile(root() + "/top/file.txt");
    // Both links lead back to their own parent folder. With two of them, a walk that followed
    // links blindly would double its paths at every level; the file must be listed once.
    ASSERT_TRUE(QFile::link(root() + "/top", root() + "/top/loop"));
    ASSERT_TRUE(QFile::link(root() + "/top", root() + "/top/loop2"));
    QStringList list;
    std::int32_t folders = 0;
    std::int32_t files = 0;
    ListAllFiles(root(), list, folders, files);
    EXPECT_EQ(list, QStringList{root() + "/top/file.txt"});
}

TEST_F(ListFilesTest, CopyMatchingFiles) {
    const QString src = root() + "/src";
    const QString dst = root() + "/dst/";
    writeFile(src + "/Rainbow.TXT", "new");
    writeFile(src + "/sub/rainbow2.txt", "sub");
    writeFile(src + "/other.dat", "other");
    writeFile(dst + "Rainbow.TXT", "old");
    // The marker text tells a file that cannot be opened from an empty one.
    const auto read = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };

    EXPECT_EQ(CopyMatchingFiles(src, dst, "rainbow"), 0);  // no trailing separator: nothing
    EXPECT_FALSE(QFile::exists(dst + "rainbow2.txt"));

    // Case is ignored, so both rainbow files match, but the result counts copies made: Rainbow.TXT
    // is already in dst and is left alone without the overwrite argument.
    EXPECT_EQ(CopyMatchingFiles(src + "/", dst, "RAINBOW"), 1);
    EXPECT_EQ(read(dst + "rainbow2.txt"), "sub");  // from a subfolder straight into dst
    EXPECT_EQ(read(dst + "Rainbow.TXT"), "old");   // not overwritten
    EXPECT_FALSE(QFile::exists(dst + "other.dat"));

    // With overwriting on, both matches are copied and counted.
    EXPECT_EQ(CopyMatchingFiles(src + "/", dst, "rainbow", true), 2);
    EXPECT_EQ(read(dst + "Rainbow.TXT"), "new");

    // All three files match, but the two rainbow files are already there, so other.dat is the one
    // copy.
    EXPECT_EQ(CopyMatchingFiles(src + "/", dst, ""), 1);  // empty pattern matches all
    EXPECT_EQ(read(dst + "other.dat"), "other");
    EXPECT_EQ(CopyMatchingFiles(root() + "/nothing/", dst, ""), 0);
}

}  // namespace
}  // namespace common
