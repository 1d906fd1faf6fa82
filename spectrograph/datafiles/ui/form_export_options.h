#pragma once
// FormExportOptions, "Export Options": the delimiter, channel order, date and time formats and
// frequency offset of the CSV export.

#include "spectrograph/datafiles/csv_export.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace spectrograph::datafiles {

class FormExportOptions : public QDialog {
public:
    // GetExpSettings has filled options; the boxes show them.
    explicit FormExportOptions(const ExportOptions& options, QWidget* parent = nullptr);
    // SetExpParams: the options as the boxes now hold them.
    ExportOptions options() const;

private:
    QComboBox* m_delimiter = nullptr;
    QRadioButton* m_order[2] = {nullptr, nullptr};
    QCheckBox* m_reverse = nullptr;
    QComboBox* m_date = nullptr;
    QComboBox* m_time = nullptr;
    QLineEdit* m_customDate = nullptr;
    QLineEdit* m_customTime = nullptr;
    QLineEdit* m_offset = nullptr;
};

}  // namespace spectrograph::datafiles
