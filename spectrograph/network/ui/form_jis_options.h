#pragma once
// FormJISoptions ("Jupiter Information Server Requests"): which items of the planner's answers
// the banners show, and whether answers are shown in the banners and annotated.

#include <QDialog>
#include <QMap>

class QCheckBox;

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

class FormJISoptions : public QDialog {
    Q_OBJECT
public:
    FormJISoptions(state::ShellOptions& options, platform::SettingsStore& settings,
                   QWidget* parent = nullptr);

    void cmdOK_Click();

private:
    state::ShellOptions& m_options;
    platform::SettingsStore& m_settings;
    QMap<QString, QCheckBox*> m_items;  // by request word
    QCheckBox* m_annotate = nullptr;
    QCheckBox* m_banner = nullptr;
};

}  // namespace spectrograph::network
