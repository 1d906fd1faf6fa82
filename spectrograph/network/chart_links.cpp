/*
 * Turns the last click kept in the display state into a time span for the planner or a frequency
 * for the recorder.
 */
#include "spectrograph/network/chart_links.h"

#include "spectrograph/network/jis_reader.h"
#include "spectrograph/network/strip_chart_source.h"
#include "spectrograph/state/display_state.h"
#include "spectrograph/state/run_state.h"

namespace spectrograph::network {

void ChartLinks::mnuGetDorvaneCharts_Click() {
    const state::DisplayState& d = m_s.display;
    const double start = d.RunStartTime;
    // Times are in days: 800 columns of 2 sweeps, each 0.5 s long, put the end 800 s after the
    // start.
    const double end = start + d.ChartWidth * m_s.sweepPeriodDays() * d.SweepsPerColumn;
    const double t = m_s.sweepTime(d.Click.MouseSweep);
    m_s.jis.mnuGetDorvaneCharts_Click(start, end, t);
}

void ChartLinks::mnuSetHalvikUDSchannel_Click() {
    const state::ClickState& c = m_s.display.Click;
    // A chart number other than 1 takes the top chart's frequency.
    const double frequencyHz = c.PopupChart == 1 ? c.BottomMouseY : c.TopMouseY;
    // The grid of the data on the chart, live or loaded.
    m_s.stripChart.mnuSetHalvikUDSchannel_Click(frequencyHz, state::ChannelGrid::of(m_s.run));
}

}  // namespace spectrograph::network
