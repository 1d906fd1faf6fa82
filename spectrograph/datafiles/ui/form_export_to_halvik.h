#pragma once
// FormExportToHalvik, "Export Channels to Halvik": up to eight series, each a channel or all
// channels of a receiver, and the strip-chart file to write.

#include "spectrograph/datafiles/hvd_export.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace platform {
class UserPrompts;
}  // namespace platform

namespace spectrograph::datafiles {

class FormExportToHalvik : public QDialog {
public:
    // choice holds the series of the last export; ExFile is the proposed path.
    FormExportToHalvik(const ExportChoice& choice, const QString& exFile, const HvdSource& source,
                       platform::UserPrompts& prompts, QWidget* parent = nullptr);
    // The choice after Export.
    const ExportChoice& choice() const { return m_choice; }

    void SetCHNumber();
    // Returns false when the file dialog was cancelled.
    bool cmdBrowse_Click();
    void cmdExport_Click();

private:
    ExportChoice m_choice;
    QString m_exFile;
    platform::UserPrompts& m_prompts;
    QStringList m_frequencies;  // entry text of each channel, from channel 0 up
    QLineEdit* m_path = nullptr;
    QComboBox* m_count = nullptr;
    QComboBox* m_rows[kMaxExportChannels] = {};
    QLabel* m_labels[kMaxExportChannels] = {};
    QCheckBox* m_radio2[kMaxExportChannels] = {};
};

}  // namespace spectrograph::datafiles
