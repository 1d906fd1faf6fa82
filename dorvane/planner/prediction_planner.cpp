/*
 * Computes mode predictions for one chosen day, or for a range of days as a report, and keeps the
 * results in a view that the window redraws on changed(). A command reads the box texts left by
 * setEntry, settles m_predictTime and computes through the planner's shared state, from which the
 * day is copied into the view. A report runs as a chain of timer steps, one day each, until it is
 * finished or cancelled, and is then written to the chosen file. The selected time is saved on
 * loading and put back on unloading.
 */
#include "dorvane/planner/prediction_planner.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/planner/output_file.h"
#include "dorvane/planner/planner_core.h"
#include "dorvane/planner/report_options.h"
#include "dorvane/planner/report_settings.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <cmath>

namespace dorvane::planner {

PredictionPlanner::PredictionPlanner(PlannerCore& core, QObject* parent) : QObject(parent), m_core(core) {
    // A single shot with no delay fires on the next pass of the event loop. reportStep starts it
    // again after each day, so the window and the clock get their turn between days.
    m_reportTimer.setSingleShot(true);
    m_reportTimer.setInterval(0);
    connect(&m_reportTimer, &QTimer::timeout, this, &PredictionPlanner::reportStep);
}

PredictionPlanner::~PredictionPlanner() = default;

// Only keeps the texts; the commands turn them into numbers and check the year.
void PredictionPlanner::setEntry(const QString& year, const QString& month, const QString& day,
                                 const LimitTexts& limits) {
    m_view.txtYear = year;
    m_view.txtMonth = month;
    m_view.txtDay = day;
    m_view.limits = limits;
}

void PredictionPlanner::fillDateBoxes() {
    const engine::MomentFields f = engine::splitDateValue(m_predictTime);
    m_view.txtYear = common::strText(f.year);
    m_view.txtMonth = common::strText(f.month);
    m_view.txtDay = common::strText(f.day);
}

void PredictionPlanner::Form_Load() {
    m_options.ReportIncludeHA = readReportIncludeHA(m_core.settings());
    // Predictions work through the shared astro routines and state, so the selected time is saved
    // before the first one and restored in Form_Unload.
    m_core.astro().SaveSelectedTime();
    m_predictTime = plannerMoment(m_core.state());
    fillDateBoxes();
    const StoredReportLimits limits = StoredReportLimits::read(m_core.settings());
    m_view.limits.jupAltMin = limits.ReportJupAltMin;
    m_view.limits.sunAltMax = limits.ReportSunAltMax;
    // Comes last because it reads the limits from the view and stores them again; without the
    // stored limits in place it would overwrite them with empty entries.
    DoPredictions();
}

void PredictionPlanner::Form_Unload() {
    // A report still running when the window closes is abandoned: no file is written.
    m_reportTimer.stop();
    if (m_report) {
        m_report.reset();
        m_view.reportRunning = false;
    }
    // When the whole program is closing, the selected time is not restored.
    if (!m_core.state().clock.ShuttingDown)
        m_core.astro().RestoreSelectedTime();
}

void PredictionPlanner::DoPredictions() {
    // Needed besides ChkValidDate because the day buttons move the date after that check: one step
    // back from 1 January 1900 lands in 1899 and is refused here.
    if (engine::splitDateValue(m_predictTime).year < 1900) {
        m_core.prompts().message(QStringLiteral("Dates Prior to 1900 are not permitted."));
        return;
    }
    const float minDuration = m_report ? m_options.ReportMinDuration : 0.0f;
    predictDay(m_core.astro(), m_predictTime, limitsFrom(m_view.limits, minDuration, m_report != nullptr));
    // The limits are kept as numbers with a sign place, and the boxes show the numbers.
    const double jupAltMin = common::val(m_view.limits.jupAltMin);
    const double sunAltMax = common::val(m_view.limits.sunAltMax);
    storeReportLimits(m_core.settings(), static_cast<float>(jupAltMin), static_cast<float>(sunAltMax));
    m_view.limits.jupAltMin = common::plainTextSingle(static_cast<float>(jupAltMin));
    m_view.limits.sunAltMax = common::plainTextSingle(static_cast<float>(sunAltMax));
    const engine::PlannerState& state = m_core.state();
    // The day is copied out in the same call that computed it, before the running clock can
    // rebuild the shared tables for its own day.
    m_view.grid = predictionGrid(state.modes, state.modeMinuteFlags);
    m_view.day = state.day;
    m_view.flags = state.modeMinuteFlags;
    m_view.dayShown = true;
    Q_EMIT changed();
}

bool PredictionPlanner::ChkValidDate() {
    // Only the year is checked; month and day go to dateSerial as entered. On a refusal
    // m_predictTime keeps its old value.
    const int year = boxNumber(m_view.txtYear);
    if (year < 1900) {
        m_core.prompts().message(QStringLiteral("Dates Prior to 1900 are not permitted."));
        return false;
    }
    m_predictTime = common::dateSerial(year, boxNumber(m_view.txtMonth), boxNumber(m_view.txtDay));
    return true;
}

void PredictionPlanner::CmdPredict_Click() {
    if (!ChkValidDate())
        return;
    DoPredictions();
    // Replaces only a text outside -90 to 90: 95 becomes "90", -100 becomes "-90", and 12.5 stays
    // as it is.
    const auto clampText = [](QString& text) {
        const double v = common::val(text);
        if (v < -90.0)
            text = QStringLiteral("-90");
        else if (v > 90.0)
            text = QStringLiteral("90");
    };
    clampText(m_view.limits.jupAltMin);
    clampText(m_view.limits.sunAltMax);
    // DoPredictions has already announced its result, so the limits changed since then need a
    // second signal.
    Q_EMIT changed();
}

void PredictionPlanner::CmdNextDay_Click() {
    // If the year is refused, m_predictTime is unchanged and the step is taken from the day it
    // held before.
    ChkValidDate();
    // The floor drops any time of day, so 45000.75 steps to 45001 and not to 45001.75.
    m_predictTime = std::floor(m_predictTime) + 1.0;
    fillDateBoxes();
    DoPredictions();
}

void PredictionPlanner::CmdPrevious_Click() {
    ChkValidDate();
    m_predictTime = std::floor(m_predictTime) - 1.0;
    fillDateBoxes();
    DoPredictions();
}

void PredictionPlanner::cmdNow_Click() {
    m_predictTime = m_core.plannerClock().currentGmt();
    fillDateBoxes();
    // Goes back through the boxes, which hold only year, month and day, so the prediction is for
    // the whole day and the time of day is dropped.
    CmdPredict_Click();
}

void PredictionPlanner::showForThisTime(double secondsOfDay) {
    // Zero is the starting value, so nothing is sent to the charts before a day has been set.
    if (m_predictTime <= 0.0)
        return;
    // The seconds become a fraction of a day: 43200 / 86400 is 0.5, which is noon of the day
    // shown.
    m_core.plannerClock().RefreshOpenDisplays(std::floor(m_predictTime) + secondsOfDay / 86400.0, true);
}

void PredictionPlanner::CmdReport_Click(const std::function<bool()>& askOptions) {
    // One report at a time; a second command while one is running does nothing.
    if (m_report)
        return;
    platform::SettingsStore& settings = m_core.settings();
    const QString reportDir = readReportDir(settings, m_core.programFolder());
    const int year = boxNumber(m_view.txtYear);
    if (year >= 1900)
        m_predictTime = common::dateSerial(year, boxNumber(m_view.txtMonth), boxNumber(m_view.txtDay));
    // Set before the options window opens and cleared only by reportOptionsAccepted, so closing
    // that window in any way other than OK counts as a cancel.
    m_cancelReport = true;
    if (!askOptions() || m_cancelReport)
        return;

    QString folder = reportDir;
    // An empty folder stays empty; adding a slash to it would point the proposed name at the root
    // directory.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = m_core.prompts().saveFileName(QStringLiteral("Save Report"),
                                                       folder + proposedReportName(m_options.ReportStartDate),
                                                       QStringLiteral("Text (*.txt *.TXT);;Any (*)"));
    if (path.isEmpty())
        return;
    m_reportPath = path;
    storeReportDir(settings, common::StripFileName(path));

