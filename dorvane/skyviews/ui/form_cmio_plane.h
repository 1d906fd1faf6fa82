#pragma once
// The CML / Io-phase plane window: the plane with its background, scale and day track, the
// Jupiter sprite at the current point, and the read-outs of CML, Io phase and probability.

#include "dorvane/skyviews/chart_settings.h"
#include "dorvane/skyviews/sprites.h"
#include "dorvane/skyviews/ui/chart_window.h"

#include <QImage>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace dorvane::skyviews::ui {

class FormCMIoPlane : public ChartWindow {
    Q_OBJECT
public:
    explicit FormCMIoPlane(const ChartServices& services, QWidget* parent = nullptr);

    void refresh() override { UpdateCMIoPlane(); }
    void UpdateCMIoPlane();
    void GetPointer();
    void PlotJup();
    void PlotDay();
    void CreateBackground();
    void DoCaption();

    int CmlShift() const { return m_cmlShift; }
    double CurrentCml() const { return m_currentCml; }
    double CurrentIo() const { return m_currentIo; }
    const QImage& plane() const { return m_plane; }
    QRect JupSpriteRect() const { return m_sprite.rect(); }
    // Opens the help page; replaced by tests.
    std::function<void(const QString& path)> openDocument;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QCheckBox* option(const char* name, const QString& caption, ChartSwitch which);
    void optionClicked(QCheckBox* box, ChartSwitch which);
    bool on(const QCheckBox* box) const;

    ChartPicture* Pic1 = nullptr;
    QCheckBox *chkShift45 = nullptr, *chkShowZones = nullptr, *chkShowLegend = nullptr,
              *ChkShowScale = nullptr;
    QLabel *LBLCML = nullptr, *LBLioPhase = nullptr, *LBLProb = nullptr, *LBLTime = nullptr,
           *LBLDate = nullptr, *LBLDateFormat = nullptr, *Image1 = nullptr;
    QToolButton* ImageCamera = nullptr;
    QImage m_plane;
    SavedSprite m_sprite;
    int m_cmlShift = 0;
    int m_pointer = 0;
    double m_plottedDay = -1.0;  // the date the day track was drawn for
    float m_currentCml = 0.0f;
    float m_currentIo = 0.0f;
};

}  // namespace dorvane::skyviews::ui
