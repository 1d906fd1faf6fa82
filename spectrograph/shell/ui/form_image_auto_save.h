#pragma once
// "AutoSave Chart Images": which chart images are saved automatically, and where the most
// recent ones are overwritten.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform {
class SettingsStore;
class UserPrompts;
}  // namespace platform
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::shell {

class FormImageAutoSave : public QDialog {
    Q_OBJECT
public:
    // markMenu ticks or clears the main window's "Image Auto Save" entry.
    FormImageAutoSave(state::ShellOptions& options, platform::SettingsStore& settings,
                      platform::UserPrompts& prompts, std::function<void(bool)> markMenu,
                      QWidget* parent = nullptr);

    // Checks and applies the window's choices; true when they were applied.
    bool ApplyAutoSaveOptions();

    QLineEdit* txtRecentPath = nullptr;
    QCheckBox* chkRecentTop = nullptr;
    QCheckBox* chkRecentBottom = nullptr;
    QCheckBox* chkTopWithData = nullptr;
    QCheckBox* chkBottomWithData = nullptr;
    QCheckBox* chkOnlyRawTop = nullptr;
    QCheckBox* chkOnlyRawBottom = nullptr;
    QCheckBox* chkImageIndex = nullptr;
    QCheckBox* chkMasterIndex = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdSaveDefaults = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    state::ShellOptions& m_options;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    std::function<void(bool)> m_markMenu;
};

}  // namespace spectrograph::shell