    ReportContext context;
    context.longitudeText = m_core.state().observer.ObserverLongText;
    context.westLetter = m_core.display().DisplayWest();
    context.latitudeText = m_core.state().observer.ObserverLatText;
    context.limits = m_view.limits;
    context.versionText = m_core.display().VersionText();
    context.dFormat = m_core.state().DFormat;
    m_report = std::make_unique<ReportBuilder>(m_core.astro(), m_options, context);
    // The clock runs on: each day is computed and taken into the report within one step.
    m_view.reportRunning = true;
    Q_EMIT changed();
    // Nothing is computed yet: the first day runs after this command has returned to the event
    // loop.
    m_reportTimer.start();
}

void PredictionPlanner::reportStep() {
    if (!m_report)
        return;
    // Looked at only between days, so a day once begun is completed. The days done so far are
    // still written to the file.
    if (m_cancelReport) {
        endReport(true);
        return;
    }
    // Taken before step() runs, so the date boxes name the day that this step computes.
    m_predictTime = m_report->PredictTime();
    m_report->step();
    // The window shows the day just computed.
    m_view.grid = m_report->grid();
    m_view.day = m_core.state().day;
    m_view.flags = m_core.state().modeMinuteFlags;
    m_view.dayShown = true;
    fillDateBoxes();
    if (m_report->finished()) {
        endReport(false);
        return;
    }
    Q_EMIT changed();
    // Started again only when the day is done, so steps cannot pile up however long one takes.
    m_reportTimer.start();
}

