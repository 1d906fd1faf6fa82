#pragma once
// The receivers' colour panels bound to their view, both ways: every ColourPanelView the logic
// gives moves the sliders and fills the boxes and labels, and what the user does on them (a
// slider moved or let go, a right click, Enter or Escape in a box) goes to the panel and the
// colour controls.

#include <QObject>
#include <QPointer>

#include <array>

#include "spectrograph/display/colour_panel.h"

class QAbstractSlider;
class QLabel;
class QLineEdit;

namespace spectrograph::display {

class ColourControls;

// One chart's widgets; any may be missing.
struct ColourChartWidgets {
    QAbstractSlider* offset = nullptr;  // Slider1 / Slider2
    QLineEdit* offsetText = nullptr;    // txtColorOffset / txtColorOffset2
    QLabel* offsetLabel = nullptr;      // LBLCO / LBLCO2
    QAbstractSlider* gain = nullptr;    // SliderColorGain / SliderColorGain2
    QLineEdit* gainText = nullptr;      // txtColorGain / txtColorGain2
    QLabel* gainLabel = nullptr;        // LBLColorGain / LBLColorGain2
};

class ColourPanelForm : public QObject {
public:
    // widgets: the top chart's, then the bottom's. The panel and the controls outlive the form.
    ColourPanelForm(ColourPanel& panel, ColourControls& colours,
                    const std::array<ColourChartWidgets, 2>& widgets, QObject* parent = nullptr);

private:
    struct Chart {
        QPointer<QAbstractSlider> offset;
        QPointer<QLineEdit> offsetText;
        QPointer<QLabel> offsetLabel;
        QPointer<QAbstractSlider> gain;
        QPointer<QLineEdit> gainText;
        QPointer<QLabel> gainLabel;
    };
    void connectChart(int chart);
    // The fields of the view that changed since last shown.
    void show(const ColourPanelView& view);
    void showChart(const ColourChartPanel& now, ColourChartPanel& last, const Chart& w);

    ColourPanel& m_panel;
    ColourControls& m_colours;
    std::array<Chart, 2> m_widgets;
    ColourPanelView m_shown;
};

}  // namespace spectrograph::display
