#pragma once
// FormAnnotate: the label window, a borderless list of the labels of "Annotations.txt" with
// "CUSTOM" and "CANCEL " under them. A click on a label takes it; Escape leaves the label as it was.

#include <QDialog>
#include <QString>

class QListWidget;
class QListWidgetItem;

namespace platform {
class UserPrompts;
}

namespace spectrograph::display {

class FormAnnotate : public QDialog {
    Q_OBJECT
public:
    // annotation: the label (FormMain.Annotation) the window writes.
    FormAnnotate(const QString& labelFilePath, platform::UserPrompts& prompts, QString& annotation,
                 QWidget* parent = nullptr);
    QListWidget* List1() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void List1_Click(QListWidgetItem* item);

    platform::UserPrompts& m_prompts;
    QString& m_annotation;
    QListWidget* m_list = nullptr;
    bool m_loading = true;
};

}  // namespace spectrograph::display
