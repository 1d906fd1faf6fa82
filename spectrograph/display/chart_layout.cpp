/*
 * Works out chart geometry, time positions and label text as plain values, without drawing
 * anything. gridPasses steps through a band with the spacing from gridStepHz and marks candidate
 * scale labels; fitScaleLabels then takes that list and the text metrics and drops the labels that
 * do not fit. The time functions convert between sweeps, columns and date values using RunTimes
 * and the view held in DisplayState. setChartTimes and applyScaleFactorText change that view, and
 * a true result tells the caller to reload it.
 */
#include "spectrograph/display/chart_layout.h"

#include <algorithm>
#include <cmath>

#include "common/date_value.h"
#include "common/label_space.h"
#include "common/number_text.h"

namespace spectrograph::display {

// Wider spans get coarser steps: 12 MHz gives 2 MHz, while exactly 10 MHz gives 1 MHz because the
// limits after the first are exclusive. Up to 1 MHz the step is a tenth of the span in whole Hz,
// so a span under 10 Hz gives 0 or less, which gridPasses takes as no grid.
double gridStepHz(double span) {
    if (span >= 40'000'000)
        return 5'000'000;
    if (span > 20'000'000)
        return 2'500'000;
    if (span > 10'000'000)
        return 2'000'000;
    if (span > 5'000'000)
        return 1'000'000;
    if (span > 2'500'000)
        return 500'000;
    if (span > 1'000'000)
        return 200'000;
    return std::floor(span / 10);
}

std::vector<GridPass> gridPasses(double lowF, double hiF, int adcRes, const QString& frqFormat) {
    std::vector<GridPass> passes;
    const double step = gridStepHz(hiF - lowF);
    // A step of 0 would never advance the loop, and NaN passes the first comparison, so it needs
    // the finite test.
    if (step <= 0 || !std::isfinite(step))
        return passes;
    double offset = 0;
    double level = 0;
    // The offset itself (not LowF + offset) is compared with HiF; bounded anyway.
    while (offset >= 0 && offset <= hiF && passes.size() < 100000) {
        GridPass p;
        p.frequencyHz = lowF + offset;
        p.levelValue = level;
        p.scopeLabel = common::formatNumber(p.frequencyHz / 1e6, u"##0.0");
        p.labelTopHz = lowF + offset + step / 3.5;
        // The line at lowF never gets a label, since step / 3.5 is less than step / 3, and passes
        // above the band lose theirs here. From 18 to 28 MHz the step is 1 MHz and the offsets run
        // up to 28 MHz, but just 19 to 27 MHz are labelled.
        p.scaleLabelShown = p.labelTopHz > lowF + step / 3 && p.labelTopHz < hiF;
        if (p.scaleLabelShown)
            p.scaleLabel = common::formatNumber(p.frequencyHz / 1e6, frqFormat);
        passes.push_back(p);
        offset += step;
        level += adcRes / 8.0;
    }
    return passes;
}

// hiF is at y = 0 and y grows downwards; the baseline lies 9 pixels below the label's top. On 300
// rows from 18 to 28 MHz, 23 MHz gives 150 + 9 = 159. hiF must differ from lowF.
double scaleBaselineY(double hz, double lowF, double hiF, double rows) {
    return (hiF - hz) / (hiF - lowF) * rows + 9;
}

double scaleCaptionBaselineY(double lowF, double hiF, double rows, double descent) {
    // The caption aims at 5% above lowF. With a descent of 4, 300 rows give 294, which fits; 100
    // rows give 104, which is lifted to 96.
    return std::min(scaleBaselineY(lowF + (hiF - lowF) / 20, lowF, hiF, rows), rows - descent);
}

void fitScaleLabels(std::vector<GridPass>& passes, double lowF, double hiF, double rows, double ascent,
                    double descent) {
    if (!(hiF > lowF))
        return;
    // All boxes share one x range, so two of them collide purely by height.
    const auto box = [&](double baseline) { return QRectF(0, baseline - ascent, 1, ascent + descent); };
    common::LabelSpace room(QRectF(0, 0, 1, rows));
    // The caption is always drawn; labels keep clear of it.
    room.reserve(box(scaleCaptionBaselineY(lowF, hiF, rows, descent)));
    // Passes run from low to high frequency, so when two labels collide the lower frequency keeps
    // its place.
    for (GridPass& p : passes)
        if (p.scaleLabelShown && !room.take(box(scaleBaselineY(p.labelTopHz, lowF, hiF, rows))))
            p.scaleLabelShown = false;
}

std::int16_t freq2Pixel(double f, double lowF, double hiF, int numChannels) {
    if (numChannels <= 0)
        return 2;
    // Rows are a whole number of Hz high: 10 MHz over 300 channels is 33333 Hz, so a point 5 MHz
    // above lowF gives 150 + 2 = 152. A height that rounds to 0 would divide by zero below.
    const double hzPerRow = common::roundHalfEven((hiF - lowF) / numChannels);
    if (hzPerRow == 0)
        return 2;
    const double index = std::floor((f - lowF) / hzPerRow) + 2;
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined.
    return static_cast<std::int16_t>(std::clamp(index, -32768.0, 32767.0));
}

std::int32_t sweepFromTime(const state::DisplayState& d, const state::RunTimes& times, const QString& home,
                           double t) {
    if (t < times.start || t > times.end)
        return -1;
    const double rate = times.sweepPeriod(home);
    if (rate <= 0)
        return -1;
    // Counted in sweeps, not columns: 50.5 periods after the start with LeftSweep 20 gives 30.
    return static_cast<std::int32_t>(std::floor((t - times.start) / rate)) - d.LeftSweep;
}

bool setChartTimes(state::DisplayState& d, const state::RunTimes& times, const QString& home, double& start,
                   double* end) {
    const double rate = times.sweepPeriod(home);
    if (!end) {
        // Without an end time, start is placed a quarter of the way across: sweep 1000 on an
        // 800-column chart gives a left edge of 800.
        double left = rate > 0 ? common::roundHalfEven((start - times.start) / rate - d.ChartWidth / 4.0) : 0;
        if (!std::isfinite(left) || left < 0)
            left = 0;
        // The cap keeps the value within 32 bits for the cast.
        d.LeftSweep = static_cast<std::int32_t>(std::min(left, 2.0e9));
        d.SweepsPerColumn = 1;
        d.DateEntryStart = start;
        d.DateEntryEnd.reset();
        return true;
    }
    if (start >= *end)
        return false;
    std::int32_t i = 0;
    if (start < times.start) {
        start = times.start;
    } else {
        // The left edge stops early enough to leave a full chart width of sweeps to its right.
        // With fewer sweeps than columns the limit is negative and the view starts at 0.
        const std::int32_t lastLeft = times.sweeps - d.ChartWidth;
        while (i < lastLeft && times.sweepTime(i, home) < start)
            ++i;
    }
    d.LeftSweep = i;
    // An end up to one sweep period past the data is accepted as it stands; a later one is pulled
    // back to the data's end.
    if (*end > times.end + rate) {
        *end = times.end;
        i = times.sweeps - 1;
    } else {
        i = d.LeftSweep + 1;
        while (i < times.sweeps - 1 && times.sweepTime(i, home) < *end)
            ++i;
    }
    // Sweeps 1000 to 3000 on 800 columns give 2.5 per column. A short range is not stretched: the
    // factor stays at 1 and later sweeps fill the width.
    double perColumn = d.ChartWidth > 0 ? static_cast<double>(i - d.LeftSweep) / d.ChartWidth : 1;
    if (perColumn < 1)
        perColumn = 1;
    d.SweepsPerColumn = perColumn;
    d.DateEntryStart = start;
    d.DateEntryEnd = *end;
    return true;
}

bool applyScaleFactorText(state::DisplayState& d, std::int32_t sweeps, const QString& text) {
    double s = common::val(text);
    // A factor too large to fill the chart is cut to the largest whole one that does, viewed from
    // the first sweep: 5000 sweeps on 800 columns allow 6.25, so 10 becomes 6.
    if (d.ChartWidth > 0 && s > static_cast<double>(sweeps) / d.ChartWidth) {
        s = std::floor(static_cast<double>(sweeps) / d.ChartWidth);
        d.LeftSweep = 0;
    }
    if (s <= 1)
        s = 1;
    if (s == d.SweepsPerColumn)
        return false;
    d.SweepsPerColumn = s;
    return true;
}

std::vector<TickLabel> tickLabels(double t0, double k, int sw, bool showMilliseconds, bool twentyFour) {
    (void)twentyFour;  // "hh:mm:ss" and "HH:mm:ss" give the same 24-hour text
    std::vector<TickLabel> labels;
    for (int x = 0; static_cast<double>(x) <= static_cast<double>(sw); x += 100) {
        const double t = t0 + x * k;
        TickLabel l;
        l.x = x;
        // Text starts 22 pixels left of its tick, except at 0, where it would begin off the strip.
        // A width of 250 gives ticks at 0, 100 and 200 with text at 0, 78 and 178.
        l.textX = x == 0 ? 0 : x - 22;
        l.text = showMilliseconds ? common::timeOfDayWithMilliseconds(t) : common::timeOfDayText(t);
        labels.push_back(l);
    }
    return labels;
}

TickPlan runTickPlan(const state::DisplayState& d, const state::RunTimes& times, const QString& home,
                     bool twoReceivers) {
    TickPlan p;
    // With one receiver the top strip keeps one sweep per column even when ShowAvg is set; the
    // average has the bottom strip, filled in further down.
    const double f = d.ShowAvg && twoReceivers ? d.Bavg : 1.0;
    double rate = 0;
    if (d.MovieMode) {
        rate = d.LoadedSweepPeriod;
        p.t0 = times.start + rate * times.sweeps - d.ChartWidth * rate * f;
    } else {
        rate = times.sweepPeriod(home);
        // The origin is counted back from the end so that the right edge falls on it: 800 columns
        // averaging 10 sweeps start 8000 periods earlier.
        p.t0 = times.end - d.ChartWidth * rate * f;
    }
    p.k = rate * f;
    p.bottomSame = twoReceivers;
    if (!twoReceivers) {
        p.bottomAverage = true;
        p.kBottom = rate * d.Bavg;
        p.t0Bottom = d.MovieMode ? times.start + rate * times.sweeps - rate * d.ChartWidth * d.Bavg
                                 : times.end - d.ChartWidth * rate * d.Bavg;
    }
    return p;
}

std::optional<int> parseDisplayedSweeps(const std::optional<QString>& answer) {
    if (!answer)
        return std::nullopt;
    const auto number = common::parseNumber(*answer);
    if (!number.ok())
        return std::nullopt;
    // Rounding comes before the range check, so 99.6 is accepted as 100.
    const double v = common::roundHalfEven(*number);
    if (v < 100 || v > 1200)
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<QString> frqFormatForAnswer(const std::optional<QString>& answer) {
    // A missing answer counts as 0 and so selects "##0"; a number outside the four choices, such
    // as 4, gives nullopt.
    const double v = answer ? common::val(*answer) : 0;
    if (v == 1)
        return QStringLiteral("##0.0");
    if (v == 2)
        return QStringLiteral("##0.00");
    if (v == 3)
        return QStringLiteral("##0.000");
    if (v == 0)
        return QStringLiteral("##0");
    return std::nullopt;
}

}  // namespace spectrograph::display
