#pragma once
// "Create Master Web Index": picks an observatory folder of the data folder and has its master
// image index page made.

#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace platform {
class UserPrompts;
}
namespace spectrograph::datafiles {
class MasterWebIndex;
}

namespace spectrograph::shell {

class FormChooseDir : public QDialog {
    Q_OBJECT
public:
    // status writes the main window's status line.
    FormChooseDir(const QString& dataDirectory, datafiles::MasterWebIndex& index,
                  platform::UserPrompts& prompts, std::function<void(const QString&)> status,
                  QWidget* parent = nullptr);

    // Shows the window modally, unless the data folder has no sub-folder (said, then closed).
    int exec() override;

    QListWidget* List1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdOKClick();
    void cmdCancelClick();

    datafiles::MasterWebIndex& m_index;
    platform::UserPrompts& m_prompts;
    std::function<void(const QString&)> m_status;
};

}  // namespace spectrograph::shell
