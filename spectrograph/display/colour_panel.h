#pragma once
// The receivers' colour panels of the main window as the logic sees them: for each chart the
// offset and gain sliders, the text box that may take each slider's place and the labels above
// them. The colour controls, the charts and run control set it; the window's binding shows every
// change and gives back each slider position the user moves. A field not set yet leaves the
// window's own start state.

#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace spectrograph::display {

// One chart's panel (top: Slider1, txtColorOffset, LBLCO, SliderColorGain, txtColorGain,
// LBLColorGain; bottom: the same names ending in 2).
struct ColourChartPanel {
    std::optional<int> offset;  // the offset slider's position
    std::optional<int> offsetMaximum;
    std::optional<bool> offsetSliderShown;
    std::optional<QString> offsetText;
    std::optional<bool> offsetTextShown;
    std::optional<QString> offsetLabel;
    std::optional<int> gain;  // the gain slider's position, in tenths
    std::optional<bool> gainSliderShown;
    std::optional<QString> gainText;
    std::optional<bool> gainTextShown;
    std::optional<QString> gainLabel;
    std::optional<bool> gainLabelShown;

    bool operator==(const ColourChartPanel&) const = default;
};

struct ColourPanelView {
    std::array<ColourChartPanel, 2> charts;  // the top chart's, then the bottom's

    bool operator==(const ColourPanelView&) const = default;
};

class ColourPanel {
public:
    const ColourPanelView& view() const { return m_view; }
    // chart: 1 top, 2 bottom.
    const ColourChartPanel& chart(int chart) const { return m_view.charts[index(chart)]; }

    // What the logic reads back, with the window's defaults for what was never set.
    int offset(int c) const { return chart(c).offset.value_or(0); }
    int offsetMaximum(int c, int fallback) const { return chart(c).offsetMaximum.value_or(fallback); }
    int gain(int c) const { return chart(c).gain.value_or(0); }
    bool gainTextShown(int c) const { return chart(c).gainTextShown.value_or(true); }

    void setOffset(int c, int position) { change(c, &ColourChartPanel::offset, position); }
    void setOffsetMaximum(int c, int maximum) { change(c, &ColourChartPanel::offsetMaximum, maximum); }
    void setOffsetSliderShown(int c, bool shown) { change(c, &ColourChartPanel::offsetSliderShown, shown); }
    void setOffsetText(int c, const QString& text) { change(c, &ColourChartPanel::offsetText, text); }
    void setOffsetTextShown(int c, bool shown) { change(c, &ColourChartPanel::offsetTextShown, shown); }
    void setOffsetLabel(int c, const QString& text) { change(c, &ColourChartPanel::offsetLabel, text); }
    void setGain(int c, int tenths) { change(c, &ColourChartPanel::gain, tenths); }
    void setGainSliderShown(int c, bool shown) { change(c, &ColourChartPanel::gainSliderShown, shown); }
    void setGainText(int c, const QString& text) { change(c, &ColourChartPanel::gainText, text); }
    void setGainTextShown(int c, bool shown) { change(c, &ColourChartPanel::gainTextShown, shown); }
    void setGainLabel(int c, const QString& text) { change(c, &ColourChartPanel::gainLabel, text); }
    void setGainLabelShown(int c, bool shown) { change(c, &ColourChartPanel::gainLabelShown, shown); }

    // Called with every changed view; one listener, the window's binding.
    void setListener(std::function<void(const ColourPanelView&)> listener) {
        m_listener = std::move(listener);
    }

private:
    static std::size_t index(int chart) { return chart == 1 ? 0 : 1; }

    template <typename T>
    void change(int c, std::optional<T> ColourChartPanel::*field, const std::type_identity_t<T>& value) {
        std::optional<T>& now = m_view.charts[index(c)].*field;
        if (now == value)
            return;
        now = value;
        if (m_listener)
            m_listener(m_view);
    }

    ColourPanelView m_view;
    std::function<void(const ColourPanelView&)> m_listener;
};

}  // namespace spectrograph::display
