#pragma once
// The folder the data-file benchmarks write their large files to: SUITE_BENCH_DIR, else a folder
// under the system's temporary folder; sub names a folder inside it.

#include <QDir>
#include <QString>

#include <cstdlib>

namespace bench_support {

inline QString dataFileBenchFolder(const QString& sub = QString()) {
    const char* dir = std::getenv("SUITE_BENCH_DIR");
    QString path = dir ? QString::fromLocal8Bit(dir) : QDir::tempPath() + QStringLiteral("/datafiles-bench");
    if (!sub.isEmpty())
        path += u'/' + sub;
    QDir().mkpath(path);
    return path;
}

}  // namespace bench_support
