#pragma once
// The start-up of the spectrograph (the main window's load event): first values, the options
// in their fixed order interleaved with the calls into the other subsystems, folders and their
// default files, the planner-report schedule, a data file from the command line, the saved
// operating mode, the colour table and the news check.

#include <QString>

namespace spectrograph::state {
class ControlSurface;
struct RunState;
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

class SessionLog;
struct ShellServices;

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
};

class Startup {
public:
    Startup(ShellServices& services, state::ShellState& state, state::ShellOptions& options, SessionLog& log);

    // The documents folder under which the default support and data folders are made.
    void setDocumentsDir(const QString& dir) { m_documentsDir = dir; }

    // Runs the load event once; commandLine is the whole command line after the program name.
    void run(const QString& commandLine, ProgramVersion version);

private:
    void setFirstValues(ProgramVersion version);
    void readLinksAndStation();
    void readChartAndStation();
    void readRunMenus();
    void readCalibratorAndSchedules();
    bool readImageAndServerOptions();
    void applyColourProcessing();
    void applyPriority();
    void readModeAndClients();
    void readChannelsAndCorrection();
    QString resetControls(const QString& commandLine);
    void loadReportSchedule();
    void openDataFileOrSchedule(const QString& dataFile);
    void enterStoredMode();
    void loadCommandLineDataFile(const QString& dataFile);
    void finishLoading();
    void readEarlyOptions();
    void readColours();
    void settleFolders();

    // What the steps read and write, bound once here rather than again in every step.
    ShellServices& m_services;
    state::ShellState& m_state;
    state::ShellOptions& m_options;
    SessionLog& m_log;
    state::ControlSurface& m_ui;
    state::RunState& m_run;
    QString m_documentsDir;
    // A file named on the command line that is not a data file: said so once the window stands.
    QString m_refusedFile;
};

}  // namespace spectrograph::shell
