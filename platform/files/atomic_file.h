#pragma once
// A whole file written so that it either replaces the old file complete, or leaves it untouched.
// The bytes go to a temporary file beside the target; commit() syncs it, renames it over the target
// and syncs the folder. Any failing step cancels the write, keeps the old file and keeps the system's
// reason ("No space left on device") as errorString().

#include <QIODevice>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <optional>

#include "common/result.h"

namespace platform {

class AtomicFile : public QIODevice {
public:
    enum class Step { Create, Write, Sync, Close, Rename, SyncFolder };
    // Returns an errno value to fail a step with, or 0 to let it run (tests).
    using FaultAt = std::function<int(Step)>;

    explicit AtomicFile(QString path, FaultAt faults = {});
    ~AtomicFile() override;

    // The new file's mode; by default the old file's mode, else 0666 less the umask.
    void setFileMode(mode_t mode) { m_mode = mode; }

    // Opens the temporary file; only WriteOnly is meaningful.
    bool open(OpenMode mode = WriteOnly) override;
    bool commit();
    void cancel();
    bool isSequential() const override { return true; }
    // The bytes written so far.
    qint64 size() const override { return m_written; }
    // The errno of the first failure, 0 when none.
    int errorNumber() const { return m_errno; }
    // Appends `length` bytes of the file open as sourceFd, from sourceOffset on. Returns the bytes
    // appended; -1 (and the file as it was) when sourceFd cannot be read at an offset, so the
    // caller can copy through its own reads; fewer than length after a failure (errorNumber()
    // set) or when the source ends early.
    qint64 appendCopyOf(int sourceFd, qint64 sourceOffset, qint64 length);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    // appendCopyOf reads through a buffer small enough to stay in a core's cache until it is
    // written: the copy is then cheaper than the kernel's own between these files (whose target
    // offset, after a header, is not block aligned) and than one through a buffer of a few MB.
    static constexpr qint64 kCopyBufferBytes = qint64(1) << 20;
    // Each piece written is handed to the disk at once, so writing overlaps the copy and commit()
    // finds little left to sync. The caller waits only for the piece this many behind: the dirty
    // pages stay bounded, and the disk always has the pieces since then to work on.
    static constexpr qint64 kDiskPieceBytes = qint64(32) << 20;
    static constexpr qint64 kDiskPiecesInFlight = 8;
    void handToDisk();
    bool fail(int errorNumber);
    void discardTemp();
    int faultAt(Step step) const { return m_faults ? m_faults(step) : 0; }

    QString m_path;
    QByteArray m_targetPath;
    QByteArray m_tempPath;
    FaultAt m_faults;
    std::optional<mode_t> m_mode;
    int m_fd = -1;
    int m_errno = 0;
    qint64 m_written = 0;
    // Of the bytes written: those handed to the disk, and those known to be written out.
    qint64 m_handedOver = 0;
    qint64 m_onDisk = 0;
};

// Writes bytes as the whole content of path, atomically. The error text is the system's reason.
common::Status writeFileAtomically(const QString& path, const QByteArray& bytes,
                                   std::optional<mode_t> mode = std::nullopt,
                                   const AtomicFile::FaultAt& faults = {});

// The system's text for an errno value.
QString systemErrorText(int errorNumber);

}  // namespace platform
