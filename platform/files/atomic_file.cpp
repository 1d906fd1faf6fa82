/*
 * Writes go to a hidden, randomly named file in the target's folder, since a rename can replace a
 * file in one step only within a file system. open() creates that file, writeData() and
 * appendCopyOf() fill it, and commit() syncs, closes and renames it. A step that fails before the
 * rename goes through fail(), which keeps the reason and removes the temporary file; m_fd is then
 * -1, so later writes and commit() fail too. Destroying the object without a commit discards the
 * temporary file.
 */
#include "platform/files/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// "name" gives ".", "/name" gives "/" and "/a/b" gives "/a".
QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

}  // namespace

QString systemErrorText(int errorNumber) {
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(errorNumber, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text);
}

AtomicFile::AtomicFile(QString path, FaultAt faults) : m_path(std::move(path)), m_faults(std::move(faults)) {}

AtomicFile::~AtomicFile() {
    cancel();
}

// The error number comes in as an argument, so the close and unlink in discardTemp() cannot change
// it. Zero becomes EIO, so a failure never leaves errorNumber() at 0.
bool AtomicFile::fail(int errorNumber) {
    m_errno = errorNumber != 0 ? errorNumber : EIO;
    discardTemp();
    setErrorString(systemErrorText(m_errno));
    return false;
}

