// The View menu's chart options, the scale factor box and the view stored with the settings.
#include "spectrograph/display/waterfall.h"

#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/view_settings.h"

namespace spectrograph::display {
// A count of zero or less and an empty format leave the present values alone, while both flags are
// taken as they come. Only the view's fields change here: no menu check, caption or chart is
// updated.
void Waterfall::takeStoredView(const state::StoredView& view) {
    if (view.displayedSweeps > 0)
        m_d.SW = view.displayedSweeps;
    if (!view.frequencyFormat.isEmpty())
        m_d.FrqFormat = view.frequencyFormat;
    m_d.ShowMilliseconds = view.showMilliseconds;
    m_d.NoDisplay = view.noDisplay;
}

void Waterfall::txtSFactorEnter(const QString& text) {
    if (applyScaleFactorText(m_d, m_times.sweeps, text)) {
        // The data for the left edge is loaded before drawing, the same order as in SetChartTimes.
        m_chunks.LoadChunk(m_d.LeftSweep);
        DrawScrn();
    }
    // Written for refused text too, so the box goes back to the factor in force.
    m_controls.setCaption(ControlId::txtSFactor, common::plainText(m_d.SweepsPerColumn));
}

void Waterfall::mnuDisplayedSweepsClick() {
    const auto answer = m_prompts.input(QStringLiteral("Enter number of displayed sweeps. Min. 100 Max 1200"),
                                        QStringLiteral("Sweeps"), QString::number(m_d.SW));
    // An answer that gives no count ends here, before the view, the settings or the caption
    // change.
    const auto sw = parseDisplayedSweeps(answer);
    if (!sw)
        return;
    m_d.SW = *sw;
    storeDisplayedSweeps(m_settings, m_d.SW);
    m_controls.setCaption(ControlId::mnuDisplayedSweeps,
                          QStringLiteral("Number of Displayed Spectra: ") + QString::number(m_d.SW));
    // The charts are set up again only once SW holds the new count, and the window is laid out
    // after that.
    SetUpCharts();
    m_window.relayout();
}

void Waterfall::mnuSigDigitsClick() {
    const auto answer = m_prompts.input(
        QStringLiteral("Enter the number of significant digits (0-3) for the frequency display.\r\n\r\n"
                       "Examples: 0 = 21, 1 = 21.1, 2 = 21.12, 3 = 21.123"),
        QStringLiteral("Enter Significant Digits 0 to 3"), QString());
    // A refused answer keeps the current format, which is then simply stored again.
    if (const auto format = frqFormatForAnswer(answer))
        m_d.FrqFormat = *format;
    storeFrequencyFormat(m_settings, m_d.FrqFormat);
}

// Nothing is redrawn here: the tick strips pick the flag up the next time drawTickStrip makes
// their labels.
void Waterfall::mnuShowMillisecondsClick() {
    m_d.ShowMilliseconds = !m_d.ShowMilliseconds;
    m_controls.setChecked(ControlId::mnuShowMilliseconds, m_d.ShowMilliseconds);
    storeShowMilliseconds(m_settings, m_d.ShowMilliseconds);
}

void Waterfall::mnuHideBottomDisplayClick() {
    if (!m_d.HideLowerDisplay) {
        HideLowerDisplay();
        storeHideLowerDisplay(m_settings, true);
    } else {
        ShowLowerDisplay();
        storeHideLowerDisplay(m_settings, false);
    }
}

void Waterfall::mnuNoDisplayClick() {
    m_d.NoDisplay = !m_d.NoDisplay;
    m_controls.setChecked(ControlId::mnuNoDisplay, m_d.NoDisplay);
    storeNoDisplay(m_settings, m_d.NoDisplay);
    // These texts are written only when the flag goes on; going off changes just the flag, the
    // menu check and the stored option.
    if (m_d.NoDisplay) {
        m_log.setStatusText(QStringLiteral("NO DISPLAY"));
        m_controls.setCaption(ControlId::LBLXY, QStringLiteral("DISPLAY OFF"));
    }
}

}  // namespace spectrograph::display
