#pragma once
// FormEditHeader, "Edit Zidizedaduve File Header": shows the header editor's boxes and forwards
// typing, clicks and the buttons to HeaderEditor.

#include "spectrograph/datafiles/header_editor.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace spectrograph::datafiles {

class FormEditHeader : public QDialog {
public:
    // editor has been opened (LoadBoxes); caption replaces the window's own when not empty.
    FormEditHeader(HeaderEditor& editor, const QString& caption, QWidget* parent = nullptr);

    // Shows the editor's boxes and which of them take edits.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGridLayout* buildDates();
    QGridLayout* buildFields();
    QGroupBox* buildAntenna();
    QGridLayout* buildBanners();
    void buildNotes(QVBoxLayout* layout);
    QHBoxLayout* buildButtons();
    QLineEdit* box(QString HeaderBoxes::*field, const char* name);
    QComboBox* combo(QString HeaderBoxes::*field, const char* name, const QStringList& items);
    void cmdOK_Click();

    HeaderEditor& m_editor;
    bool m_filling = false;
    QLineEdit* m_dates[2][6] = {};
    QHash<QLineEdit*, QString HeaderBoxes::*> m_boxes;
    QHash<QComboBox*, QString HeaderBoxes::*> m_combos;
    QPlainTextEdit* m_notes = nullptr;
    QLabel* m_duration = nullptr;
    QLabel* m_dual = nullptr;
    QLabel* m_file = nullptr;
    QLineEdit* m_rate = nullptr;
    QPushButton* m_edit = nullptr;
};

}  // namespace spectrograph::datafiles
