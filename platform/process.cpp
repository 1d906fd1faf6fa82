// Program start with argument lists (no shell) and process search under /proc.

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "platform/process.h"

namespace platform {
namespace {

// Starts detached programs, opens files or addresses through the desktop, and looks up process ids
// by executable name. The launcher keeps no state between calls. The finder scans the numeric
// folders below its root afresh on each call and compares up to three names per process with the
// wanted one, so an answer describes the moment of the scan. Callers get both through the factory
// functions at the end.
class QtProcessLauncher : public ProcessLauncher {
public:
    common::Result<std::int64_t> startDetached(const QString& program, const QStringList& arguments,
                                               const QString& workingDirectory) override {
        if (program.isEmpty())
            return common::Result<std::int64_t>::failure(QStringLiteral("No program given"));
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        if (!workingDirectory.isEmpty())
            process.setWorkingDirectory(workingDirectory);
        // Filled in by the call below. The child is detached, so it lives on when the local
        // QProcess object is destroyed.
        qint64 pid = 0;
        if (!process.startDetached(&pid))
            return common::Result<std::int64_t>::failure(QStringLiteral("Cannot start %1").arg(program));
        return static_cast<std::int64_t>(pid);
    }

    bool openUrl(const QString& urlOrPath) override {
        if (urlOrPath.isEmpty())
            return false;
        QUrl url;
        // Local paths are tried first, so a relative name that exists in the current folder opens
        // as a file. Other text is read as user input, where a bare host name gains a scheme.
        if (QDir::isAbsolutePath(urlOrPath) || QFileInfo::exists(urlOrPath))
            url = QUrl::fromLocalFile(QFileInfo(urlOrPath).absoluteFilePath());
        else
            url = QUrl::fromUserInput(urlOrPath);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
};

// The Linux kernel keeps 15 characters of a command name.
constexpr qsizetype kCommLength = 15;

// Accepts both separators: C:\Tools\app.exe gives app.exe. A path ending in a separator gives an
// empty name.
QString baseName(const QString& path) {
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return slash >= 0 ? path.mid(slash + 1) : path;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

class ProcProcessFinder : public ProcessFinder {
public:
    explicit ProcProcessFinder(QString root) : m_root(std::move(root)) {}

    bool isRunning(const QString& executableName) const override {
        return !processIds(executableName).isEmpty();
    }

    // "Player.exe" searches for "Player.exe" and "Player". An empty name ends the search early
    // with an empty list.
    QList<std::int64_t> processIds(const QString& executableName) const override {
        QList<std::int64_t> out;
        QStringList wanted{baseName(executableName.trimmed())};
        if (wanted.front().isEmpty())
            return out;
        // A Windows-style name also finds the Linux program without the suffix.
        if (wanted.front().endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            wanted << wanted.front().chopped(4);

        const QDir root(m_root);
        for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numeric = false;
            const qint64 pid = entry.toLongLong(&numeric);
            // Skips folders such as /proc/sys that do not stand for a process.
            if (!numeric || pid <= 0)
                continue;
            const QString dir = root.filePath(entry);
            if (matches(dir, wanted))
                out << pid;
        }
        // Folder names are listed as text, where "10" comes before "9"; sorting the numbers puts
        // the ids in ascending order.
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    // Three sources are tried because each can be missing or differ: the exe link may be
    // unreadable for another user's process, and argv0 is empty for kernel threads.
    static bool matches(const QString& dir, const QStringList& wanted) {
        const QString exe = baseName(QFile::symLinkTarget(dir + QLatin1String("/exe")));
        const QString comm = readSmall(dir + QLatin1String("/comm")).trimmed();
        const QByteArray cmdline = readSmallBytes(dir + QLatin1String("/cmdline"));
        const QString argv0 = baseName(QFile::decodeName(cmdline.left(cmdline.indexOf('\0'))));
        for (const QString& name : wanted) {
            if (!exe.isEmpty() && sameName(exe, name))
                return true;
            if (!argv0.isEmpty() && sameName(argv0, name))
                return true;
            // The wanted name is cut to the kernel's length first: "verylongprogramname" is
            // compared as "verylongprogram".
            if (!comm.isEmpty() && sameName(comm, name.left(kCommLength)))
                return true;
        }
        return false;
    }
    // Reads up to a fixed amount because files under /proc report size 0. A process that ended
    // after the listing yields empty bytes, which match nothing.
    static QByteArray readSmallBytes(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.read(4096);
    }
    static QString readSmall(const QString& path) { return QString::fromLocal8Bit(readSmallBytes(path)); }

    QString m_root;
};

}  // namespace

std::unique_ptr<ProcessLauncher> makeProcessLauncher() {
    return std::make_unique<QtProcessLauncher>();
}

std::unique_ptr<ProcessFinder> makeProcessFinder(const QString& procRoot) {
    return std::make_unique<ProcProcessFinder>(procRoot.isEmpty() ? QStringLiteral("/proc") : procRoot);
}

}  // namespace platform
