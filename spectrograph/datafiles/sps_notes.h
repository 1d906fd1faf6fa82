#pragma once
// The notes of a data file: the block the writer records (GetModifiedNotes), the main window's
// reader of a loaded file's block (StripNotes) and of single entries, and the blank header.

#include "spectrograph/datafiles/datafile_host.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/run_times.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"

#include <QByteArray>
#include <QString>

namespace spectrograph::datafiles {

class SpsNotes {
public:
    // The banners and colours in use are read from options and chart, and set through the
    // banners and colours; times: the data in hand's, whose count a SWEEPS entry sets.
    SpsNotes(state::RunState& run, state::ShellState& shell, state::ShellOptions& options,
             state::DisplayState& chart, state::CurrentData& data, state::RunTimes& times,
             state::SaveState& save, state::ControlSurface& controls, state::RunCommands& commands,
             state::ChartBanners& banners, state::ChartColours& colours);

    // The block of data of `sweeps` sweeps (a view save's range instead).
    QByteArray GetModifiedNotes(int64_t sweeps);
    // Applies the block through the main window's reader and returns the free notes.
    QByteArray StripNotes(const QByteArray& notes);
    void ApplyNoteEntry(const QByteArray& entry);
    void getBlankHeaderInfo();
    // BannerInUse(which) = text (0 top, 1 bottom), then drawn.
    void setBanner(int which, const QString& text);

private:
    struct NotesTargets;
    static void applyEntry(const NoteEntry& entry, NotesTargets& t);
    static void applyRunEntry(const NoteEntry& entry, NotesTargets& t);
    static void applyAntennaEntry(const NoteEntry& entry, NotesTargets& t);
    static void applyReceiverEntry(const QByteArray& value, NotesTargets& t);
    static void applyColourEntry(const NoteEntry& entry, NotesTargets& t);
    static void applyCorrectionEntry(const NoteEntry& entry, NotesTargets& t);
    QString colorFilePath(const QByteArray& name) const;

    state::RunState& m_run;
    state::ShellState& m_shell;
    state::ShellOptions& m_options;
    state::DisplayState& m_chart;
    state::CurrentData& m_data;
    state::RunTimes& m_times;
    state::SaveState& m_save;
    state::ControlSurface& m_controls;
    state::RunCommands& m_commands;
    state::ChartBanners& m_banners;
    state::ChartColours& m_colours;
};

}  // namespace spectrograph::datafiles
