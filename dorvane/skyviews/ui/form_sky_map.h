#pragma once
// The sky map window: the map with its layers, the check boxes that choose them, the read-outs
// of Jupiter and the Sun, and the displayed date and time.

#include "dorvane/skyviews/sky_map.h"
#include "dorvane/skyviews/ui/chart_window.h"

#include <array>
#include <vector>

class QCheckBox;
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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCheckBox* checkBox(const char* name, const QString& caption, const QString& tip, const char* key,
                        bool SkyMapOptions::*option);
    void CmdMag_Click();
    void showPointer(int px, int py);
    void layOut();
    void DoDateLabels();

    SkyMapOptions m_options;
    int m_pointer = 0;
    std::vector<Star> m_stars;
    std::array<double, 361> m_horizon{};
    ChartPicture* m_picture = nullptr;
    QWidget* m_column = nullptr;
    QLabel *LBLJupAlt = nullptr, *LBLJupAz = nullptr, *LBLSunAlt = nullptr, *LBLSunAz = nullptr;
    QLabel *LBLDate = nullptr, *LBLTime = nullptr, *LBLDateFormat = nullptr;
    QToolButton* ImageCamera = nullptr;
};

}  // namespace dorvane::skyviews::ui
