#pragma once
// The observer log: a plain-text notebook with time-stamped entries (bursts heard, bare stamps,
// Jupiter's altitude and azimuth, CML and Io phase), saved to, loaded from and appended from
// 8-bit text files with CR LF line ends. The window holds the text; this class holds the rest.

#include <QString>

#include <functional>
#include <optional>

namespace dorvane::planner {

class PlannerCore;

// Jupiter's values for the planner's moment, as the log's inserts show them, and that moment.
struct LogReadings {
    double moment = 0.0;       // GMT date value the values are for
    bool fixedTime = false;    // the planner shows a fixed moment, not the clock's
    double JupAltitude = 0.0;  // degrees
    double JupAzimuth = 0.0;   // degrees
    float CmlIII = 0.0f;       // degrees
    float IoPhase = 0.0f;      // degrees
};
// The one place the log reads the planner's values.
LogReadings plannerReadings(PlannerCore& core);

// The log's text box. Lines are separated by "\n".
class LogText {
public:
    virtual ~LogText() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // Adds text at the very end (not at the caret) and moves the caret there.
    virtual void appendAtEnd(const QString& text) = 0;
};

enum class BurstType { L, S, Undetermined };
enum class BurstStrength { Weak, Medium, Strong };

inline const QString kObserverLogFilter = QStringLiteral("Halvik Observer Log (*.txt);;Any (*.*)");

class ObserverLog {
public:
    // Picks a folder starting at the given one; nullopt when cancelled.
    using FolderChooser = std::function<std::optional<QString>(const QString& start)>;

    ObserverLog(LogText& text, PlannerCore& core, FolderChooser chooseFolder);

    // Form_Load: Quick Log from the settings and the start time of a new log.
    void Form_Load();
    // Run at each layout: the stored UT choice and default log folder.
    void readLayoutSettings();

    // "<hh:nn:ss  short date UT>", or without " UT" in the observer's zone, for now.
    QString GetTimeStamp() const;
    // The same stamp for a GMT moment.
    QString timeStampFor(double gmt) const;
    // The name a log begun at start gets: yymmddhhnn + "JupLog.txt".
    static QString defaultLogName(double start);

    void burst(BurstType type, BurstStrength strength);
    void mnuTimeStamp_Click();
    void mnuJupAltAz_Click();
    void mnuCMLIoPhase_Click();

    void mnuNew_Click();
    void mnuLoad_Click();
    void mnuAppendFile_Click();
    // True when the log was written.
    bool mnuSave_Click();
    // Asks about unsaved text before the window closes; false keeps the window open.
    bool queryClose();

    void mnuUseUT_Click();
    void mnuDefaultLogDirectory_Click();
    // Flips Quick Log and stores it; returns the new state.
    bool mnuQuickLog_Click();

    // Every change of the text, typed or inserted.
    void textChanged() { m_changed = true; }

    bool LogUseUT() const { return m_useUT; }
    bool QuickLog() const { return m_quickLog; }
    bool LogChanged() const { return m_changed; }
    const QString& LogFileName() const { return m_fileName; }
    double LogStartTime() const { return m_startTime; }
    const QString& DefaultLogDirectory() const { return m_defaultDirectory; }
    const QString& LogDirectory() const { return m_directory; }

private:
    // Now as a date value: UTC, or the observer's local time.
    double now() const;
    void addEntry(const QString& entry);
    // The stamp of an entry carrying the planner's values: their moment, marked when it is a
    // fixed one rather than the clock's.
    QString readingsStamp(const LogReadings& r) const;
    // The unsaved-log question of New and Load; false ends the command.
    bool askToSaveFirst();
    QString folderForDialogs() const;

    LogText& m_text;
    PlannerCore& m_core;
    FolderChooser m_chooseFolder;
    bool m_useUT = true;
    bool m_quickLog = true;
    bool m_changed = false;
    QString m_fileName;
    double m_startTime = 0.0;
    QString m_defaultDirectory;
    QString m_directory;
};

}  // namespace dorvane::planner
