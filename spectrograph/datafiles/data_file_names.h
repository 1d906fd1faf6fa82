#pragma once
// Names and folders of every file about an observation (NameDataFile), the saved-files log,
// the data-folder test and the data-folder menus.
// Folders: <DataDirectory>/<observatory>/<yymm>/<yymmdd>/<stem>[letters].<ext>

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/state/data_directory.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/picture_folders.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/saved_file_log.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace platform {
class Clock;
class SettingsStore;
}  // namespace platform

namespace spectrograph::datafiles {

// A text fit to be one file or folder name: path separators, characters no file system takes
// and control characters become "-"; a name of dots only becomes "".
QString safeNameComponent(const QString& text);
// Trimmed, blanks replaced by "-", reduced to a safe name.
QString NameDir(const QString& text);
// The text without its trailing "/" and "\" characters.
QString SlantTrim(const QString& text);
// The observatory as used for folders: NUL read as blank, trimmed, "Unknown" when empty.
QString observatoryDirName(const QByteArray& observatoryField);
// yymmddhhnnss of t (or yymmddhhnnss-mmm with milliseconds), with "-" and the observatory
// ("_" as "-") when appendLocal.
QString dataFileStem(double t, bool showMilliseconds, bool appendLocal, const QByteArray& observatoryField);
// "HH:MM:SS.mmm" of a date value's time of day; a carry past 23:59:59.999 gives 00:00:00.000.
QString MilliSecTimeStr(double dateValue);

// Which names in a folder are taken: listed once, compared without regard to letter case.
class TakenNames {
public:
    // ownFiles (full paths): the run's own live pair, which its data file is named after and
    // replaces, so it takes no name.
    explicit TakenNames(const QString& folder, const QStringList& ownFiles = {});
    // True when the bare name, or for an .sps name its live .spt/.sph pair, exists.
    bool taken(const QString& bareName) const;

private:
    QStringList m_lower;
};

// The free-name search: stem, stemA, stemAB ... up to 26 letters, then "-2", "-3" ... on the
// last one. Empty when every candidate is taken.
QString freeBareName(const QString& bareName, const TakenNames& names);

class DataFileNames final : public state::SavedFileLog,
                            public state::DataDirectory,
                            public state::PictureFolders {
public:
    static constexpr int kMaxNumberedNames = 9999;

    // times: the data in hand's, whose start (or a view save's first sweep) names its files.
    // display: the charts' view options; file names show milliseconds as the charts do.
    DataFileNames(state::ShellState& shell, state::ShellOptions& options, const state::DisplayState& display,
                  const state::CurrentData& data, const state::RunTimes& times, const state::SaveState& save,
                  platform::SettingsStore& settings, const platform::Clock& clock, const state::UtTime& ut,
                  state::SessionLog& log, state::ControlSurface& controls);

    // The full path of a new file for the current data; name receives the bare file name.
    // extension "" gives ".sps". Empty (and a log line) when no free name is left. With
    // makeFolders off the folders are only named: a name offered in a dialog that may be
    // cancelled; makeFolderFor then makes the folder of the path finally chosen.
    QString NameDataFile(QString& name, const QString& extension = QString(), bool makeFolders = true);
    QString NameDataFile(const QString& extension = QString(), bool makeFolders = true);
    // The same for data starting at `start` (a live recording), folders made.
    QString nameDataFileAt(double start);
    // The same folder, the name that of fileName (a loaded file) with the extension: a file made
    // from a loaded one keeps its name, which its first sweep's time need not give.
    QString nameLike(const QString& fileName, const QString& extension, bool makeFolders);
    void makeFolderFor(const QString& path);
    // The same search applied to a path chosen elsewhere: the path itself when it is free.
    QString freePath(const QString& path) const;
    // ObsDirName as last set by NameDataFile.
    QString ObsDirName() const override { return m_obsDirName; }
    // The folder of a new data file for the current data (made when missing), else the data folder.
    QString dataFolder() override;

    void LogSavedFile(const QString& path) override;
    const QString& SavedFileLogDir() const { return m_savedFileLogDir; }
    bool CheckDataDirectory() override;

    void mnuAppendLocal_Click();
    void mnuLogSavedFiles_Click();
    // The data folder the user chose (nothing for an empty choice): kept, shown and stored.
    void useDataDirectory(const QString& chosen);

private:
    QString nameAt(double t, QString& name, const QString& extension, bool makeFolders,
                   const std::optional<QString>& givenStem = std::nullopt);
    void createFolder(const QString& path, const QString& logged);
    state::ShellState& m_shell;
    state::ShellOptions& m_options;
    const state::DisplayState& m_display;
    const state::CurrentData& m_data;
    const state::RunTimes& m_times;
    const state::SaveState& m_save;
    platform::SettingsStore& m_settings;
    const platform::Clock& m_clock;
    const state::UtTime& m_ut;
    state::SessionLog& m_log;
    state::ControlSurface& m_controls;
    QString m_obsDirName;
    QString m_savedFileLogDir;
};

}  // namespace spectrograph::datafiles
