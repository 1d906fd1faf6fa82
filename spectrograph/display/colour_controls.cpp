/*
 * Keeps the colour settings of the two receivers in step between the shared display state, the
 * panel, the stored settings and the picture. Loading a table replaces the palette, while the
 * offset, gain and menu handlers change how raw values are mapped onto it. The offset setters move
 * the slider first and then run its button-up handler, which reads the slider back, so that order
 * matters. With LinkControls on, receiver 1's values are carried over to receiver 2. Redrawing
 * waits for a chart with data and no running scan.
 */
#include "spectrograph/display/colour_controls.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/colour_settings.h"
#include "spectrograph/display/colour_table.h"

namespace spectrograph::display {
namespace {

QString offsetText(double v) {
    return common::plainText(v);
}

}  // namespace

ColourControls::ColourControls(Waterfall& waterfall, const QString& colorFilesDir)
    : m_w(waterfall),
      m_run(waterfall.run()),
      m_d(waterfall.state()),
      m_controls(waterfall.controls()),
      m_panel(waterfall.colourPanel()),
      m_colorFilesDir(colorFilesDir) {}

bool ColourControls::twoReceiverData() const {
    return m_run.liveTwoReceivers();
}

bool ColourControls::canRedraw() const {
    return m_d.ChartHasData && !m_run.Scanning;
}

// Movie mode holds this redraw back. The menu handlers further down test canRedraw alone and so
// also draw in movie mode.
void ColourControls::redraw() {
    if (canRedraw() && !m_d.MovieMode)
        m_w.DrawScrn();
}

// ---- tables --------------------------------------------------------------------------------

QString ColourControls::resolveTablePath(QString path, bool& cancelled) {
    cancelled = false;
    const bool hasFolder = path.contains(u'\\') || path.contains(u'/');
    // The name is simply appended, so the folder has to end with a separator.
    if (!hasFolder)
        path = m_colorFilesDir + path;
    // Both separators are looked for and the later one counts: C:\old\blue.txt gives blue.txt.
    // Without a separator both searches return -1 and the whole text is the name.
    const QString name = path.mid(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
    // Outside the colour folder, or climbing out of it: the same name in the colour folder.
    if (!path.contains(m_colorFilesDir) || path.contains(QStringLiteral("..")))
        path = m_colorFilesDir + name;
    if (!QFileInfo::exists(path)) {
        prompts().message(QStringLiteral(" Cannot find your color file:\r\n") + path +
                          QStringLiteral("\r\nPlease select a file."));
        const QString chosen = prompts().openFileName(QStringLiteral("Load Color File"), m_colorFilesDir,
                                                      QStringLiteral("Color tables (*.txt)"));
        // A dismissed dialog is reported through cancelled, and LoadColorFile then leaves the
        // current table and the stored file name alone.
        if (chosen.isEmpty()) {
            cancelled = true;
            return path;
        }
        path = chosen;
    }
    return path;
}

void ColourControls::loadError(const QString& path, const QString& description, int step) {
    // A step of zero leaves the number after "Line = " blank, as for errors that concern the file
    // as a whole.
    const QString text = QStringLiteral("Error Loading ") + path + QStringLiteral("\r\n\r\n") + description +
                         QStringLiteral("\r\nLine = ") + (step > 0 ? QString::number(step) : QString());
    prompts().message(text, QStringLiteral("Color File Load Error"), platform::MsgButtons::Ok,
                      platform::MsgIcon::Warning);
    m_w.log().AddtoLog(text);
}

// cfile goes in and out: after the path is resolved it holds the full path used. The palette is
// replaced only once the file has been opened, measured and parsed, so a failure at one of those
// steps keeps the colours in use.
void ColourControls::LoadColorFile(QString& cfile) {
    if (cfile.isEmpty())
        return;
    bool cancelled = false;
    QString path = resolveTablePath(cfile, cancelled);
    if (cancelled)
        return;
    path.replace(QStringLiteral("TARVO-R"), QStringLiteral("TARVO_R"));
    m_d.ColorFileName = path;
    cfile = path;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loadError(path, file.errorString(), 0);
        return;
    }
    // The size is checked first so that an oversized file gives a message. The limit on the read
    // keeps the memory bounded as well.
    if (file.size() > kMaxTableBytes) {
        loadError(path, QStringLiteral("File too large"), 0);
        return;
    }
    auto palette = parseColourTable(file.read(kMaxTableBytes));
    if (!palette.ok()) {
        loadError(path, palette.errorText(), 0);
        return;
    }
    m_d.Palette = std::move(palette.value());
    // The strip is about to be painted afresh, so there is no old mark to take away; -1 says so to
    // PicColorScaleMouseMove.
    m_d.ColorScaleMarker = -1;
    if (m_run.ADCres > 0)
        m_d.PaletteScale =
            paletteScaleFor(static_cast<int>(m_d.Palette.size()), m_run.ADCres, m_d.PaletteScale);
    // The waterfall is told of the new palette before the strip is drawn, because the strip takes
    // its colours through the waterfall.
    m_w.paletteChanged();
    drawColourScale();
    m_d.ColorTableName = colourTableName(path);
    m_controls.setCaption(ControlId::LBLColorFile, m_d.ColorTableName);
    m_controls.setToolTip(ControlId::LBLColorFile, m_d.ColorTableName);
    // Stored only after a successful load, so a table that cannot be parsed is not remembered.
    storeColourFile(settings(), path);
    // The sweeps at the left edge of the view are loaded again before drawing. A running scan or a
    // quitting program is left undisturbed.
    if (m_d.ChartHasData && !m_run.Scanning && !m_run.Quitting) {
        m_w.chunks().LoadChunk(m_d.LeftSweep);
        m_w.DrawScrn();
    }
}

void ColourControls::PickColorFile() {
    QString chosen = prompts().openFileName(QStringLiteral("Load Color File"), m_colorFilesDir,
                                            QStringLiteral("Color tables (*.txt)"));
    // The picked file goes through resolveTablePath like a stored name, so one picked outside the
    // colour folder is looked for by its name inside that folder.
    if (!chosen.isEmpty())
        LoadColorFile(chosen);
}

void ColourControls::drawColourScale() {
    m_colorScale = QImage(kScaleStripWidthPx, kScaleStripHeightPx, QImage::Format_RGB32);
    // The background stays visible where a value has no palette entry, and across the whole strip
    // while ADCres is not yet known.
    m_colorScale.fill(kChartBackground);
    const int adc = m_run.ADCres;
    if (adc <= 0)
        return;
    const MappingContext c = m_w.mappingContext();
    for (int px = 0; px < kScaleStripWidthPx; ++px) {
        // Spreads the values from 0 to ADCres evenly over the strip, so the middle pixel stands
        // for half of ADCres. Multiplying as double keeps a large product from overflowing int.
        const int i = static_cast<int>(static_cast<double>(px) * adc / kScaleStripWidthPx);
        const int index = paletteIndex(i, c);
        if (index < 0)
            continue;
        const QRgb colour = m_w.paletteRgb(index);
        for (int y = 0; y < kScaleStripHeightPx; ++y)
            m_colorScale.setPixel(px, y, colour);
    }
}

// x is a raw value between 0 and ADCres, not a pixel. The caption shows it as a percentage of
// ADCres and as the value before gain and normalisation.
void ColourControls::PicColorScaleMouseMove(double x) {
    const int adc = std::max(m_run.ADCres, 1);
    const double percent = std::floor(100.0 * x / adc);
    const double gain = m_d.ColorGain != 0 ? m_d.ColorGain : 1.0;
    const double norm = m_d.NormalizeArray.size() > 10 ? m_d.NormalizeArray[10] : 0;
    // With x = 1000, gain 2 and a normalisation of 100 this gives 500 - 100 = 400. Entry 10 of the
    // array stands for the whole chart here; an array too short to hold it counts as 0, and a zero
    // gain as 1.
    const double value = std::floor(x / gain) - norm;
    m_controls.setCaption(ControlId::LBLColorFile,
                          common::strText(percent) + QStringLiteral("%    ") + common::strText(value));
    // The strip holds kScaleStripWidthPx pixels for the values 0 to ADCres.
    auto pixelOf = [adc](double v) {
        // The value ADCres itself would fall one pixel past the end, so the result is clamped to
        // the last column.
        return std::clamp(static_cast<int>(v * kScaleStripWidthPx / adc), 0, kScaleStripWidthPx - 1);
    };
    // Two pixels wide, so the mark stays visible when the strip is shown narrower than it is.
    auto paintColumn = [this](int px, QRgb colour) {
        for (int column = px; column <= px + 1; ++column) {
            if (column < 0 || column >= m_colorScale.width())
                continue;
            for (int y = 0; y < m_colorScale.height(); ++y)
                m_colorScale.setPixel(column, y, colour);
        }
    };
    if (!m_colorScale.isNull()) {
        if (x >= 0 && x <= adc)
            paintColumn(pixelOf(x), kChartBackground);
        // The mark may date from a larger ADCres. It is pulled back into the range, and below the
        // limit of its 16-bit type, before it is turned into a palette index.
        if (m_d.ColorScaleMarker > adc)
            m_d.ColorScaleMarker = static_cast<std::int16_t>(std::min(adc, 32767));
        // The previous mark gets its palette colour back.
        if (m_d.ColorScaleMarker >= 0) {
            const int index = paletteIndex(m_d.ColorScaleMarker, m_w.mappingContext());
            if (index >= 0)
                paintColumn(pixelOf(m_d.ColorScaleMarker), m_w.paletteRgb(index));
        }
    }
    // The mark is remembered as a value and not as a pixel, so the next move can work out both its
    // column and the colour to put back.
    if (x > 0 && x <= adc)
        m_d.ColorScaleMarker = static_cast<std::int16_t>(common::roundHalfEven(x));
}

void ColourControls::PicColorScaleLostFocus() {
    // The label doubles as the pointer read-out, so the table's name is put back when the strip
    // loses the focus.
    m_controls.setCaption(ControlId::LBLColorFile, m_d.ColorTableName);
}

// ---- offsets and gains ---------------------------------------------------------------------

void ColourControls::ResetColorOffset(int whichone) {
    // An offset outside 0 to half of ADCres is dropped to 0 and not moved to the nearest limit:
    // with ADCres 4096, 2048 stays and 2100 becomes 0. Both offsets are checked whatever whichone
    // says; it only selects whose slider and label are refreshed, with 3 for both.
    const double limit = m_run.ADCres / 2.0;
    if (m_d.FixedColorOffset < 0 || m_d.FixedColorOffset > limit)
        m_d.FixedColorOffset = 0;
    if (m_d.FixedColorOffset2 < 0 || m_d.FixedColorOffset2 > limit)
        m_d.FixedColorOffset2 = 0;
    if (whichone == 1 || whichone == 3) {
        m_panel.setOffset(1, static_cast<int>(common::roundHalfEven(m_d.FixedColorOffset)));
        m_panel.setOffsetLabel(1, QStringLiteral("Color Offset ") + offsetText(m_d.FixedColorOffset));
    }
    if (whichone == 2 || whichone == 3) {
        m_panel.setOffset(2, static_cast<int>(common::roundHalfEven(m_d.FixedColorOffset2)));
        m_panel.setOffsetLabel(2, QStringLiteral("Color Offset ") + offsetText(m_d.FixedColorOffset2));
    }
}

// Fills the display state alone. The panel, the stored settings and the picture are not touched,
// and no range is checked.
void ColourControls::takeStoredColours(double offset, double offset2, float gain, float gain2) {
    m_d.FixedColorOffset = offset;
    m_d.FixedColorOffset2 = offset2;
    m_d.ColorGain = gain;
    m_d.ColorGain2 = gain2;
}

void ColourControls::SetColorOffset(double a, int w) {
    auto sliderTo = [&](int chart) {
        const int max = m_panel.offsetMaximum(chart, m_run.ADCres / 2);
        // NaN and infinity put the slider at 0, because converting them to int is undefined.
        const double rounded = std::isfinite(a) ? common::roundHalfEven(a) : 0;
        m_panel.setOffset(chart, static_cast<int>(std::clamp(rounded, 0.0, static_cast<double>(max))));
    };
    if (w == 1) {
        sliderTo(1);
        // The button-up handler takes the slider's whole number as the offset, stores it and
        // redraws. That is why the exact value is written again after it: for 120.4 the handler
        // leaves 120, and the lines below restore 120.4.
        slider1ButtonUp();
        m_panel.setOffsetTextShown(1, false);
        m_panel.setOffsetSliderShown(1, true);
        m_d.FixedColorOffset = a;
        storeColourOffset(settings(), m_w.home(), 1, a);
        m_panel.setOffsetText(1, offsetText(a));
        ResetColorOffset(1);
    }
    // With linked controls a change to receiver 1 runs this part too and gives both receivers the
    // same offset. A change to receiver 2 leaves receiver 1 alone.
    if (w == 2 || m_d.LinkControls) {
        sliderTo(2);
        slider2ButtonUp();
        m_panel.setOffsetTextShown(2, false);
        m_panel.setOffsetSliderShown(2, true);
        m_d.FixedColorOffset2 = a;
        storeColourOffset(settings(), m_w.home(), 2, a);
        m_panel.setOffsetText(2, offsetText(a));
        ResetColorOffset(2);
    }
}

void ColourControls::SetColorGain(double a) {
    // The negated comparison also refuses NaN. A refused gain shows a message and leaves the
    // state, the panel and the stored value unchanged.
    if (!(a > 0) || a > 10) {
        prompts().message(QStringLiteral("Color Gain must be greater than 0 and less than or equal to 10."));
        return;
    }
    m_d.ColorGain = static_cast<float>(a);
    // The gain slider counts in tenths, so a gain of 1.5 is position 15.
    m_panel.setGain(1, static_cast<int>(common::roundHalfEven(a * 10)));
    m_panel.setGainLabel(1, QStringLiteral("Color Gain ") + common::plainTextSingle(m_d.ColorGain));
    storeColourGain(settings(), m_w.home(), 1, m_d.ColorGain);
    // A linked receiver 2 follows only when there is data of two receivers.
    if (m_d.LinkControls && twoReceiverData())
        SetColorGain2(a);
}

void ColourControls::SetColorGain2(double a) {
    if (!(a > 0) || a >= 10) {
        prompts().message(QStringLiteral("Color Gain must be greater than 0 and less than 10."));
        return;
    }
    m_d.ColorGain2 = static_cast<float>(a);
    m_panel.setGain(2, static_cast<int>(common::roundHalfEven(a * 10)));
    m_panel.setGainLabel(2, QStringLiteral("Color Gain ") + common::plainTextSingle(m_d.ColorGain2));
    storeColourGain(settings(), m_w.home(), 2, m_d.ColorGain2);
}

// ---- controls ------------------------------------------------------------------------------

void ColourControls::sliderRightDown(int chart) {
    // The text box opens with the slider's current position and takes its place.
    // txtColorOffsetEnter swaps the two back.
    m_panel.setOffsetText(chart, QString::number(m_panel.offset(chart)));
    m_panel.setOffsetTextShown(chart, true);
    m_panel.setOffsetSliderShown(chart, false);
}

void ColourControls::slider1ButtonUp() {
    const int position = m_panel.offset(1);
    m_d.FixedColorOffset = position;
    // Linked controls copy the position to receiver 2 before the range check, so that both offsets
    // are checked and shown in one call.
    if (m_d.LinkControls) {
        m_d.FixedColorOffset2 = position;
        ResetColorOffset(3);
    } else {
        ResetColorOffset(1);
    }
    m_panel.setOffsetLabel(1, QStringLiteral("Color Offset ") + QString::number(position));
    // Stored after ResetColorOffset, so what goes into the settings is the range-checked offset
    // and not the bare slider position.
    storeColourOffset(settings(), m_w.home(), 1, m_d.FixedColorOffset);
    if (twoReceiverData())
        storeColourOffset(settings(), m_w.home(), 2, m_d.FixedColorOffset2);
    redraw();
}

void ColourControls::slider2ButtonUp() {
    m_d.FixedColorOffset2 = m_panel.offset(2);
    // The check comes before the label and the storing, so both see the corrected offset. Receiver
    // 1 is not affected, linked or not.
    ResetColorOffset(2);
    m_panel.setOffsetLabel(2, QStringLiteral("Color Offset ") + offsetText(m_d.FixedColorOffset2));
    storeColourOffset(settings(), m_w.home(), 2, m_d.FixedColorOffset2);
    redraw();
}

void ColourControls::txtColorOffsetEnter(int chart, const QString& text) {
    // Fractions are rounded down: 12.7 becomes 12. A negative entry such as -0.5 becomes -1, which
    // ResetColorOffset then turns into 0.
    const double value = std::floor(common::val(text));
    if (chart == 1) {
        m_d.FixedColorOffset = value;
        if (m_d.LinkControls && twoReceiverData()) {
            m_d.FixedColorOffset2 = value;
            ResetColorOffset(3);
        } else {
            ResetColorOffset(1);
        }
    } else {
        m_d.FixedColorOffset2 = value;
        ResetColorOffset(2);
    }
    m_panel.setOffsetTextShown(chart, false);
    m_panel.setOffsetSliderShown(chart, true);
    redraw();
}

void ColourControls::gainSliderRightDown(int chart) {
    // Works as a toggle: the text box and the slider trade places, and exactly one of them is
    // shown afterwards.
    const bool textShown = !m_panel.gainTextShown(chart);
    m_panel.setGainTextShown(chart, textShown);
    m_panel.setGainSliderShown(chart, !textShown);
}

void ColourControls::gainSliderButtonUp(int chart) {
    double g = m_panel.gain(chart) / 10.0;
    // Slider position 0 would mean a gain of 0, which the gain setters refuse. It is raised to
    // 0.1, and the slider moves to position 1 to match.
    if (g < 0.1) {
        g = 0.1;
        m_panel.setGain(chart, 1);
    }
    m_panel.setGainText(chart, common::plainText(g));
    storeColourGain(settings(), m_w.home(), chart, static_cast<float>(g));
    m_panel.setGainLabel(chart, QStringLiteral("Color Gain ") + common::plainText(g));
    if (chart == 1)
        SetColorGain(g);
    else
        SetColorGain2(g);
    redraw();
}

void ColourControls::txtColorGainEnter(int chart, const QString& text) {
    const double g = common::val(text);
    if (chart == 1)
        SetColorGain(g);
    else
        SetColorGain2(g);
    // The box closes even when the gain was refused, so the slider comes back with the gain that
    // was in force before.
    txtColorGainEscape(chart);
    redraw();
}

void ColourControls::txtColorGainEscape(int chart) {
    m_panel.setGainTextShown(chart, false);
    m_panel.setGainSliderShown(chart, true);
}

void ColourControls::chkLinkControlsClick(bool ticked) {
    // Ticks made while the form is being set up are ignored, so they neither overwrite the stored
    // choice nor copy values between the receivers.
    if (m_run.FormLoading)
        return;
    m_d.LinkControls = ticked;
    // While linked, receiver 2's controls are locked, since its values come from receiver 1.
    for (const ControlId id : {ControlId::FrameColorControls2, ControlId::Slider2,
                               ControlId::SliderColorGain2, ControlId::LBLCO2, ControlId::LBLColorGain2})
        m_controls.setEnabled(id, !ticked);
    storeLinkControls(settings(), ticked);
    if (ticked) {
        // Linking lets receiver 1 win: its offset and gain replace those of receiver 2. Unlinking
        // does not bring the former values back.
        m_d.FixedColorOffset2 = m_d.FixedColorOffset;
        m_d.ColorGain2 = m_d.ColorGain;
        SetColorGain(static_cast<double>(m_d.ColorGain));
        SetColorGain2(static_cast<double>(m_d.ColorGain));
        ResetColorOffset(3);
        m_panel.setGainLabel(2, QStringLiteral("Color Gain ") + common::plainTextSingle(m_d.ColorGain2));
    }
    m_w.runCommands().SelectSpecMenu(m_run.Spec);
}

void ColourControls::mnuColorMultiplyClick() {
    // The three menu entries exclude each other and have to agree with the ColorMultiply and
    // NonLinear flags set below.
    m_controls.setChecked(ControlId::mnuColorMultiply, true);
    m_controls.setChecked(ControlId::mnuNoMultiply, false);
    m_controls.setChecked(ControlId::mnuNonLinear, false);
    m_d.ColorMultiply = true;
    m_d.NonLinear = false;
    m_controls.setVisible(ControlId::LBLNLCG, false);
    m_panel.setGainSliderShown(1, true);
    m_panel.setGainTextShown(1, false);
    // SetColorGain refuses a gain above 10 with a message, so a larger one left over from before
    // is brought down first.
    if (m_d.ColorGain > 10)
        m_d.ColorGain = 10;
    SetColorGain(static_cast<double>(m_d.ColorGain));
    m_panel.setGainLabelShown(1, true);
    m_panel.setGainLabelShown(2, true);
    m_panel.setGainSliderShown(2, true);
    // The stored process number is 1 for multiplying, 0 for none and 2 for non-linear.
    storeColourProcess(settings(), 1);
    if (canRedraw())
        m_w.DrawScrn();
}

void ColourControls::showGains(bool shown) {
    for (const int chart : {1, 2}) {
        m_panel.setGainSliderShown(chart, shown);
        m_panel.setGainTextShown(chart, shown);
        m_panel.setGainLabelShown(chart, shown);
    }
}

void ColourControls::mnuNoMultiplyClick() {
    m_controls.setChecked(ControlId::mnuNoMultiply, true);
    m_controls.setChecked(ControlId::mnuColorMultiply, false);
    m_controls.setChecked(ControlId::mnuNonLinear, false);
    m_d.ColorMultiply = false;
    m_d.NonLinear = false;
    // The gain plays no part without multiplication, so its sliders, text boxes and labels are
    // hidden for both charts.
    showGains(false);
    m_controls.setVisible(ControlId::LBLNLCG, false);
    storeColourProcess(settings(), 0);
    if (canRedraw())
        m_w.DrawScrn();
}

void ColourControls::mnuNonLinearClick() {
    // A click on the entry already in force switches it off again. The gain controls are hidden
    // while it is on and come back when it goes off.
    const bool on = !m_d.NonLinear;
    m_controls.setChecked(ControlId::mnuNonLinear, on);
    m_controls.setChecked(ControlId::mnuColorMultiply, false);
    m_controls.setChecked(ControlId::mnuNoMultiply, false);
    m_d.ColorMultiply = false;
    m_d.NonLinear = on;
    showGains(!on);
    m_controls.setVisible(ControlId::LBLNLCG, on);
    if (on)
        storeColourProcess(settings(), 2);
    if (canRedraw())
        m_w.DrawScrn();
}

void ColourControls::mnuFixedOffsetClick() {
    m_w.log().setLastNamedRoutine(QStringLiteral("mnuFixedOffset"));
    const int channels = m_run.geometry.NumChannels;
    double sum = 0;
    // The mean of the normalisation values is offered as the default answer. The second bound
    // protects against an array shorter than the channel count, and without channels the proposal
    // is 0.
    for (int p = 0; p < channels && p < static_cast<int>(m_d.NormalizeArray.size()); ++p)
        sum += m_d.NormalizeArray[static_cast<size_t>(p)];
    const QString proposal = common::strText(channels > 0 ? sum / channels : 0);
    const auto answer =
        prompts().input(QStringLiteral("Input Fixed Color Offset ..Max 2500"), QString(), proposal);
    // Cancelling or clearing the input changes nothing, and a number above 2500 is dropped without
    // a message.
    if (!answer || answer->isEmpty())
        return;
    const double number = common::val(*answer);
    if (number > 2500)
        return;
    m_d.FixedColorOffset = number;
    ResetColorOffset(1);
    storeColourOffset(settings(), m_w.home(), 1, m_d.FixedColorOffset);
    const int max = m_panel.offsetMaximum(1, m_run.ADCres / 2);
    // slider1ButtonUp takes the offset from the slider, so the slider has to be moved first. The
    // offset that remains is therefore a whole number: 150.6 ends as 151 if the slider reaches
    // that far.
    m_panel.setOffset(
        1, static_cast<int>(std::clamp(common::roundHalfEven(number), 0.0, static_cast<double>(max))));
    slider1ButtonUp();
    if (canRedraw())
        m_w.DrawScrn();
}

void ColourControls::mnuResetOffsettoZeroClick() {
    m_d.FixedColorOffset = 0;
    m_d.FixedColorOffset2 = 0;
    // Puts both sliders and labels at zero, so the handler below reads 0 back and not the old
    // position.
    ResetColorOffset(3);
    m_panel.setOffset(1, 0);
    slider1ButtonUp();
    storeColourOffset(settings(), m_w.home(), 1, 0);
    // The button-up handler stores receiver 2's offset only with two-receiver data; this line
    // stores the zero in the other case as well.
    storeColourOffset(settings(), m_w.home(), 2, 0);
    if (canRedraw())
        m_w.DrawScrn();
}

void ColourControls::mnuResetColortoRemoteClick() {
    // The flag is up while several setters run in a row, each of which may ask for a redraw, and
    // goes down before the drawing at the end.
    m_d.NoRedraw = true;
    // -999 marks a value that is not available, and the local setting then stays as it is. Each of
    // the four values is judged on its own.
    if (m_d.RemoteColorOffset != -999)
        SetColorOffset(m_d.RemoteColorOffset, 1);
    if (m_d.RemoteColorOffset2 != -999)
        SetColorOffset(m_d.RemoteColorOffset2, 2);
    if (m_d.RemoteColorGain != -999)
        SetColorGain(m_d.RemoteColorGain);
    if (m_d.RemoteColorGain2 != -999)
        SetColorGain2(m_d.RemoteColorGain2);
    // The menu handler is called only when normalisation is on, so that the click turns it off.
    // The correction file below is handled the other way round: clicked only when loaded and not
    // yet applied, and only on a client.
    if (m_w.corrections().normalizeOn())
        m_w.corrections().mnuNormalizeClick();
    const auto& correction = m_w.correction();
    if (m_run.isClientMode() && correction.CorrectionLoaded && !correction.ApplyCorrection)
        m_w.corrections().mnuUseCorrectionFileClick();
    m_d.NoRedraw = false;
    if (m_run.isStandAlone() && m_d.ChartHasData)
        m_w.DrawScrn();
}

}  // namespace spectrograph::display
