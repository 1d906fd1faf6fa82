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

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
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
};

// Writes bytes as the whole content of path, atomically. The error text is the system's reason.
common::Status writeFileAtomically(const QString& path, const QByteArray& bytes,
                                   std::optional<mode_t> mode = std::nullopt,
                                   const AtomicFile::FaultAt& faults = {});

// The system's text for an errno value.
QString systemErrorText(int errorNumber);

}  // namespace platform
