/*
 * Carries one errno value through the steps: the first failure sets it, later work is skipped
 * while it is non-zero, and the end turns it into the returned Status.
 */
#include "platform/atomic_file.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

common::Status failure(int error) {
    return common::Status::failure(QString::fromLocal8Bit(std::strerror(error)), error);
}

// The new file keeps the mode of the one it replaces; a new one gets the usual mode.
mode_t modeFor(const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 a new file gets 0666 & ~022 = 0644.
    return 0666 & ~mask;
}

}  // namespace

common::Status writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    if (target.isEmpty())
        return failure(ENOENT);
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return failure(errno);
    int error = 0;
    // mkstemp creates the file readable by its owner only, so the mode is set explicitly.
    if (::fchmod(fd, modeFor(target)) != 0)
        error = errno;
    qsizetype done = 0;
    while (error == 0 && done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        // An interrupted write leaves done unchanged, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += n;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed even after an error, but an earlier error keeps its place.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temp.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        return failure(error);
    }
    return common::Status::success();
}

}  // namespace platform
