#pragma once
// "Select a Directory": pick a folder from the volume list and folder list, or type one, which
// is created (one level) when it does not exist.

#include <QDialog>
#include <QListWidget>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class UserPrompts;
}

namespace desktop {

// The folder list: the folders from the root down to the current one, then its subfolders
// (hidden ones left out). A double click opens the folder under the pointer.
class DirListBox : public QListWidget {
    Q_OBJECT
public:
    explicit DirListBox(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    // False (and nothing changes) when the folder cannot be read.
    bool setPath(const QString& folder);

Q_SIGNALS:
    void pathChanged(const QString& path);

private:
    void fill();
    QString m_path;
};

class FormDirList : public QDialog {
    Q_OBJECT
public:
    // dirListPath is read when the dialog opens and replaced only when the user confirms a folder.
    FormDirList(QString& dirListPath, platform::UserPrompts& prompts, QWidget* parent = nullptr);

    QComboBox* Drive1 = nullptr;
    DirListBox* Dir1 = nullptr;
    QLineEdit* txtPath = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    void fillDrives();
    void selectDriveFor(const QString& folder);
    void onDriveChanged(int index);
    void onOk();

    QString& m_dirListPath;
    platform::UserPrompts& m_prompts;
    bool m_settingDrive = false;
};

}  // namespace desktop
