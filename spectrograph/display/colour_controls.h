#pragma once
// Colour tables and the colour controls of both charts: offsets, gains, processing mode,
// linking, the fixed offset, the reset to the remote colours and the colour-scale strip.
// Offsets and gains are station settings (section HOME); the rest live in "Settings".

#include <QImage>
#include <QString>

#include "spectrograph/display/colour_panel.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/state/chart_colours.h"

namespace spectrograph::display {

class ColourControls final : public state::ChartColours {
public:
    static constexpr int kScaleStripWidthPx = 256;
    static constexpr int kScaleStripHeightPx = 12;
    static constexpr qint64 kMaxTableBytes = 16 * 1024 * 1024;

    ColourControls(Waterfall& waterfall, const QString& colorFilesDir);

    // Table loading; cfile becomes the path actually used.
    void LoadColorFile(QString& cfile) override;
    void PickColorFile();
    const QImage& PicColorScale() const { return m_colorScale; }

    // Offsets and gains.
    void ResetColorOffset(int whichone) override;
    void takeStoredColours(double offset, double offset2, float gain, float gain2) override;
    void SetColorOffset(double a, int w) override;
    void SetColorGain(double a) override;
    void SetColorGain2(double a) override;
    void scaleToADCres() override { m_w.ensurePalette(); }

    // Controls.
    void sliderRightDown(int chart);  // Slider1 / Slider2
    void slider1ButtonUp();
    void slider2ButtonUp();
    void txtColorOffsetEnter(int chart, const QString& text);
    void gainSliderRightDown(int chart);  // SliderColorGain / SliderColorGain2
    void gainSliderButtonUp(int chart);
    void txtColorGainEnter(int chart, const QString& text);
    void txtColorGainEscape(int chart);
    void chkLinkControlsClick(bool ticked);
    void mnuColorMultiplyClick();
    void mnuNoMultiplyClick();
    void mnuNonLinearClick();
    void mnuFixedOffsetClick();
    void mnuResetOffsettoZeroClick();
    void mnuResetColortoRemoteClick();
    void PicColorScaleMouseMove(double x);
    void PicColorScaleLostFocus();

private:
    platform::SettingsStore& settings() { return m_w.settings(); }
    platform::UserPrompts& prompts() { return m_w.prompts(); }
    bool twoReceiverData() const;
    bool canRedraw() const;
    void redraw();
    void drawColourScale();
    // Both charts' gain sliders, boxes and labels shown or hidden.
    void showGains(bool shown);
    void loadError(const QString& path, const QString& description, int step);
    QString resolveTablePath(QString path, bool& cancelled);

    Waterfall& m_w;
    state::RunState& m_run;
    state::DisplayState& m_d;
    ControlModel& m_controls;
    ColourPanel& m_panel;
    const QString& m_colorFilesDir;
    QImage m_colorScale;
};

}  // namespace spectrograph::display
