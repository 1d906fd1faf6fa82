// The time axis: sweep times of the data in hand, the chart's time span and the tick strips.
#include "spectrograph/display/waterfall.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

#include "common/number_text.h"

namespace spectrograph::display {

double Waterfall::GetSweepTime(std::int32_t sweep) const {
    return m_times.sweepTime(sweep, m_home);
}

std::int32_t Waterfall::SweepFromTime(double t) const {
    return sweepFromTime(m_d, m_times, m_home, t);
}

bool Waterfall::SetChartTimes(double& start, double* end) {
    if (!setChartTimes(m_d, m_times, m_home, start, end))
        return false;
    m_controls.setCaption(ControlId::txtSFactor, state::sweepsPerColumnText(m_d.SweepsPerColumn));
    m_chunks.LoadChunk(m_d.LeftSweep);
    DrawScrn();
    return true;
}

void Waterfall::clearStrip(QImage& strip) {
    strip.fill(qRgb(192, 192, 192));
}

void Waterfall::drawTickStrip(QImage& strip, std::vector<TickLabel>& labels, double t0, double k,
                              bool clear) {
    if (clear)
        clearStrip(strip);
    labels = tickLabels(t0, k, m_d.SW, m_d.ShowMilliseconds);
    QPainter p(&strip);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    // The strip is drawn again every few sweeps with mostly the same texts: each text is laid
    // out once and kept (baseline at y = 15).
    if (font != m_tickFont || m_tickTexts.size() > 512) {
        m_tickTexts.clear();
        m_tickFont = font;
        m_tickAscent = QFontMetricsF(font).ascent();
    }
    auto text = [&](double x, const QString& s) {
        auto it = m_tickTexts.find(s);
        if (it == m_tickTexts.end()) {
            QStaticText laidOut(s);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(p.transform(), font);
            it = m_tickTexts.insert(s, laidOut);
        }
        p.drawStaticText(QPointF(x, 5 + 10 - m_tickAscent), *it);
    };
    for (const TickLabel& l : labels) {
        p.drawLine(l.x, 0, l.x, 3);
        text(l.textX, l.text);
    }
    text(m_d.SW + 35, QStringLiteral("UTC"));
}

void Waterfall::DrawTic() {
    const bool two = m_run.liveTwoReceivers() || m_run.DualSpecFile;
    const TickPlan plan = runTickPlan(m_d, m_times, m_home, two);
    const bool oneReceiver = !m_run.liveTwoReceivers();
    // Both receivers on one clock: the lower strip becomes the upper one below, so it is let go
    // here and the upper one is cleared in place rather than copied out of the shared pixels.
    if (two && !oneReceiver)
        m_picTic2 = QImage();
    clearStrip(m_picTic);
    clearStrip(m_picTic2);
    m_d.RunStartTime = plan.t0;
    drawTickStrip(m_picTic, m_ticLabels, plan.t0, plan.k, false);
    m_tic2Labels.clear();
    if (two && !oneReceiver) {
        // Both receivers run on the same clock: the lower strip is the upper one again.
        m_picTic2 = m_picTic;
        m_tic2Labels = m_ticLabels;
    } else if (two) {
        drawTickStrip(m_picTic2, m_tic2Labels, plan.t0, plan.k, false);
    }
    if (oneReceiver) {
        const TickPlan avg = runTickPlan(m_d, m_times, m_home, false);
        drawTickStrip(m_picTic2, m_tic2Labels, avg.t0Bottom, avg.kBottom);
    }
    m_neighbours.chartsChanged();
}

}  // namespace spectrograph::display
