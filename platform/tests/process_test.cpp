/*
 * Checks the search for running programs and the detached start of new ones. The finder is pointed
 * at a made-up process folder built by FakeProc, where each name has a known answer, and once at
 * the real one. The launcher runs touch in a temporary folder, so the files that appear show which
 * arguments arrived.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/wait_until.h"

namespace {

// A /proc look-alike: one folder per process with comm, cmdline and an exe link.
struct FakeProc {
    QTemporaryDir dir;
    // A null cmdline or an empty exeTarget leaves that entry out, as for a process whose details
    // cannot be read. The link's target need not exist.
    void add(const QString& pid, const QByteArray& comm, const QString& exeTarget,
             const QByteArray& cmdline = {}) {
        QDir(dir.path()).mkpath(pid);
        const QString base = dir.path() + "/" + pid;
        QFile c(base + "/comm");
        if (c.open(QIODevice::WriteOnly))
            c.write(comm + "\n");
        if (!cmdline.isNull()) {
            QFile l(base + "/cmdline");
            if (l.open(QIODevice::WriteOnly))
                l.write(cmdline);
        }
        if (!exeTarget.isEmpty())
            QFile::link(exeTarget, base + "/exe");
    }
};

TEST(ProcessFinder, MatchesExecutableNameWithoutRegardToCaseOrFolder) {
    FakeProc proc;
    proc.add("101", "Ravelin", "/opt/ravelin/bin/Ravelin");
    proc.add("102", "python3", "/usr/bin/python3.11", QByteArray("/usr/local/bin/bridge-tool\0--x\0", 30));
    // The length is explicit because a plain C string would end at the zero byte after the 26
    // characters of the path.
    proc.add("103", "averyveryverylo", "");  // the kernel keeps 15 characters
    proc.add("104", "rtl_tcp", "/usr/bin/rtl_tcp");
    proc.add("105", "rtl_tcp", "/usr/bin/rtl_tcp");
    proc.add("self", "Ravelin", "/opt/ravelin/bin/Ravelin");  // not a process id
    proc.add("abc", "Ravelin", "/opt/ravelin/bin/Ravelin");

    auto finder = platform::makeProcessFinder(proc.dir.path());
    struct Case {
        const char* name;
        QList<std::int64_t> pids;
    };
    // Folder, case and .exe are ignored, but the rest must match whole: "rtl" does not find
    // rtl_tcp. Process 102 is found by its exe link and by the program in its command line. The
    // long name finds 103 through its first 15 characters.
    const Case cases[] = {
        {"Ravelin", {101}},
        {"RAVELIN.EXE", {101}},
        {"C:\\Program Files\\Ravelin\\ravelin.exe", {101}},
        {"/opt/other/ravelin", {101}},
        {"python3.11", {102}},
        {"bridge-tool", {102}},
        {"averyveryverylongname", {103}},
        {"rtl_tcp", {104, 105}},
        {"rtl", {}},
        {"Ravelin2", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(finder->processIds(QString::fromLatin1(c.name)), c.pids);
        EXPECT_EQ(finder->isRunning(QString::fromLatin1(c.name)), !c.pids.isEmpty());
    }
}

TEST(ProcessFinder, FindsThisTestProgramInRealProc) {
    auto finder = platform::makeProcessFinder();
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(finder->processIds(self.toUpper()).contains(QCoreApplication::applicationPid()));
}

TEST(ProcessLauncher, PassesArgumentsLiterallyWithoutAShell) {
    QTemporaryDir dir;
    auto launcher = platform::makeProcessLauncher();
    // A shell would split, expand or unquote each of these names; passed literally, they give
    // exactly six files.
    const QStringList names{"a;b", "$(echo c)", "d e", "`f`", "g|h", "'i'"};
    auto pid = launcher->startDetached("touch", names, dir.path());
    ASSERT_TRUE(pid.ok()) << pid.errorText().toStdString();
    EXPECT_GT(*pid, 0);
    // startDetached does not wait for touch to end, so the folder is polled.
    ASSERT_TRUE(
        support::waitUntil([&] { return QDir(dir.path()).entryList(QDir::Files).size() == names.size(); }));
    QStringList made = QDir(dir.path()).entryList(QDir::Files);
    QStringList expected = names;
    // The folder listing has its own order, so both lists are sorted the same way.
    made.sort();
    expected.sort();
    EXPECT_EQ(made, expected);
}

TEST(ProcessLauncher, MissingProgramFails) {
    auto launcher = platform::makeProcessLauncher();
    EXPECT_FALSE(launcher->startDetached("/nonexistent/program", {}).ok());
    EXPECT_FALSE(launcher->startDetached("", {}).ok());
    EXPECT_FALSE(launcher->openUrl(""));
}

}  // namespace
