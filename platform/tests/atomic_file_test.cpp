/*
 * Drives AtomicFile and the one-call helper writeFileAtomically on real files in temporary
 * folders, then checks what is left on disk. A test goes through open, write or appendCopyOf, and
 * then commit or cancel; the target must keep its former bytes unless commit succeeds. Failures
 * come from a hook that gets the current step and returns an errno value, or 0 to let the step go
 * on, and in one test from a real file size limit. Several tests also list the folder, hidden
 * files included, so that a leftover temporary file is noticed.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "platform/files/atomic_file.h"
#include "platform/tests/file_bytes.h"
#include "tests/support/file_size_limit.h"

namespace {

using platform::AtomicFile;
using Step = AtomicFile::Step;

using platform::testing::modeOf;
using platform::testing::readBytes;
using platform::testing::writeBytes;

TEST(AtomicFileTest, AFailingStepKeepsTheOldBytesAndGivesTheSystemsReason) {
    struct Case {
        Step step;
        int failOnCall;  // the n-th time the step runs (writes run once per chunk)
        int error;
        // Compared word for word with errorString(), so the test needs the C library's English
        // messages.
        const char* reason;
    };
    const Case cases[] = {
        {Step::Create, 1, EACCES, "Permission denied"},
        {Step::Write, 1, ENOSPC, "No space left on device"},
        {Step::Write, 3, ENOSPC, "No space left on device"},
        {Step::Write, 2, EIO, "Input/output error"},
        {Step::Sync, 1, ENOSPC, "No space left on device"},
        {Step::Close, 1, EDQUOT, "Disk quota exceeded"},
        {Step::Rename, 1, EROFS, "Read-only file system"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        SCOPED_TRACE(c.failOnCall);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        writeBytes(path, "old bytes\r\n");
        int calls = 0;
        // The && stops early, so calls counts only the step under test. For {Write, 3} the first
        // two chunks get 0 and the third gets ENOSPC.
        AtomicFile file(path, [&](Step s) { return s == c.step && ++calls == c.failOnCall ? c.error : 0; });
        bool ok = file.open();
        // Four chunks are enough to reach the case that fails on the third write. The first
        // failure clears ok, which ends the loop and skips commit; a failed open skips both.
        for (int chunk = 0; ok && chunk < 4; ++chunk)
            ok = file.write(QByteArray(1000, 'x')) == 1000;
        ok = ok && file.commit();
        EXPECT_FALSE(ok);
        EXPECT_EQ(file.errorString(), QString::fromLatin1(c.reason));
        EXPECT_EQ(file.errorNumber(), c.error);
        // A later commit does not revive the cancelled write.
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(readBytes(path), "old bytes\r\n");
        // The AtomicFile is still alive here, so the temporary file must have been removed by the
        // failure itself and not by the destructor.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
    }
}

TEST(AtomicFileTest, TheOneHelperReportsTheReasonAndKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("modes.txt");
    writeBytes(path, "kept");
    // The mode comes before the hook in the parameter list, so nullopt is passed for "no mode
    // given" to reach the hook.
    const auto status = platform::writeFileAtomically(path, "new", std::nullopt,
                                                      [](Step s) { return s == Step::Sync ? ENOSPC : 0; });
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.errorText(), "No space left on device");
    EXPECT_EQ(status.error().code, ENOSPC);
    EXPECT_EQ(readBytes(path), "kept");
}

TEST(AtomicFileTest, ACommittedFileReplacesTheOldOneAndKeepsItsMode) {
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    writeBytes(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    // No mode is passed, so the new file has to take over 0640 from the one it replaces. A
    // temporary file's own permissions, often 0600, would show in the check below.
    ASSERT_TRUE(platform::writeFileAtomically(path, "new content").ok());
    EXPECT_EQ(readBytes(path), "new content");
    EXPECT_EQ(modeOf(path), 0640u);

    const QString fresh = dir.filePath("fresh.ini");
    // There is no old file to take a mode from, so the mode passed in decides.
    ASSERT_TRUE(platform::writeFileAtomically(fresh, "a", mode_t{0600}).ok());
    EXPECT_EQ(modeOf(fresh), 0600u);
    // Just list.txt and fresh.ini: neither write left a temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(AtomicFileTest, AWriteThroughALinkReplacesTheFileItNames) {
    QTemporaryDir dir;
    const QString real = dir.filePath("real.txt");
    const QString link = dir.filePath("link.txt");
    writeBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(platform::writeFileAtomically(link, "new").ok());
    // Renaming onto the link's own path would turn the link into a plain file and leave real.txt
    // old. Both checks together show that the link was followed first.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), "new");
}

// A real failing write, no fakes: the file size limit makes write() fail with EFBIG.
TEST(AtomicFileTest, ARealWriteFailureKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("big.sps");
    writeBytes(path, "small old file");
    // The lambda ends the life of the limit object before the checks, so only this write runs
    // under it: 64 KiB against 4096 bytes.
    const auto status = [&] {
        support::FileSizeLimit limit(4096);
        return platform::writeFileAtomically(path, QByteArray(64 * 1024, 'x'));
    }();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.errorText(), "File too large");
    EXPECT_EQ(readBytes(path), "small old file");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.sps"});
}

}  // namespace

namespace {

// Bytes of another file appended land after what was written, in order; a failure
// while copying keeps the old file.
TEST(AtomicFileTest, ACopyOfAnotherFileAppendsItsBytes) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    QByteArray sourceBytes;
    // The values repeat only every 251 bytes, so a copy that starts at a slightly wrong offset
    // does not compare equal.
    for (int i = 0; i < 300000; ++i)
        sourceBytes.append(static_cast<char>(i * 7 % 251));
    writeBytes(source, sourceBytes);
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));

    const QString path = dir.filePath(QStringLiteral("out.sps"));
    writeBytes(path, "old");
    {
        AtomicFile out(path);
        ASSERT_TRUE(out.open());
        ASSERT_EQ(out.write("head"), 4);
        ASSERT_EQ(out.appendCopyOf(in.handle(), 1000, 250000), 250000);
        ASSERT_EQ(out.write("tail"), 4);
        // 4 bytes of "head", 250000 copied and 4 of "tail" make 250008; size() counts copied bytes
        // as well as written ones, before the commit.
        EXPECT_EQ(out.size(), 250008);
        ASSERT_TRUE(out.commit());
    }
    EXPECT_EQ(readBytes(path), QByteArray("head") + sourceBytes.mid(1000, 250000) + QByteArray("tail"));

    // Past the source's end: only what is there is appended.
    {
        AtomicFile out(path);
        ASSERT_TRUE(out.open());
        // The source has 300000 bytes, so from 299990 only 10 of the 100 asked for exist. The
        // short count is the only sign the caller gets here.
        EXPECT_EQ(out.appendCopyOf(in.handle(), 299990, 100), 10);
        out.cancel();
    }
    // A failing copy: nothing replaces the old file, and the reason is the system's.
    {
        // The hook fails the Write step, which shows that appendCopyOf passes through the same
        // step as write().
        AtomicFile out(path, [](Step step) { return step == Step::Write ? ENOSPC : 0; });
        ASSERT_TRUE(out.open());
        EXPECT_EQ(out.appendCopyOf(in.handle(), 0, 1000), 0);
        EXPECT_EQ(out.errorNumber(), ENOSPC);
        EXPECT_FALSE(out.commit());
    }
    // Still the content of the first commit: neither the cancelled file nor the failed copy
    // replaced it.
    EXPECT_EQ(readBytes(path), QByteArray("head") + sourceBytes.mid(1000, 250000) + QByteArray("tail"));
}

// Copies longer than the copy's buffer and than the pieces handed to the disk, after a header of
// odd length and from an odd offset, land whole and in order.
TEST(AtomicFileTest, LongCopiesLandWholeAfterAnOddHeader) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("long.spt"));
    // A pattern whose period (a prime) fits no buffer or piece size, so a misplaced block shows.
    QByteArray period;
    for (int i = 0; i < 65521; ++i)
        period.append(static_cast<char>((i * 7 + i / 251) % 253));
    // 34 MiB is 35651584 bytes, which holds 544 whole periods of 65521 and a rest of 8160. One
    // more repeat covers the rest, and left() cuts the surplus.
    const QByteArray sourceBytes =
        period.repeated(((qsizetype(34) << 20) / period.size()) + 1).left(qsizetype(34) << 20);
    writeBytes(source, sourceBytes);
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));

    struct Case {
        qint64 from;
        qint64 length;
    };
    // Each range lies inside the 34 MiB source, so the full length must be copied; the last case
    // takes the source from end to end.
    const Case cases[] = {
        {1001, (qint64(3) << 20) + 17},
        {3, (qint64(33) << 20) + 5},
        {0, qint64(34) << 20},
    };
    const QByteArray head(157, 'h');
    const QString path = dir.filePath(QStringLiteral("long.sps"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        {
            AtomicFile out(path);
            ASSERT_TRUE(out.open());
            ASSERT_EQ(out.write(head), head.size());
            ASSERT_EQ(out.appendCopyOf(in.handle(), c.from, c.length), c.length);
            ASSERT_TRUE(out.commit());
        }
        const QByteArray written = readBytes(path);
        ASSERT_EQ(written.size(), head.size() + c.length);
        EXPECT_TRUE(written.startsWith(head));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both arrays, many megabytes,
        // on a mismatch.
        EXPECT_TRUE(written.mid(head.size()) == sourceBytes.mid(c.from, c.length));
    }
}

}  // namespace
