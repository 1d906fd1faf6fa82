#pragma once
// The observer location window: latitude, longitude, zones, the world map, place lists and
// observer files.

#include "dorvane/planner/observer_editor.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dorvane::planner {
class PlannerCore;
}

namespace dorvane::planner::ui {

class FormObserver : public QDialog {
    Q_OBJECT
public:
    FormObserver(PlannerCore& core, const QString& shareFolder, QWidget* parent = nullptr);

    ObserverEditor& editor() { return m_editor; }
    std::function<int(QDialog&)> runModal;

    // Pointer events over the map, in map pixels.
    void mapMouseMove(int x, int y);
    void mapRightPress();

    void CmdApply_Click();
    void CmdOK_Click();
    void CmdLoad_Click();
    void CmdSave_Click();
    void CmdCities_Click();
    void CmdTZ_Click();

private:
    void showBoxes();
    void listRegion(const QString& region);
    void listCity(const QString& city);
    void hideLists();

    PlannerCore& m_core;
    QString m_shareFolder;
    ObserverEditor m_editor;
    bool m_showing = false;
    QLineEdit *Txtlat, *TxtLng, *TxtTZ, *txtSCTZ;
    QCheckBox *chkDetectTZ, *ChkMakeDefault;
    QPushButton* cmdEW;
    QLabel *LBLLatLng, *LBLObFileName, *m_regionLabel, *m_cityLabel;
    QListWidget *ListRegions, *ListCities;
};

}  // namespace dorvane::planner::ui
