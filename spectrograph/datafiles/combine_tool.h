#pragma once
// The combine window's logic (FormCombineFiles): picking and checking data files into the
// table, combining them into one file, automatic combining over a folder tree, deleting renamed
// sources and splitting files at 0 h UT. Long runs are step routines driven from a zero timer, so
// the window stays live; Escape (or the cancel button) asks a run to stop.

#include "common/result.h"
#include "spectrograph/datafiles/combine_headers.h"
#include "spectrograph/datafiles/combine_writer.h"
#include "spectrograph/datafiles/step_routine.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace platform {
class Clock;
class ProcessLauncher;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

// What the window shows and what its boxes hold.
class CombineView {
public:
    virtual ~CombineView() = default;
    virtual void setStatus(const QString& text) = 0;                             // LBLS
    virtual void addListLine(const QString& text) = 0;                           // List1
    virtual void setStopText(const QString& text) = 0;                           // LBLStop
    virtual void setProcessTime(const QString& text) = 0;                        // LBLProcessTime
    virtual void setCreated(const QString& text) = 0;                            // LBLCreated
    virtual void setCombined(const QString& text) = 0;                           // LBLCombined
    virtual void setExtensionText(const QString& text) = 0;                      // txtExt
    virtual void setProgress(bool visible, int64_t value, int64_t maximum) = 0;  // PB
    virtual void setBusy(bool busy) = 0;
    // The commands that start runs are disabled while one runs.
    virtual void setRunning(bool running) = 0;
    virtual bool renameChecked() const = 0;       // chkRename
    virtual QString extensionText() const = 0;    // txtExt
    virtual QString minDurationText() const = 0;  // txtMinDuration
};

struct CombineServices {
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    const platform::Clock& clock;
    platform::ProcessLauncher& launcher;
    QString dataDirectory;
    // The combine-log folder (created when missing).
    std::function<common::Result<QString>(const QString& name)> makeLogFolder;
    // The open dialog with multiple selection: the chosen paths, empty when cancelled.
    std::function<QStringList(const QString& caption, const QString& folder, const QString& filter)>
        chooseFiles;
};

// Extensions of the program's own files, which the clean-up never deletes.
bool isOwnExtension(const QString& extension);
// The source names a combined file's notes list ("The following  n files were combined ...").
QStringList combinedSourceNames(const QByteArray& notes);
// Every file below folder, breadth-first, names in order; symbolic links and hidden entries are
// passed over.
QStringList listDataTree(const QString& folder);

class CombineTool : public QObject {
    Q_OBJECT
public:
    CombineTool(CombineServices services, CombineView& view, QObject* parent = nullptr);
    ~CombineTool() override;

    // Form_Load / Form_Unload
    QString storedMinDuration() const;
    bool storedRename() const;
    void Form_Unload(bool renameChecked);
    void txtMinDuration_Change(const QString& text);

    // Escape anywhere in the window, or the cancel button during a run.
    void requestCancel() { m_cancelRequested = true; }
    bool cancelRequested() const { return m_cancelRequested; }
    // Ends a run where it stands (the window closes); a combined file not complete is removed.
    void abort();
    bool running() const { return !m_routine.finished(); }

    // The window's commands.
    void cmdAdd_Click();
    void cmdCombine_Click();
    void cmdAddDirectory_Click();
    void cmdDeleteFiles_Click();
    void cmdSplit_Click();
    void cmdSaveLog_Click();

    void Add2Log(const QString& message);
    // Reads and checks one file into the table; true when taken.
    bool LoadHeader(const QString& path);
    bool RenameFile(const QString& oldPath, const QString& newPath);
    // Combines the table (one piece of work per resume).
    StepRoutine CombineFiles();

    const HeaderTable& table() const { return m_table; }
    const QString& combineLog() const { return m_combineLog; }
    bool combineSucceeded() const { return m_combineSucceeded; }
    int filesCreated() const { return m_filesCreated; }
    int filesCombined() const { return m_filesCombined; }

Q_SIGNALS:
    void runFinished();

private:
    void finishCombine(const CombinePlan& plan);
    enum class RunKind { Auto, CleanUp, Split };
    void start(StepRoutine routine);
    void step();
    void status(const QString& text);
    QString cleanedExtension();
    double localNow() const;
    void showProcessTime();
    void errorCombining(const QString& description, int step);
    // The common opening of the folder runs up to the folder choice; empty when the run ends.
    QString openFolderRun(RunKind kind);
    bool confirm(const QString& title, const QString& text);
    QString lastLoadDir() const;

    StepRoutine combineRun();
    StepRoutine addFiles(QStringList paths);
    StepRoutine autoRun(QString folder);
    StepRoutine cleanUpRun(QString folder, QString extension);
    StepRoutine splitRun(QString folder);
    void splitOne(const QString& path, int& splitCount);

    CombineServices m_s;
    CombineView& m_view;
    HeaderTable m_table;
    QString m_combineLog;
    bool m_cancelRequested = false;
    double m_processStart = 0;
    int m_filesCreated = 0;
    int m_filesCombined = 0;
    bool m_combineSucceeded = false;

    QTimer m_driver;
    bool m_inStep = false;
    bool m_abortPending = false;
    StepRoutine m_routine;
};

}  // namespace spectrograph::datafiles
