/*
 * Handles the buttons and menu commands that move the chart view over the sweeps in hand, set the
 * averaging count and switch the scope view. The handlers share the Waterfall's DisplayState: a
 * move first checks whether there is anywhere to go, then writes LeftSweep and, where needed,
 * RightSweep and SweepsPerColumn, and calls reload() last so that the new view is loaded and
 * drawn. The scope commands instead choose which canvas each visible chart shows and then report
 * the change through chartsChanged() when they have swapped one.
 */
#include "spectrograph/display/chart_navigation.h"
#include "spectrograph/state/channel_grid.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "common/date_value.h"
#include "common/number_text.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/view_settings.h"
#include "spectrograph/display/waterfall.h"

namespace spectrograph::display {

namespace {

// Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The value must fit in 32 bits.
std::int32_t rounded(double v) {
    return static_cast<std::int32_t>(common::roundHalfEven(v));
}

}  // namespace

ChartNavigation::ChartNavigation(Waterfall& waterfall) : m_w(waterfall) {}

// Sweeps covered by the full chart width, possibly a fraction: 800 columns at 2.5 sweeps each make
// 2000.
double ChartNavigation::viewSweeps() const {
    return m_w.state().ChartWidth * m_w.state().SweepsPerColumn;
}

// Call this after the view fields are set: the chunk is loaded from LeftSweep, and the drawing
// follows the load.
void ChartNavigation::reload() {
    m_w.chunks().LoadChunk(std::max<long>(m_w.state().LeftSweep, 0));
    m_w.DrawScrn();
}

void ChartNavigation::cmdFullLeft_Click() {
    state::DisplayState& d = m_w.state();
    if (d.LeftSweep == 0)
        return;
    d.LeftSweep = 0;
    d.RightSweep = rounded(viewSweeps());
    reload();
}

void ChartNavigation::cmdLeft_Click() {
    state::DisplayState& d = m_w.state();
    // A view starting at sweep 1 moves to 0 only by "| <".
    if (d.LeftSweep < 2)
        return;
    // Steps back by one whole view. With a view of 2000, a left edge of 3000 moves to 1000; the
    // next step stops at 0 and overlaps the view before it.
    const double p = viewSweeps();
    d.LeftSweep = std::max(rounded(d.LeftSweep - p), 0);
    d.RightSweep = rounded(p + d.LeftSweep);
    reload();
}

void ChartNavigation::cmdRight_Click() {
    state::DisplayState& d = m_w.state();
    const std::int32_t sweeps = m_w.times().sweeps;
    const double p = viewSweeps();
    // RightSweep is not written by every command that changes the view, cmdFullView_Click for one,
    // so the right edge is also worked out from LeftSweep.
    if (d.RightSweep >= sweeps || p + d.LeftSweep >= sweeps)
        return;
    // The next view starts where this one ends. With 5000 sweeps and a view of 2000 ending at
    // 4000, the new left edge of 4000 would run past the data and is pulled back to 3000.
    d.LeftSweep = d.RightSweep;
    // The last view ends at the last sweep.
    if (p + d.LeftSweep > sweeps)
        d.LeftSweep = rounded(sweeps - p);
    d.RightSweep = rounded(p + d.LeftSweep);
    reload();
}

void ChartNavigation::cmdFullRight_Click() {
    state::DisplayState& d = m_w.state();
    const std::int32_t sweeps = m_w.times().sweeps;
    if (d.RightSweep >= sweeps)
        return;
    const double p = viewSweeps();
    // Measured from the last sweep's index: 5000 sweeps and a view of 2000 give 2999 to 4999. A
    // view wider than the data starts at 0.
    d.LeftSweep = std::max(rounded(sweeps - 1 - p), 0);
    d.RightSweep = rounded(p + d.LeftSweep);
    reload();
}

void ChartNavigation::cmdFullView_Click() {
    state::DisplayState& d = m_w.state();
    d.LeftSweep = 0;
    // 5000 sweeps on 800 columns give 6.25 per column. Fewer sweeps than columns keep a factor of
    // 1 and leave part of the width unused.
    d.SweepsPerColumn =
        d.ChartWidth > 0 ? std::max(1.0, static_cast<double>(m_w.times().sweeps) / d.ChartWidth) : 1.0;
    m_w.controls().setCaption(ControlId::txtSFactor, state::sweepsPerColumnText(d.SweepsPerColumn));
    reload();
}

void ChartNavigation::mnuStartChartViewHere_Click() {
    state::DisplayState& d = m_w.state();
    const state::ClickState& c = d.Click;
    const double x = c.PopupChart == 1 ? c.BottomMouseX : c.TopMouseX;
    const std::int32_t sweeps = m_w.times().sweeps;
    // Uses the factor the clicked chart was drawn with, so it must come before SweepsPerColumn is
    // reset to 1. Column 400 at 2.5 per column with LeftSweep 1000 is sweep 2000.
    const double s = d.SweepsPerColumn * x + d.LeftSweep;
    if (s >= sweeps)
        return;
    d.LeftSweep = std::max(rounded(s), 0);
    // Near the end of the data the view moves back to fill the chart: with 2500 sweeps and 800
    // columns, a click on sweep 2000 starts the view at 1700.
    if (d.LeftSweep + d.ChartWidth > sweeps)
        d.LeftSweep = std::max(sweeps - d.ChartWidth, 0);
    d.SweepsPerColumn = 1.0;
    m_w.controls().setCaption(ControlId::txtSFactor, QStringLiteral("1"));
    reload();
}

// Refuses when all sweeps already fit on the chart at one per column, during a scan and while
// connected to a server. Otherwise it fills the date entries with the times of the visible edges,
// ready for chartPeriodCaption.
bool ChartNavigation::mnuChartPeriod_Click(bool connectedToServer) {
    state::DisplayState& d = m_w.state();
    if (m_w.times().sweeps <= d.ChartWidth || m_w.run().Scanning || connectedToServer)
        return false;
    d.DateEntryStart = m_w.GetSweepTime(d.LeftSweep);
    d.DateEntryEnd = m_w.GetSweepTime(d.RightSweep);
    return true;
}

QString ChartNavigation::chartPeriodCaption() const {
    const state::DisplayState& d = m_w.state();
    // The end can be unset, as after setChartTimes with no end time; it then reads as date value
    // 0.
    return common::formatDate(d.DateEntryStart.value_or(0), u"HH:nn:ss") + QStringLiteral(" - ") +
           common::formatDate(d.DateEntryEnd.value_or(0), u"HH:nn:ss");
}

// The menu entry and the check box both carry the count, so call this after any change to Bavg.
void ChartNavigation::showBavg() {
    const QString text = common::plainText(m_w.state().Bavg).trimmed();
    m_w.controls().setCaption(ControlId::mnuAverageBottom,
                              QStringLiteral("Number of Spectra to Average: ") + text);
    m_w.controls().setCaption(ControlId::chkAvg, QStringLiteral("Avg ") + text);
}

void ChartNavigation::mnuAverageBottom_Click() {
    state::DisplayState& d = m_w.state();
    const std::optional<QString> answer = m_w.prompts().input(
        QStringLiteral("Enter number of sweeps to average for bottom display. (2 or greater)"),
        QStringLiteral("Sweeps to Average"), common::plainText(d.Bavg).trimmed());
    // A cancelled or empty prompt keeps the old count, as does text that is not a number or one
    // out of range; none of these shows a message.
    if (!answer || answer->trimmed().isEmpty())
        return;
    const auto value = common::parseNumber(answer->trimmed());
    if (!value || *value < 2 || *value > 1e9)
        return;
    // An average column is the mean of whole sweeps: a fraction would divide the sum of the next
    // whole number of sweeps by less than their count.
    if (*value != std::floor(*value)) {
        // For example, 2.5 would add up three sweeps and divide by 2.5, giving 1.2 times their
        // mean.
        m_w.prompts().message(kSweepsWholeNumber, QStringLiteral("Sweeps to Average"));
        return;
    }
    d.Bavg = *value;
    // Stored after the checks, so a refused answer never reaches the settings.
    storeSpectraToAverage(m_w.settings(), d.Bavg);
    showBavg();
}

void ChartNavigation::useStoredBavg(double bavg) {
    // Applies the same limits as the prompt. A stored value that fails them leaves the current
    // count in place, and the captions are refreshed either way.
    if (bavg >= 2 && bavg == std::floor(bavg) && bavg <= 1e9)
        m_w.state().Bavg = bavg;
    showBavg();
}

void ChartNavigation::chkAvg_Click(bool ticked) {
    // Sets just the flag. runTickPlan reads it for the time strips, and mnuScopeView_Click when it
    // chooses the canvases to return to.
    m_w.state().ShowAvg = ticked;
}

// A toggle: with the scope view on it restores the charts and returns early, otherwise it switches
// the view on and hides the scales that belong to the waterfalls.
void ChartNavigation::mnuScopeView_Click() {
    state::DisplayState& d = m_w.state();
    const state::RunState& run = m_w.run();
    if (d.ScopeView) {
        m_w.leaveScopeView();
        // The charts go back to what they show outside the scope view: a run's waterfalls (or its
        // averages, as the "Avg" box says), a finished or loaded chart's waterfalls; with one
        // receiver the bottom chart is the average display.
        ShownChart& top = m_w.picShowTop();
        ShownChart& bottom = m_w.picShowBottom();
        if (run.twoReceivers()) {
            // Averages come back during a scan alone; a finished or loaded chart returns to its
            // waterfalls even when the box is ticked.
            const bool averages = run.Scanning && d.ShowAvg;
            top.show(averages ? m_w.picAvgTop() : m_w.PicSpec());
            bottom.show(averages ? m_w.picAvgBottom() : m_w.PicSpec2());
        } else {
            top.show(m_w.PicSpec());
            bottom.show(m_w.picAvgTop());
        }
        m_w.neighbours().chartsChanged();
        return;
    }
    d.ScopeView = true;
    ControlModel& ui = m_w.controls();
    ui.setChecked(ControlId::mnuScopeView, true);
    ui.setVisible(ControlId::PicVscale, false);
    ui.setVisible(ControlId::PicTic2, false);
    // A live run with two receivers loses the top time strip as well.
    if (run.liveTwoReceivers())
        ui.setVisible(ControlId::PicTic, false);
}

void ChartNavigation::mnuScopeViewThisSweep_Click() {
    state::DisplayState& d = m_w.state();
    const state::RunState& run = m_w.run();
    ControlModel& ui = m_w.controls();
    ui.setVisible(ControlId::picShowBottom, true);
    ChartCanvas& scope = m_w.picScopeDraw1();
    // The reset comes before the trace, so that the new sweep is not drawn over an earlier one.
    m_w.resetScope(scope);
    d.ScopeSweepTime = m_w.GetSweepTime(d.Click.MouseSweep);
    const double x = d.Click.PopupChart == 1 ? d.Click.BottomMouseX : d.Click.TopMouseX;
    const int entry = m_w.entryForColumn(static_cast<int>(common::roundHalfEven(x)));
    QByteArray record;
    // With no buffer entry for the column the record stays empty: the loop below does not run and
    // the average is reported as 0.
    if (entry >= 0)
        record = m_w.screenBufferEntry(entry);
    const int step = run.DualSpecFile ? 4 : 2;
    const state::ChannelGrid grid = state::ChannelGrid::of(run);
    const auto* b = reinterpret_cast<const unsigned char*>(record.constData());
    QPolygonF points;
    double sum = 0;
    int count = 0;
    // Pairs from the first byte up to the sync bytes. With two receivers each channel is a group of
    // four bytes, receiver 2's value first: the clicked chart's receiver is plotted (receiver 1 on
    // the top chart), each channel at its own frequency.
    const qsizetype offset = run.DualSpecFile && d.Click.PopupChart == 0 ? 2 : 0;
    // The size is signed, so an empty record gives a limit of -2 rather than wrapping to a huge
    // value. A one-receiver record of 402 bytes yields 200 channels, its last two bytes being left
    // out.
    for (qsizetype i = 0; i + offset + 1 < record.size() - 2; i += step) {
        // High byte first: bytes 3 and 16 make 3 * 256 + 16 = 784.
        const int v = b[i + offset] * 256 + b[i + offset + 1];
        const double f = grid.frequencyOfPosition(static_cast<int>(i / step));
        // The 3 added here raises the plotted trace; the sum for the average takes the value
        // without it.
        points.append(QPointF(f, v + 3));
        sum += v;
        ++count;
    }
    m_w.scopeTrace(scope, points);
    // show() keeps a pointer to the canvas and its origin at this moment, not a copy of the
    // pixels, so it follows the drawing.
    m_w.picShowBottom().show(scope);
    d.ScopeSweepTaken = true;
    const double mean = count > 0 ? sum / count : 0;
    m_w.log().setStatusText(QStringLiteral("Time: ") + common::formatDate(d.ScopeSweepTime, u"HH:nn:ss") +
                            QStringLiteral("  Avg value: ") + common::formatNumber(mean, u"00.0") +
                            QStringLiteral("   ") + common::formatNumber(mean / 1024, u"00.0%"));
    m_w.neighbours().chartsChanged();
}

}  // namespace spectrograph::display
