#pragma once
// FormRunFromSchedFile ("Run From Dorvane Schedule File", tag "Dorvane"): the planner report,
// its offsets, the program to run after each scheduled session, the two options, the report's
// windows, and the button that arms or disarms the schedule. Modeless.

#include <QString>
#include <QWidget>

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::instruments {

class ScheduleLoader;
class ScheduleTimer;

struct ReportWindowServices {
    state::ShellOptions& options;
    ScheduleLoader& loader;
    ScheduleTimer& timer;
    platform::UserPrompts& prompts;
    platform::SettingsStore& store;
    // Where the open dialogs start when no file was chosen yet.
    QString programDir;
};

class FormRunFromSchedFile : public QWidget {
    Q_OBJECT
public:
    explicit FormRunFromSchedFile(ReportWindowServices services, QWidget* parent = nullptr);

    void InitForm();
    void cmdBrowse_Click();
    void cmdBrowseShell_Click();
    void cmdActivate_Click();
    void SetParams();
    void SaveParams();

private:
    // Loads the report for the list: into the schedule table while nothing is armed, else into a
    // copy that only the list shows. False when it gave no window.
    bool loadReport(const QString& path);
    void setArmedLook(bool armed);

    ReportWindowServices m_s;
    QLineEdit *m_file = nullptr, *m_startOffset = nullptr, *m_endOffset = nullptr, *m_shell = nullptr;
    QCheckBox *m_save = nullptr, *m_disconnect = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_activate = nullptr;
};

}  // namespace spectrograph::instruments
