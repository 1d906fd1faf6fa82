#pragma once
// The data-file windows shown modally over the main window.

#include "spectrograph/datafiles/data_file_windows.h"

#include <functional>

class QDialog;
class QWidget;

namespace platform {
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

class DataFileForms final : public DataFileWindows {
public:
    DataFileForms(platform::UserPrompts& prompts, QWidget* parent);

    bool askExportOptions(ExportOptions& options) override;
    bool pickExportChannels(ExportChoice& choice, const QString& proposedPath,
                            const HvdSource& source) override;
    bool showHeaderEditor(HeaderEditor& editor, const QString& caption) override;

    // How the windows are run (exec() unless a test drives them); returns the dialog's result.
    void setModalRunner(std::function<int(QDialog&)> run) { m_run = std::move(run); }

private:
    int run(QDialog& dialog);

    platform::UserPrompts& m_prompts;
    QWidget* m_parent;
    std::function<int(QDialog&)> m_run;
};

}  // namespace spectrograph::datafiles
