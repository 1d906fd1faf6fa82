#pragma once
// The script editor's model: script lines kept exactly as written, the clicked line, the
// current file, and the command list read from "Commands.txt".

#include "common/result.h"

#include <QString>
#include <QStringList>

namespace dorvane::automation {

class ScriptEditor {
public:
    // Reads the command list (a missing file gives none).
    void loadCommands(const QString& path);
    const QStringList& commands() const { return m_commands; }

    const QStringList& lines() const { return m_lines; }
    int lineIndex() const { return m_index; }
    const QString& currentFile() const { return m_file; }
    QString caption() const;
    QString indexLabel() const { return m_indexLabel; }

    void clickLine(int index);
    void add(const QString& command);
    void insert(const QString& command);
    void edit(const QString& text);
    void remove();
    void newScript();
    // Replaces the lines with the file's; a file that cannot be read whole is refused and the
    // editor keeps its lines and current file, so a later Save cannot empty it.
    common::Status load(const QString& path);
    // The file name the save dialog offers: the current file, else "MMDDYY*.scp" of today.
    QString saveSuggestion(double pcNow) const;
    // Writes the lines; the current file changes only when the write succeeded.
    common::Status save(const QString& path);

private:
    QStringList m_commands;
    QStringList m_lines;
    int m_index = 0;
    QString m_file;
    QString m_caption = QStringLiteral("Script Builder");
    QString m_indexLabel = QStringLiteral("Index");
};

}  // namespace dorvane::automation
