#pragma once
// The updater's window: the file to fetch, progress, and the Update and Cancel buttons.

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class UserPrompts;
}

namespace updater {

class UpdateDownloader;
struct UpdaterCommands;

class FormUpdater : public QWidget {
    Q_OBJECT
public:
    FormUpdater(UpdateDownloader& downloader, platform::UserPrompts& prompts, const UpdaterCommands& commands,
                QWidget* parent = nullptr);

Q_SIGNALS:
    void finished();  // the window is done: the program ends

private:
    void onTick();
    void onFailed(const QString& description);

    UpdateDownloader& m_downloader;
    platform::UserPrompts& m_prompts;
    QString m_url;
    QLabel* m_lblFile = nullptr;
    QLabel* m_lblProg = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cmdUpdate = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    QTimer m_timer1;
};

}  // namespace updater
