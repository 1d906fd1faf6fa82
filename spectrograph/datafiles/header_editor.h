#pragma once
// The header editor (FormEditHeader) as a model: the texts of its boxes, filled from the working
// header and the state of the data in hand, edited by the user, and written back on OK. The form
// shows the boxes and forwards what the user types and clicks.

#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/run_state.h"
#include "spectrograph/state/shell_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

// Year, month, day, hour, minute, second.
using DateBoxes = std::array<QString, 6>;

struct HeaderBoxes {
    DateBoxes start;
    DateBoxes finish;
    QString Version, Author, Observatory, Location, Lat, Lng;
    QString HiF, LowF, Steps, NumSweeps, Rate;
    QString Rcvr, Notes, Antenna, Az, El, Pol0, Pol1, Banner0, Banner1;
    // Labels
    QString Duration = QStringLiteral("Duration");
    QString Dual;
    QString FileLabel;
};

// Who opened the editor: the "Metadata" command on the data in hand, or the recovery of a live
// sweep file, which alone may set the channel count, sweep count and dual flag.
enum class HeaderEditMode { LoadedData, Recovery };

// What the editor reads and, on OK, writes. The times it edits are WorkHeader's; who opened it
// decides what the data takes of them.
struct HeaderEditTargets {
    state::RunState& run;
    state::CurrentData& data;
    state::SaveState& save;
    std::array<QString, 2>& banners;
};

// Receiver names of the list, in list order, and their kind codes.
const QStringList& receiverNames();
// The antenna list written when a station has none: one name a line, CR LF.
QByteArray defaultAntennaListBytes();
QString DisplayRcvr(int32_t code);
int32_t ReadRcvr(const QString& name);
// A date row from a date value, and back (fields rounded, carried over; seconds keep fractions).
DateBoxes dateBoxesOf(double dateValue);
double dateValueOf(const DateBoxes& row);
// The antenna list file (8-bit text): fields end at a comma or a line end, a comma inside quotes
// stays, quotes and the blanks around a field go, empty fields are skipped.
QStringList readAntennaList(const QByteArray& bytes);

class HeaderEditor {
public:
    // The antenna list is the shell's AntennaListPath.
    HeaderEditor(HeaderEditTargets targets, platform::SettingsStore& settings, platform::UserPrompts& prompts,
                 const state::ShellState& shell);

    // Form_Load and LoadBoxes: the boxes from WorkHeader, the data's `sweeps` sweeps and the data in
    // hand, read-only until Edit.
    void open(HeaderEditMode mode, bool inhibitEdits, const QString& fileLabel, int32_t sweeps);
    // The sweep count as OK left it (a recovery may edit it).
    int32_t sweeps() const { return m_sweeps; }

    const HeaderBoxes& boxes() const { return m_boxes; }
    const QStringList& antennaList() const { return m_antennas; }
    bool editing() const { return m_editing; }
    bool editAllowed() const { return !m_inhibitEdits; }
    // Channel, sweep and dual boxes take edits (recovery only).
    bool countsEditable() const { return m_editing && m_mode == HeaderEditMode::Recovery; }
    bool HeaderChanged() const { return m_headerChanged; }
    bool IsDual() const { return m_isDual; }

    void cmdEdit_Click();
    // The user typed into a box; field is a member of HeaderBoxes.
    void typed(QString HeaderBoxes::*field, const QString& text);
    void typedDate(bool finish, int index, const QString& text);
    // A choice from a combo box's list: not an edit.
    void chosen(QString HeaderBoxes::*field, const QString& text);

    void CalcPeriod();
    // Double click on the rate box, or Enter in it.
    void rateEntry();
    void LBLDual_Click();
    void cmdTemplate_Click();
    // True when the window may close; false when OK was refused (the finish not after the start).
    bool cmdOK_Click();
    void cmdCancel_Click();

private:
    // The steps of cmdTemplate_Click: the template's header and notes, its entries, the finish.
    static QByteArray readTemplate(const QString& path, state::SpsHeader& header);
    void setTemplateBox(QString HeaderBoxes::*field, const QString& text);
    void applyTemplateEntry(NoteKey key, const QByteArray& value);
    void estimateFinish(const state::SpsHeader& templateHeader);
    void loadAntennaList();
    void showFinish(double value);
    // A row's time: the exact value it was filled from while its boxes still show that value.
    double rowTime(bool finish) const;
    void showSpan(double spanDays, int64_t sweeps);

    HeaderEditTargets m_t;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    const state::ShellState& m_shell;

    HeaderBoxes m_boxes;
    QStringList m_antennas;
    HeaderEditMode m_mode = HeaderEditMode::LoadedData;
    bool m_inhibitEdits = false;
    bool m_editing = false;
    bool m_headerChanged = false;
    bool m_isDual = false;
    double m_spanDays = 0;
    std::optional<double> m_startShown;
    std::optional<double> m_finishShown;
    int32_t m_sweeps = 0;
    int64_t m_templateSweeps = 0;
    std::optional<int32_t> m_templateAdcRes;
    state::SpsHeader m_work;
};

}  // namespace spectrograph::datafiles