bool AtomicFile::open(OpenMode mode) {
    // ReadWrite contains the ReadOnly bit, so it is refused as well.
    if (isOpen() || (mode & ReadOnly) || (mode & Append)) {
        setErrorString(QStringLiteral("Invalid open mode"));
        return false;
    }
    m_errno = 0;
    m_written = 0;
    m_handedOver = 0;
    m_onDisk = 0;
    // A link is followed so the file it names is the one replaced.
    const QFileInfo info(m_path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : m_path;
    m_targetPath = QFile::encodeName(target);
    const QByteArray folder = folderOf(m_targetPath);
    const QByteArray name = m_targetPath.mid(m_targetPath.lastIndexOf('/') + 1);

    struct stat old {};
    // Only a regular file passes its mode on to the new one.
    const bool hadFile = ::stat(m_targetPath.constData(), &old) == 0 && S_ISREG(old.st_mode);

    if (const int e = faultAt(Step::Create))
        return fail(e);
    // O_EXCL refuses a name already in use, so a clash draws another random name, up to 100 times.
    // Any other error ends the loop at once.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        m_tempPath = folder + '/' + '.' + name + '.' +
                     QByteArray::number(QRandomGenerator::global()->generate(), 36) +
                     QByteArrayLiteral(".tmp");
        m_fd = ::open(m_tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        const int e = errno;
        // The last name tried may belong to someone else's file, so it is forgotten before fail()
        // would unlink it.
        m_tempPath.clear();
        return fail(e);
    }
    const bool setMode = m_mode.has_value() || hadFile;
    // The umask has already cut down the 0666 given at creation, so the wanted mode is set
    // explicitly, before any content is written.
    if (setMode && ::fchmod(m_fd, m_mode ? *m_mode : (old.st_mode & 07777)) != 0)
        return fail(errno);
    // The base class is opened last, so after a failed open() isOpen() is still false and open()
    // can be called again.
    QIODevice::open(mode | Unbuffered);
    return true;
}

qint64 AtomicFile::writeData(const char* data, qint64 size) {
    if (m_fd < 0)
        return -1;
    qint64 done = 0;
    // A write may take fewer bytes than asked, so the loop goes on from done, and an interrupted
    // call is repeated. A result of 0 sets no errno and is reported as a full disk.
    while (done < size) {
        if (const int e = faultAt(Step::Write)) {
            fail(e);
            return -1;
        }
        const ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    m_written += done;
    handToDisk();
    return done;
}

qint64 AtomicFile::appendCopyOf(int sourceFd, qint64 sourceOffset, qint64 length) {
    if (m_fd < 0 || !isOpen())
        return -1;
    QByteArray buffer(static_cast<qsizetype>(std::clamp<qint64>(length, 1, kCopyBufferBytes)),
                      Qt::Uninitialized);
    qint64 done = 0;
    while (done < length) {
        const auto want = static_cast<size_t>(std::min<qint64>(length - done, buffer.size()));
        const ssize_t n = ::pread(sourceFd, buffer.data(), want, static_cast<off_t>(sourceOffset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing has been appended yet, so these errors leave the temporary file usable for
        // another way of copying. The same errors after the first bytes cancel the write.
        if (n < 0 && done == 0 && (errno == ESPIPE || errno == EINVAL || errno == EBADF || errno == EISDIR))
            return -1;
        if (n < 0) {
            fail(errno);
            break;
        }
        if (n == 0)
            break;  // the source ended
        // writeData() has already called fail() here, so done counts just the earlier pieces.
        if (writeData(buffer.constData(), n) != n)
            break;
        done += n;
    }
    return done;
}

void AtomicFile::handToDisk() {
    // Works in whole pieces of 32 MiB. At 256 MiB written, eight pieces are in flight and nothing
    // waits; at 288 MiB the difference exceeds the limit, so the first piece is waited for and
    // m_onDisk becomes 32 MiB. This only paces the writing: a shorter tail and the final guarantee
    // are left to fsync in commit().
    while (m_written - m_handedOver >= kDiskPieceBytes) {
        ::sync_file_range(m_fd, m_handedOver, kDiskPieceBytes, SYNC_FILE_RANGE_WRITE);
        m_handedOver += kDiskPieceBytes;
        if (m_handedOver - m_onDisk > kDiskPiecesInFlight * kDiskPieceBytes) {
            ::sync_file_range(
                m_fd, m_onDisk, kDiskPieceBytes,
                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
            m_onDisk += kDiskPieceBytes;
        }
    }
}

bool AtomicFile::commit() {
    if (m_fd < 0) {
        // After a failed write the first reason is still in place and must not be replaced by this
        // text.
        if (m_errno == 0)
            setErrorString(QStringLiteral("File not open"));
        return false;
    }
    if (const int e = faultAt(Step::Sync))
        return fail(e);
    if (::fsync(m_fd) != 0)
        return fail(errno);
    const int fd = m_fd;
    // Cleared before the close, so that fail() cannot close the same descriptor number twice; by
    // then it could belong to another file.
    m_fd = -1;
    if (const int e = faultAt(Step::Close)) {
        ::close(fd);
        return fail(e);
    }
    if (::close(fd) != 0)
        return fail(errno);
    if (const int e = faultAt(Step::Rename))
        return fail(e);
    if (::rename(m_tempPath.constData(), m_targetPath.constData()) != 0)
        return fail(errno);
    // The temporary file now bears the target's name, so nothing is left for cancel() to unlink.
    m_tempPath.clear();
    // QIODevice::close() resets the error string, so it must come before the text of a folder
    // failure is set.
    QIODevice::close();
    // The new name is only durable once the folder is synced; the file itself is already complete,
    // so a failure here is reported but the new file stays.
    int folderError = faultAt(Step::SyncFolder);
    if (folderError == 0) {
        const int dirFd = ::open(folderOf(m_targetPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd >= 0) {
            // EINVAL comes from file systems that cannot sync a folder, and does not count as a
            // failure.
            if (::fsync(dirFd) != 0 && errno != EINVAL)
                folderError = errno;
            ::close(dirFd);
        }
    }
    if (folderError != 0) {
        m_errno = folderError;
        setErrorString(systemErrorText(folderError));
        return false;
    }
    return true;
}

void AtomicFile::discardTemp() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempPath.isEmpty()) {
        ::unlink(m_tempPath.constData());
        m_tempPath.clear();
    }
}

void AtomicFile::cancel() {
    discardTemp();
    if (isOpen())
        QIODevice::close();
}

common::Status writeFileAtomically(const QString& path, const QByteArray& bytes, std::optional<mode_t> mode,
                                   const AtomicFile::FaultAt& faults) {
    AtomicFile file(path, faults);
    if (mode)
        file.setFileMode(*mode);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return common::Status::failure(file.errorString(), file.errorNumber());
    return common::Status::success();
}

}  // namespace platform
