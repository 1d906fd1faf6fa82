#include "dorvane/planner/output_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace dorvane::planner {

common::Status writeOutputFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return common::Status::failure(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return common::Status::failure(file.errorString());
    // A full disk may only show at the sync.
    if (::fsync(file.handle()) != 0)
        return common::Status::failure(QString::fromLocal8Bit(strerror(errno)));
    file.close();
    if (file.error() != QFileDevice::NoError)
        return common::Status::failure(file.errorString());
    return common::Status::success();
}

}  // namespace dorvane::planner