// Ends when endReport drops m_report, and does nothing if no report is running.
void PredictionPlanner::finishReportNow() {
    while (m_report) {
        // reportStep starts the timer again after each unfinished day; stopping it keeps the event
        // loop from running a step of its own.
        m_reportTimer.stop();
        reportStep();
    }
}

void PredictionPlanner::endReport(bool cancelled) {
    // The window keeps showing, and stepping from, the last day it computed.
    const QByteArray text = m_report->text();
    // The builder is dropped and the running flag cleared before any question is asked, so the
    // window is already out of its report state while the prompts are open.
    m_report.reset();
    m_view.reportRunning = false;
    Q_EMIT changed();

    platform::UserPrompts& prompts = m_core.prompts();
    const common::Status written = writeOutputFile(m_reportPath, text, m_core.fileFaults());
    // A failed write ends here, since there is no new report to offer for viewing.
    if (!written.ok()) {
        prompts.message(QStringLiteral("There was an error trying to save ") + m_reportPath +
                            QStringLiteral("\r\n") + written.errorText(),
                        QString(), platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return;
    }
    // A cancelled report is a shorter one, not a missing one, so the offer to view it follows all
    // the same.
    if (cancelled)
        prompts.message(QStringLiteral("Report ") + m_reportPath + QStringLiteral(" Canceled by User."));
    if (prompts.message(QStringLiteral(" View Event Report ") + m_reportPath + QStringLiteral(" ?"),
                        QString(), platform::MsgButtons::YesNo) != platform::MsgResult::Yes)
        return;
    // A viewer that starts and then fails is as much a failure as one that cannot start; the
    // answer may come after this window has closed, so only the program's prompts are used.
    const QString path = m_reportPath;
    // Holds its own copy of the path, because m_reportPath may belong to a later report by the
    // time the viewer answers.
    auto report = [&prompts, path](const common::Status& viewed) {
        if (viewed.ok())
            return;
        prompts.message(QStringLiteral("There was a problem opening ") + path +
                            QStringLiteral(" with your default text viewer, please open it yourself.\r\n") +
                            viewed.errorText(),
                        QStringLiteral("Viewer Error"), platform::MsgButtons::Ok,
                        platform::MsgIcon::Critical);
    };
    // With no viewer set, the user gets the same message as for a viewer that failed, including
    // the path to open by hand.
    if (!openViewer)
        return report(common::Status::failure(QStringLiteral("No viewer is available")));
    openViewer(path, report);
}

}  // namespace dorvane::planner
