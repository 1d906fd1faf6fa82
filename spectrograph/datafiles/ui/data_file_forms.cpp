/*
 * Builds each data-file dialog on the stack, runs it modally through run() and turns its result
 * into a yes or no. For the export dialogs the caller's object is overwritten only after Accepted,
 * so cancelling leaves it as it was.
 */
#include "spectrograph/datafiles/ui/data_file_forms.h"

#include "spectrograph/datafiles/ui/form_edit_header.h"
#include "spectrograph/datafiles/ui/form_export_options.h"
#include "spectrograph/datafiles/ui/form_export_to_halvik.h"

namespace spectrograph::datafiles {

DataFileForms::DataFileForms(platform::UserPrompts& prompts, QWidget* parent)
    : m_prompts(prompts), m_parent(parent) {}

int DataFileForms::run(QDialog& dialog) {
    return m_run ? m_run(dialog) : dialog.exec();
}

bool DataFileForms::askExportOptions(ExportOptions& options) {
    FormExportOptions form(options, m_parent);
    if (run(form) != QDialog::Accepted)
        return false;
    options = form.options();
    return true;
}

bool DataFileForms::pickExportChannels(ExportChoice& choice, const QString& proposedPath,
                                       const HvdSource& source) {
    FormExportToHalvik form(choice, proposedPath, source, m_prompts, m_parent);
    // Opens at the main window's corner; without a parent the position is left to Qt.
    if (m_parent)
        form.move(m_parent->pos());
    if (run(form) != QDialog::Accepted)
        return false;
    choice = form.choice();
    return true;
}

// Nothing is copied back here: the form works directly on the caller's editor, so what was typed
// is in it even when the answer is false.
bool DataFileForms::showHeaderEditor(HeaderEditor& editor, const QString& caption) {
    FormEditHeader form(editor, caption, m_parent);
    return run(form) == QDialog::Accepted;
}

}  // namespace spectrograph::datafiles
