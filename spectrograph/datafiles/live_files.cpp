/*
 * Writes a live recording as two files and lets a second thread flush them, so the caller of
 * append() does not wait for the disk. create() must succeed first. After that, append() adds
 * records at the end of the sweep file while setTimes() overwrites bytes near the start of the
 * header file. The threads share the two descriptors, a mutex-guarded pair of flags and an atomic
 * error number, through which a failed flush reaches the next append() or close(). close() joins
 * the thread before it releases the descriptors.
 */
#include "spectrograph/datafiles/live_files.h"

#include "spectrograph/datafiles/fd_write.h"

#include <QFile>

#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace spectrograph::datafiles {

namespace {

QString withLast(const QString& path, QChar last) {
    // An empty path has no last character to replace, so it stays empty instead of being indexed
    // at -1.
    if (path.isEmpty())
        return {};
    QString out = path;
    out[out.size() - 1] = last;
    return out;
}

// The default argument reads errno at the moment of the call, so callers build the text before
// ::close or another system call can overwrite it.
QString errnoText(const QString& what, const QString& path, int error = errno) {
    return what + QStringLiteral(" ") + path + QStringLiteral(": ") + platform::systemErrorText(error);
}

// Writes at an absolute offset without moving the descriptor's own position. Short writes continue
// where they stopped, and a result of 0 counts as failure so the loop cannot spin.
bool pwriteAll(int fd, const char* data, int64_t size, int64_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

// O_EXCL makes the existence check and the creation one step, so an existing recording is never
// opened or truncated here.
int createNew(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

// A new file's directory entry is flushed separately from its contents, so the folder gets its own
// fsync. For "data/a.spt" that is "data". Failure is ignored.
void syncFolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray folder = QFile::encodeName(slash <= 0 ? QStringLiteral(".") : path.left(slash));
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

QByteArray liveHeaderBytes(state::SpsHeader header, const QByteArray& notes) {
    header.NotesLength = static_cast<int32_t>(notes.size());
    return header.encode() + notes;
}

common::Result<LiveHeader> parseLiveHeader(QByteArrayView bytes) {
    using R = common::Result<LiveHeader>;
    // This check comes first so that the subtraction in the notes check below cannot go negative.
    if (bytes.size() < state::SpsHeader::kBytes)
        return R::failure(QStringLiteral("Not a good header file.."));
    auto header = state::SpsHeader::decode(bytes);
    if (!header.ok())
        return R::failure(header.errorText());
    const int64_t notesLength = header->NotesLength;
    // With the 156-byte header and NotesLength 100, at least 256 bytes are needed; bytes beyond
    // that are ignored.
    if (notesLength < 0 || notesLength > bytes.size() - state::SpsHeader::kBytes)
        return R::failure(QStringLiteral("The header file's notes are cut short."));
    LiveHeader out;
    out.header = *header;
    out.notes = bytes.sliced(state::SpsHeader::kBytes, notesLength).toByteArray();
    return out;
}

QString liveSweepPath(const QString& spsPath) {
    return withLast(spsPath, u't');
}
QString liveHeaderPath(const QString& spsPath) {
    return withLast(spsPath, u'h');
}
QString spsPathFor(const QString& livePath) {
    return withLast(livePath, u's');
}

int64_t wholeRecords(int64_t lengthBytes, int32_t recordBytes) {
    // Guards the division and gives 0 for an empty file. Otherwise the quotient drops the
    // remainder: 1050 bytes of 100-byte records count as 10.
    if (recordBytes <= 0 || lengthBytes <= 0)
        return 0;
    return lengthBytes / recordBytes;
}

// Destroying a std::thread that is still joinable ends the program, so the syncer has to be joined
// here.
LiveFilePair::~LiveFilePair() {
    close();
}

common::Status LiveFilePair::create(const QString& spsPath, const state::SpsHeader& header,
                                    const QByteArray& notes) {
    close();
    const QString headerPath = liveHeaderPath(spsPath);
    const QString sweepPath = liveSweepPath(spsPath);
    const QByteArray bytes = liveHeaderBytes(header, notes);

    const int headerFd = createNew(headerPath);
    if (headerFd < 0)
        return common::Status::failure(errnoText(QStringLiteral("Cannot create"), headerPath));
    if (!writeAll(headerFd, bytes.constData(), bytes.size()) || (m_durable && ::fdatasync(headerFd) != 0)) {
        const QString error = errnoText(QStringLiteral("Cannot write"), headerPath);
        ::close(headerFd);
        return common::Status::failure(error);
    }
    const int sweepFd = createNew(sweepPath);
    if (sweepFd < 0) {
        const QString error = errnoText(QStringLiteral("Cannot create"), sweepPath);
        ::close(headerFd);
        return common::Status::failure(error);
    }
    if (m_durable)
        syncFolderOf(sweepPath);
    // Members are set only once both files are open, so a create() that fails leaves isOpen()
    // false.
    m_headerFd = headerFd;
    m_sweepFd = sweepFd;
    m_bytes = 0;
    m_header = header;
    m_header.NotesLength = static_cast<int32_t>(notes.size());
    m_headerPath = headerPath;
    m_sweepPath = sweepPath;
    // The thread reads the descriptors without a lock, so it starts after they are set.
    if (m_durable)
        startSyncer();
    return {};
}

void LiveFilePair::startSyncer() {
    m_syncWanted = false;
    m_syncStop = false;
    m_syncError = 0;
    // Counting from now puts the first flush request at least one interval after the start.
    m_lastSyncRequest = std::chrono::steady_clock::now();
    m_syncer = std::thread([this] { syncLoop(); });
}

void LiveFilePair::stopSyncer() {
    if (!m_syncer.joinable())
        return;
    {
        const std::lock_guard lock(m_syncMutex);
        m_syncStop = true;
    }
    m_syncWake.notify_one();
    m_syncer.join();
}

void LiveFilePair::syncLoop() {
    for (;;) {
        {
            std::unique_lock lock(m_syncMutex);
            m_syncWake.wait(lock, [this] { return m_syncWanted || m_syncStop; });
            // Stop wins over a pending request; nothing is lost, because close() runs a last sync
            // itself after the join.
            if (m_syncStop)
                return;
            // Cleared before the sync, so a request that arrives while the disk is busy causes
            // another round.
            m_syncWanted = false;
        }
        if (const int error = syncBoth()) {
            int none = 0;
            // Stores the error only while the value is still 0, which keeps the first failure.
            m_syncError.compare_exchange_strong(none, error);
        }
    }
}

int LiveFilePair::syncBoth() const {
    if (m_sweepFd >= 0 && ::fdatasync(m_sweepFd) != 0)
        return errno;
    if (m_headerFd >= 0 && ::fdatasync(m_headerFd) != 0)
        return errno;
    return 0;
}

common::Status LiveFilePair::append(QByteArrayView record) {
    if (m_sweepFd < 0)
        return common::Status::failure(QStringLiteral("The live sweep file is not open."));
    // The error stays set until the next create(), so after one failed flush every further append
    // is refused.
    if (const int syncError = m_syncError.load())
        return common::Status::failure(errnoText(QStringLiteral("Cannot write"), m_sweepPath, syncError));
    if (!writeAll(m_sweepFd, record.data(), record.size())) {
        // If 300 bytes of a record got out after m_bytes = 2000, the file is cut back to 2000. The
        // seek is needed too, since truncating does not move the write position. If either fails,
        // the pair is closed.
        const QString error = errnoText(QStringLiteral("Cannot append to"), m_sweepPath);
        // Later records must not land behind a torn one.
        if (::ftruncate(m_sweepFd, m_bytes) != 0 || ::lseek(m_sweepFd, m_bytes, SEEK_SET) != m_bytes)
            close();
        return common::Status::failure(error);
    }
    m_bytes += record.size();
    if (m_syncer.joinable()) {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastSyncRequest >= kSyncInterval) {
            m_lastSyncRequest = now;
            {
                const std::lock_guard lock(m_syncMutex);
                m_syncWanted = true;
            }
            m_syncWake.notify_one();
        }
    }
    return {};
}

common::Status LiveFilePair::setTimes(double startObTime, double endObTime) {
    if (m_headerFd < 0)
        return common::Status::failure(QStringLiteral("The live header file is not open."));
    m_header.StartObTime = startObTime;
    m_header.EndObTime = endObTime;
    // Encodes the whole header but writes only bytes 10 to 25, the two times, so the other fields
    // and the notes stay untouched on disk.
    const QByteArray bytes = m_header.encode().mid(kStartTimeOffset, kTimesBytes);
    if (!pwriteAll(m_headerFd, bytes.constData(), bytes.size(), kStartTimeOffset))
        return common::Status::failure(errnoText(QStringLiteral("Cannot write"), m_headerPath));
    return {};
}

QString LiveFilePair::close() {
    QString error;
    if (m_syncer.joinable()) {
        stopSyncer();
        // An earlier background failure is reported in preference to a new sync, which might
        // succeed although data was already lost.
        const int syncError = m_syncError.load() ? m_syncError.load() : syncBoth();
        if (syncError)
            error = errnoText(QStringLiteral("Cannot write"), m_sweepPath, syncError);
    }
    if (m_sweepFd >= 0)
        ::close(m_sweepFd);
    if (m_headerFd >= 0)
        ::close(m_headerFd);
    // Marks the pair closed, which makes a second close() harmless. The paths and the byte count
    // are kept for the caller.
    m_sweepFd = -1;
    m_headerFd = -1;
    return error;
}

}  // namespace spectrograph::datafiles
