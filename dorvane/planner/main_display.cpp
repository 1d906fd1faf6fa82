/*
 * Fills the MainView that the window draws from: values come from the shared PlannerState, most
 * texts from the main_texts functions, and the signals tell the window what to read again. Setters
 * that emit nothing can be grouped, with redrawTimes or redrawStatus called afterwards. The
 * caption and LBLQ have several writers, and the last one wins.
 */
#include "dorvane/planner/main_display.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "platform/clock.h"

#include <QLocale>

namespace dorvane::planner {

MainDisplay::MainDisplay(engine::PlannerState& state, const platform::Clock& clock, QObject* parent)
    : QObject(parent), m_state(state), m_clock(clock) {}

QString MainDisplay::VersionText() const {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

// Extends the stored title itself, so a second call would add the version twice. The visible
// caption changes when it is next built from the title.
void MainDisplay::appendVersionToTitle() {
    m_titleText += QStringLiteral("   ") + common::formatNumber(kVersionMajor, u"##") + QLatin1Char('.') +
                   common::formatNumber(kVersionMinor, u"#0") + QLatin1Char('.') +
                   common::formatNumber(kVersionRevision, u"#0");
}

// The label functions take a single character, so only the first of the locale's text is used.
QChar MainDisplay::decimalSeparator() const {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

void MainDisplay::showStatus(const QString& text) {
    m_view.LBLQ = text;
    Q_EMIT statusChanged();
}

void MainDisplay::Form_Resize() {
    m_view.caption = m_titleText;
    Q_EMIT statusChanged();
}

// An unknown value is stored in the state all the same, but the view keeps its last valid order.
void MainDisplay::setDFormat(int dFormat) {
    m_state.DFormat = dFormat;
    const DateOrder order = ShowDateFormat(dFormat);
    if (order.valid)
        m_view.dateOrder = order;
    Q_EMIT statusChanged();
}

void MainDisplay::DisplayTimes() {
    const engine::PlannerState& s = m_state;
    double shown = 0.0;
    if (s.clock.RealTimeMode) {
        shown = s.clock.UseGMT ? s.clock.ProgramTime : common::fromQDateTime(m_clock.localNow());
    } else {
        // The offsets are hours and date values count days, hence the 24: with ObserverTZ -5 and
        // ClockZoneOffset -6 the boxes show FixedTime plus 1/24, one hour later.
        shown = s.clock.UseGMT ? s.clock.FixedTime
                               : s.clock.FixedTime + (s.observer.ObserverTZ - s.zones.ClockZoneOffset) / 24.0;
    }
    m_view.date = PutDateInBox(shown);
    m_view.time = PutTimeInBox(shown);
    // Taken from the moment already in the state; nothing is computed here, so the state must be
    // brought up to date first.
    m_view.Label3 = lmstCaption(s.moment.lstHours);
    Q_EMIT timesChanged();
}

void MainDisplay::DisplayInfo() {
    const engine::PlannerState& s = m_state;
    m_view.positions = positionLabels(
        s.moment, {s.clock.RealTimeMode, s.clock.UseGMT, s.observer.ObserverTZ, decimalSeparator()});
    Q_EMIT infoChanged();
}

// Built from the title each time, so suffixes do not pile up and alert names in the caption are
// replaced.
void MainDisplay::DisplayCaption() {
    m_view.caption =
        m_titleText + (m_state.clock.UseGMT ? QStringLiteral("  (GMT)") : QStringLiteral("  (Local Time)"));
    Q_EMIT statusChanged();
}

void MainDisplay::FillObLabel() {
    m_view.LBLOB = observerLabel(m_state.observer.ObserverLat, m_state.observer.ObserverLong, m_displayWest);
    Q_EMIT infoChanged();
}

// Emits nothing, like the other time-mode setters below; the caller asks for the redraw.
void MainDisplay::showGmtChoice(bool useGMT) {
    m_view.MnuUseGMTChecked = useGMT;
    m_view.cmdGMTCaption = useGMT ? QStringLiteral("GMT") : QStringLiteral("Local");
}

void MainDisplay::showRealTimeChecked(bool checked) {
    m_view.MnuRealTimeChecked = checked;
}

void MainDisplay::showRealTimeRunning() {
    m_view.LBLQ.clear();
    m_view.cmdRealCaption = QStringLiteral("Using Real Time");
    m_view.cmdUpdateTimeVisible = false;
}

void MainDisplay::showFixedTimeEntry(bool useGMT) {
    m_view.LBLQ = useGMT ? QStringLiteral("Enter GMT Date and Time  -  Press Update when finished.")
                         : QStringLiteral("Enter Local Date and Time  -  Press Update when finished.");
    m_view.cmdUpdateTimeVisible = true;
    m_view.cmdRealCaption = QStringLiteral("Using Fixed Time");
    m_view.CmdCalVisible = true;
}

void MainDisplay::showClockBoxes(const DateBoxes& date, const TimeBoxes& time) {
    m_view.date = date;
    m_view.time = time;
}

void MainDisplay::showTimeBoxes(const TimeBoxes& time) {
    m_view.time = time;
}

void MainDisplay::showAlert(const QString& names, bool minimized) {
    // The names arrive with their own leading blanks from CheckForActivity.
    m_view.LBLQ = kActivityPrefix + names;
    if (minimized)
        m_view.caption = names;
    m_view.PicJupIconVisible = true;
    Q_EMIT statusChanged();
}

void MainDisplay::clearAlert() {
    m_view.LBLQ.clear();
    m_view.PicJupIconVisible = false;
    m_view.caption = m_titleText;
    Q_EMIT statusChanged();
}

}  // namespace dorvane::planner
