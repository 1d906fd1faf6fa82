#include "platform/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <cerrno>

#include <gtest/gtest.h>

namespace platform {
namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(AtomicFile, ReplacesTheFileKeepingItsModeAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    ASSERT_TRUE(writeFileAtomically(path, "first\r\n").ok());
    ::chmod(QFile::encodeName(path).constData(), 0640);
    ASSERT_TRUE(writeFileAtomically(path, "second\r\n").ok());
    EXPECT_EQ(contents(path), QByteArray("second\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("log.txt")});
}

TEST(AtomicFile, AFailureKeepsTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const common::Status missing = writeFileAtomically(dir.filePath(QStringLiteral("no/such.txt")), "x");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
    EXPECT_FALSE(missing.errorText().isEmpty());

    // A folder in the target's place cannot be replaced by a file.
    const QString folder = dir.filePath(QStringLiteral("taken"));
    QDir().mkdir(folder);
    EXPECT_FALSE(writeFileAtomically(folder, "x").ok());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

}  // namespace
}  // namespace platform
