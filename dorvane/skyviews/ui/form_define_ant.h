#pragma once
// "Define Antenna": creates, loads, edits and saves antenna files, one lobe at a time in the
// boxes, all lobes on a small polar map of its own.

#include "dorvane/skyviews/antenna_file.h"
#include "dorvane/skyviews/chart_services.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QAction;

namespace dorvane::skyviews::ui {

class ChartPicture;

// Reads an antenna file into antenna; a refused file is reported to the user and changes nothing.
bool readAntennaInto(const ChartServices& services, const QString& path, AntennaReader reader,
                     AntennaDefinition& antenna);

class FormDefineAnt : public QDialog {
    Q_OBJECT
public:
    explicit FormDefineAnt(const ChartServices& services, QWidget* parent = nullptr);

    const AntennaDefinition& antenna() const { return m_antenna; }
    int CurrentLobe() const { return m_currentLobe; }
    bool Changed() const { return m_changed; }
    ChartPicture& PicSkyMap() { return *m_picture; }

    void mnuNew_Click();
    void mnuLoadAnt_Click();
    // False when the user cancelled or the file could not be written.
    bool mnuSaveAnt_Click();
    void cmdLobeDown_Click();
    void cmdLobeUp_Click();
    void cmdUpdate_Click();

    // Closing with unsaved edits asks first; Cancel keeps the window open.
    void done(int result) override;

private:
    void txtLobes_Change();
    void UpdateLobeBoxes();
    void DrawLobes();
    void DrawSkyGrid();
    // False when the file was refused; the antenna is then unchanged.
    bool LoadAntennaFile(const QString& path);
    void drawMap(const AntennaDefinition& shown);
    QString folder() const;
    void showPointer(int px, int py);
    QLineEdit* box(const char* name, const QString& text, const QString& tip);

    const ChartServices& m_services;
    AntennaDefinition m_antenna;
    int m_currentLobe = 1;
    bool m_changed = false;
    bool m_loading = false;
    bool m_asking = false;
    ChartPicture* m_picture = nullptr;
    QLineEdit *txtName = nullptr, *txtLobes = nullptr, *txtALT = nullptr, *txtAZ = nullptr;
    QLineEdit *txtNSBW = nullptr, *txtEWBW = nullptr, *txtGain = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel *LBLLobe = nullptr, *LBLpt = nullptr;
    QPushButton *cmdLobeDown = nullptr, *cmdLobeUp = nullptr, *cmdUpdate = nullptr;
};

}  // namespace dorvane::skyviews::ui
