#pragma once
// FormSlopeNotePad ("Spectrogram Annotations"): the list of every annotation, slope and live
// annotation, with the commands to go to, delete and save them, the "Hide between entries" switch
// and the font and colour of the annotations on the charts.

#include <QMainWindow>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace spectrograph::display {

class Annotations;

class FormSlopeNotePad : public QMainWindow {
    Q_OBJECT
public:
    FormSlopeNotePad(Annotations& annotations, QWidget* parent = nullptr);
    QTreeWidget* LV() const { return m_list; }
    // Refills the list from the table; with 4 or more entries the last row is selected and shown.
    void UpdateList();
    // The row of the current selection (from 1), 0 when none.
    int selectedRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LV_AfterLabelEdit(QTreeWidgetItem* item, int column);

    Annotations& m_annotations;
    QTreeWidget* m_list = nullptr;
    QCheckBox* m_hide = nullptr;
    bool m_loading = true;
    bool m_filling = false;
};

}  // namespace spectrograph::display
