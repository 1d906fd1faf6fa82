#pragma once
// The windows of the annotations: the notepad, made at its first use and kept until closed, and
// the label window, opened modally at the pointer.

#include <QPointer>
#include <QString>

#include "spectrograph/display/annotations.h"

class QWidget;

namespace platform {
class UserPrompts;
}

namespace spectrograph::display {

class FormSlopeNotePad;

class AnnotationWindows final : public AnnotationView {
public:
    AnnotationWindows(Annotations& annotations, platform::UserPrompts& prompts, QString labelFilePath,
                      QWidget* mainWindow);
    ~AnnotationWindows() override;

    // The notepad (made when missing, not shown).
    FormSlopeNotePad& notePad();

    // AnnotationView
    void UpdateList() override;
    void showNotePad() override;
    void focusAfterEntry(bool mainWindow) override;
    QString chooseLabel(const QString& annotation) override;

private:
    Annotations& m_annotations;
    platform::UserPrompts& m_prompts;
    QString m_labelFilePath;
    QWidget* m_mainWindow;
    QPointer<FormSlopeNotePad> m_notePad;
};

}  // namespace spectrograph::display
