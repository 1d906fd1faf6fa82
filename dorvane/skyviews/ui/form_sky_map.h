#pragma once
// The sky map window: the map with its layers, the check boxes that choose them, the read-outs
// of Jupiter and the Sun, and the displayed date and time.

#include "dorvane/skyviews/antenna_file.h"
#include "dorvane/skyviews/chart_settings.h"
#include "dorvane/skyviews/horizon_file.h"
#include "dorvane/skyviews/sky_map.h"
#include "dorvane/skyviews/ui/chart_window.h"

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QToolButton;

namespace dorvane::skyviews::ui {

class FormSkyMap : public ChartWindow {
    Q_OBJECT
public:
    explicit FormSkyMap(const ChartServices& services, QWidget* parent = nullptr);

    void refresh() override {
        GetPointer();
        UpdateSkymap();
    }
    void UpdateSkymap();
    void GetPointer();
    int Pointer() const { return m_pointer; }
    float StarMag() const { return m_options.starMagnitudeLimit; }
    const SkyMapOptions& options() const { return m_options; }
    // Where the map puts a sprite's centre for a body (pixels of the map picture).
    ChartPicture& PicSkyMap() { return *m_picture; }

    // The antenna whose beams are drawn: its file, "" or "NONE" for none.
    const QString& AntennaFileName() const { return m_antennaFileName; }
    const AntennaDefinition& antenna() const { return m_antenna; }
    const HorizonTable& horizonTable() const { return m_horizon; }
    // Reads an antenna file; a refused file is reported and changes nothing.
    bool LoadAntFile(const QString& path);
    // Reads a horizon file ("" for a flat horizon); a refused file keeps the horizon as it was.
    bool LoadHorizonFile(const QString& name);
    void cmdAnt_Click();
    void cmdDefAnt_Click();
    void cmdHorizon_Click();
    // The finder and the editor run through this, so tests can drive them.
    std::function<int(QDialog&)> runModal;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the horizon file dialog opens: the current file, else the folder horizon files are kept in.
    QString horizonDialogStart() const;
    QCheckBox* checkBox(const char* name, const QString& caption, const QString& tip, ChartSwitch which,
                        bool SkyMapOptions::*option);
    void CmdMag_Click();
    void showPointer(int px, int py);
    void layOut();
    bool hasAntenna() const;
    int runDialog(QDialog& dialog);
    void DoDateLabels();

    SkyMapOptions m_options;
    int m_pointer = 0;
    std::vector<Star> m_stars;
    HorizonTable m_horizon{};
    QString m_horizonFileName;
    QString m_antennaFileName = QStringLiteral("NONE");
    AntennaDefinition m_antenna;
    ChartPicture* m_picture = nullptr;
    QWidget* m_column = nullptr;
    QLabel *LBLJupAlt = nullptr, *LBLJupAz = nullptr, *LBLSunAlt = nullptr, *LBLSunAz = nullptr;
    QLabel *LBLDate = nullptr, *LBLTime = nullptr, *LBLDateFormat = nullptr;
    QToolButton* ImageCamera = nullptr;
    QPushButton *cmdAnt = nullptr, *cmdDefAnt = nullptr, *cmdHorizon = nullptr;
    QLabel* LBLAntName = nullptr;
};

}  // namespace dorvane::skyviews::ui
