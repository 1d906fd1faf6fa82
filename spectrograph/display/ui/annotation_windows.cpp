/*
 * Serves as the view of the Annotations object, which holds it from construction until the
 * destructor withdraws it. Whatever touches the notepad goes through notePad(), so even a list
 * update creates the window, though only showNotePad() shows it.
 */
#include "spectrograph/display/ui/annotation_windows.h"

#include <QCursor>

#include "spectrograph/display/ui/form_annotate.h"
#include "spectrograph/display/ui/form_slope_notepad.h"

namespace spectrograph::display {

AnnotationWindows::AnnotationWindows(Annotations& annotations, platform::UserPrompts& prompts,
                                     QString labelFilePath, QWidget* mainWindow)
    : m_annotations(annotations),
      m_prompts(prompts),
      m_labelFilePath(std::move(labelFilePath)),
      m_mainWindow(mainWindow) {
    m_annotations.setView(this);
}

AnnotationWindows::~AnnotationWindows() {
    m_annotations.setView(nullptr);
}

FormSlopeNotePad& AnnotationWindows::notePad() {
    if (!m_notePad) {
        m_notePad = new FormSlopeNotePad(m_annotations, m_mainWindow);
        // Closing deletes the form and the QPointer turns null, so the next notePad() call builds
        // a new one.
        m_notePad->setAttribute(Qt::WA_DeleteOnClose);
    }
    return *m_notePad;
}

void AnnotationWindows::UpdateList() {
    notePad().UpdateList();
}

void AnnotationWindows::showNotePad() {
    notePad().show();
}

void AnnotationWindows::focusAfterEntry(bool mainWindow) {
    // Asking for a missing notepad creates it hidden, and the visibility test below then leaves
    // the focus alone.
    QWidget* window = mainWindow ? m_mainWindow : &notePad();
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

QString AnnotationWindows::chooseLabel(const QString& annotation) {
    QString label = annotation;
    // The window writes the choice through a reference to label, so label is declared before it.
    FormAnnotate window(m_labelFilePath, m_prompts, label, m_mainWindow);
    // The label file could not be made: nothing to choose from.
    if (label == QLatin1String("CANCEL"))
        return label;
    window.move(QCursor::pos());
    window.exec();
    return label;
}

}  // namespace spectrograph::display
