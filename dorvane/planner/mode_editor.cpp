/*
 * Carries the mode table between the planner's state and the editor's text rows. Edited rows pass
 * through ReadModeBoxes, which trims and limits them, and then applyModeTable puts them to use.
 * Saving applies the rows first, so they stay in use even when the file dialog is cancelled or
 * writing fails.
 */
#include "dorvane/planner/mode_editor.h"

#include "common/number_text.h"
#include "common/text_1252.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace dorvane::planner {

namespace {

// Removes only blanks; tabs and other white space stay part of the name.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

std::int16_t boundOf(const QString& box) {
    const double value = common::roundHalfEven(common::val(box));
    constexpr double lowest = std::numeric_limits<std::int16_t>::min();
    constexpr double highest = std::numeric_limits<std::int16_t>::max();
    // Limited before the cast, because converting a double outside the 16-bit range is undefined:
    // 40000 becomes 32767.
    return static_cast<std::int16_t>(std::clamp(value, lowest, highest));
}

}  // namespace

// Rows past the count stay empty, which ReadModeBoxes takes as the end of the table.
ModeRows modeRowsOf(const engine::ModeTable& table) {
    ModeRows rows;
    const int count = std::clamp(table.ModeCount, 0, kModeEditorRows);
    for (int k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const engine::ModeBox& b = table.ModeBounds[i];
        rows[i] = {common::fromWindows1252(table.ModeNames[i]), QString::number(b.cmlStart),
                   QString::number(b.cmlEnd), QString::number(b.ioStart), QString::number(b.ioEnd)};
    }
    return rows;
}

engine::ModeTable ReadModeBoxes(const ModeRows& rows) {
    engine::ModeTable table;
    for (const ModeRow& row : rows) {
        const QString name = trimBlanks(row.name);
        // The first empty name ends the table: with names in rows 1 and 3 only, row 1 alone is
        // kept.
        if (name.isEmpty())
            break;
        const auto i = static_cast<std::size_t>(table.ModeCount++);
        table.ModeNames[i] = common::toWindows1252(name);
        table.ModeBounds[i] = {boundOf(row.cmlStart), boundOf(row.cmlEnd), boundOf(row.ioStart),
                               boundOf(row.ioEnd)};
    }
    return table;
}

QString ModeEditor::caption() const {
    return QStringLiteral("Edit Mode File: ") + m_core.state().ModeFileName;
}

ModeRows ModeEditor::rows() const {
    return modeRowsOf(m_core.state().modes);
}

void ModeEditor::apply(const ModeRows& rows) {
    m_core.activity().applyModeTable(ReadModeBoxes(rows));
}

bool ModeEditor::save(const ModeRows& rows) {
    // The writer gets only a path, so the rows must already be in the planner's table.
    apply(rows);
    QString path = m_core.prompts().saveFileName(QString(), m_core.programFolder() + QStringLiteral("/*.JMF"),
                                                 QStringLiteral("mode file (*.jmf);;any (*.*)"));
    if (path.isEmpty())
        return false;
    // A name typed with another suffix keeps it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jmf");
    // The writer reports its own failure.
    if (!m_core.files().saveModeFile(path))
        return false;
    // Set only after a successful write, so a failed save leaves the former file name in the state
    // and the settings.
    m_core.state().ModeFileName = path;
    storeModeFileName(m_core.settings(), path);
    return true;
}

}  // namespace dorvane::planner
