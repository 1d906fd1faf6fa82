#pragma once
// The alt-az chart window: the day's paths of Jupiter and the Sun, their sprites at the present
// moment, the displayed time and Jupiter's altitude and azimuth.

#include "dorvane/skyviews/chart_settings.h"
#include "dorvane/skyviews/sprites.h"
#include "dorvane/skyviews/ui/chart_window.h"

#include <QImage>

class QCheckBox;
class QLabel;
class QToolButton;

namespace dorvane::skyviews::ui {

class FormAltAz : public ChartWindow {
    Q_OBJECT
public:
    explicit FormAltAz(const ChartServices& services, QWidget* parent = nullptr);

    void refresh() override { UpdateAltAz(); }
    void UpdateAltAz();
    void GetPointer();
    void AllPlots();
    void DoLabels();
    const QImage& chart() const { return m_chart; }
    QRect JupSpriteRect() const { return m_jupiter.rect(); }
    QRect SunSpriteRect() const { return m_sun.rect(); }
    bool JupSpriteSaved() const { return m_jupiter.saved(); }
    bool SunSpriteSaved() const { return m_sun.saved(); }

private:
    QCheckBox* plotBox(const char* name, const QString& caption, const QString& tip, ChartSwitch which);

    ChartPicture* Pic1 = nullptr;
    QCheckBox *ChkPlotJupiter = nullptr, *ChkPlotSun = nullptr;
    QLabel *LBLDateTime = nullptr, *LBLaltAz = nullptr;
    QToolButton* ImageCamera = nullptr;
    QImage m_chart;
    SavedSprite m_jupiter, m_sun;
    int m_pointer = 0;
};

}  // namespace dorvane::skyviews::ui
