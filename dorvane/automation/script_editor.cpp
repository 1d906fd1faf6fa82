/*
 * Keeps a script as a list of lines in memory and moves it to and from disk through the script
 * file functions. Inserting, editing and removing act on the last clicked index, which stays as it
 * is when the list changes, so each of them checks it against the current line count and does
 * nothing when it is out of range.
 */
#include "dorvane/automation/script_editor.h"

#include "common/date_value.h"
#include "dorvane/automation/script_file.h"

namespace dorvane::automation {

void ScriptEditor::loadCommands(const QString& path) {
    auto lines = readEditorLines(path);
    m_commands = lines.ok() ? *lines : QStringList();
}

QString ScriptEditor::caption() const {
    return m_caption;
}

void ScriptEditor::clickLine(int index) {
    m_index = index;
    // The label counts from 1: index 0 shows "Line : 1".
    m_indexLabel = QStringLiteral("Line :") + QLatin1Char(' ') + QString::number(index + 1);
}

void ScriptEditor::add(const QString& command) {
    m_lines.append(command);
}

void ScriptEditor::insert(const QString& command) {
    // An index equal to the count is allowed here and adds at the end: with 3 lines, insert
    // accepts 0 to 3, edit and remove only 0 to 2.
    if (m_index >= 0 && m_index <= m_lines.size())
        m_lines.insert(m_index, command);
}

void ScriptEditor::edit(const QString& text) {
    if (m_index >= 0 && m_index < m_lines.size())
        m_lines[m_index] = text;
}

void ScriptEditor::remove() {
    if (m_index >= 0 && m_index < m_lines.size())
        m_lines.removeAt(m_index);
}

void ScriptEditor::newScript() {
    m_lines.clear();
    m_file.clear();
    m_caption = QStringLiteral("Script Builder : New Script");
}

common::Status ScriptEditor::load(const QString& path) {
    auto lines = readEditorLines(path);
    if (!lines.ok())
        return lines.error();
    m_file = path;
    m_lines = *lines;
    m_caption = QStringLiteral("Script Builder : ") + m_file;
    return {};
}

QString ScriptEditor::saveSuggestion(double pcNow) const {
    return m_file.isEmpty() ? common::formatDate(pcNow, u"mmddyy") + QStringLiteral("*.scp") : m_file;
}

common::Status ScriptEditor::save(const QString& path) {
    const common::Status written = writeScriptFile(path, m_lines);
    if (!written.ok())
        return written;
    m_file = path;
    m_caption = QStringLiteral("Script Builder : ") + m_file;
    return {};
}

}  // namespace dorvane::automation
