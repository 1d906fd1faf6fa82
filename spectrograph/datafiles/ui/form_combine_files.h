#pragma once
// FormCombineFiles, "Combine SPS Files": the window of the combine tool. It shows the tool's
// status, list and counters and forwards its buttons, boxes and Escape to CombineTool.

#include "platform/ui/busy_pointer.h"
#include "spectrograph/datafiles/combine_tool.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace spectrograph::datafiles {

class FormCombineFiles : public QDialog, public CombineView {
    Q_OBJECT
public:
    // services.chooseFiles is filled with the window's own open dialog when empty.
    explicit FormCombineFiles(CombineServices services, QWidget* parent = nullptr);
    ~FormCombineFiles() override;

    CombineTool& tool() { return *m_tool; }

    // CombineView
    void setStatus(const QString& text) override;
    void addListLine(const QString& text) override;
    void setStopText(const QString& text) override;
    void setProcessTime(const QString& text) override;
    void setCreated(const QString& text) override;
    void setCombined(const QString& text) override;
    void setExtensionText(const QString& text) override;
    void setProgress(bool visible, int64_t value, int64_t maximum) override;
    void setBusy(bool busy) override;
    void setRunning(bool running) override;
    bool renameChecked() const override;
    QString extensionText() const override;
    QString minDurationText() const override;

    // cmdCancel: stops a run, or closes the window when none runs.
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildOptions();
    // The window's buttons, in their row's order of creation.
    struct Buttons {
        QPushButton* add;
        QPushButton* combine;
        QPushButton* addDirectory;
        QPushButton* saveLog;
        QPushButton* cancel;
        QPushButton* deleteFiles;
        QPushButton* split;
    };
    Buttons makeButtons();
    void layOut(const Buttons& b);
    void connectButtons(const Buttons& b);
    void loadSettings();
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    std::unique_ptr<CombineTool> m_tool;
    QListWidget* m_list = nullptr;
    QCheckBox* m_rename = nullptr;
    QLineEdit* m_ext = nullptr;
    QLineEdit* m_minDuration = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_stop = nullptr;
    QLabel* m_processTime = nullptr;
    QLabel* m_created = nullptr;
    QLabel* m_combined = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QPushButton*> m_runButtons;
    platform::BusyPointer m_busyPointer;
    bool m_closing = false;
};

// Menu "Combine Data Files": the window shown modally.
void mnuCombineDataFiles_Click(CombineServices services, QWidget* parent);

}  // namespace spectrograph::datafiles
