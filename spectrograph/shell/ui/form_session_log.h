/*
 * Shows the log text it is handed and passes the user's clicks on to services it borrows and never
 * deletes. Those held by reference must outlive the window.
 */
#pragma once
// FormSessionLog: the session-log window ("Session Log"). Closing it only hides it.

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class Clipboard;
class ProcessLauncher;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::state {
struct ShellState;
}

namespace spectrograph::shell {

class SessionLog;

class FormSessionLog : public QWidget {
    Q_OBJECT
public:
    FormSessionLog(SessionLog& log, state::ShellState& state, platform::SettingsStore& settings,
                   platform::UserPrompts& prompts, platform::ProcessLauncher* launcher,
                   platform::Clipboard* clipboard, QWidget* parent = nullptr);

    // Replaces the whole text and scrolls to its end; a selection the user had made is lost.
    void setLogText(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void copyToClipboard();
    void viewFile();

    SessionLog& m_log;
    state::ShellState& m_state;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    // May be null, as may the clipboard; the button that needs it then opens or copies nothing.
    platform::ProcessLauncher* m_launcher;
    platform::Clipboard* m_clipboard;
    // The widgets belong to the window as their Qt parent, so these pointers need no delete.
    QPlainTextEdit* m_text = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_logPublisher = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_view = nullptr;
};

}  // namespace spectrograph::shell
