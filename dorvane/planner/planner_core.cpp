#include "dorvane/planner/planner_core.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/mode_file.h"
#include "dorvane/engine/text_helpers.h"
#include "dorvane/planner/observer_file.h"
#include "platform/clock.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>

#include <cmath>

namespace dorvane::planner {

Q_LOGGING_CATEGORY(lcPlanner, "dorvane.planner")

namespace {

int dayOfMonth(double t) {
    return common::fieldsFromDate(t).day;
}

}  // namespace

PlannerCore::PlannerCore(engine::PlannerState& state, PlannerServices services, QObject* parent)
    : QObject(parent),
      m_state(state),
      m_astro(state),
      m_services(std::move(services)),
      m_server(m_services.makeListener, this) {
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PlannerCore::Timer1_Timer);
    connect(&m_server, &JisServer::requestReceived, this, &PlannerCore::onJisRequest);
}

PlannerCore::~PlannerCore() = default;

QString PlannerCore::VersionText() const {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QString PlannerCore::helpFilePath() const {
    return m_services.settings.value(kAppTitle, kSettingsSection, QStringLiteral("HelpFilePath"),
                                     programFolder() + QStringLiteral("/gethelp.htm"));
}

double PlannerCore::pcClockNow() const {
    return common::fromQDateTime(clock().localNow());
}

double PlannerCore::currentGmt() {
    if (m_state.zones.UseDetectedTZ) {
        m_state.zones.DetectedTZ = -engine::AstroRoutines::GetSystemTimeZoneHours(clock());
        m_state.zones.SystemClockTZ = m_state.zones.DetectedTZ;
        m_astro.ComputeClockZoneOffset();
        return common::fromQDateTime(clock().utcNow().toUTC());
    }
    return pcClockNow() + (m_state.zones.ClockZoneOffset - m_state.observer.ObserverTZ) / 24.0;
}

int PlannerCore::minuteOfDay(double t) const {
    const common::DateFields f = common::fieldsFromDate(t);
    return 60 * f.hour + f.minute;
}

QChar PlannerCore::decimalSeparator() const {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

void PlannerCore::showError(const QString& text, const QString& title) {
    m_services.prompts.message(text, title, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

void PlannerCore::startUp() {
    engine::PlannerState& s = m_state;
    // 1. The PC's own zone.
    s.zones.DetectedTZ = -engine::AstroRoutines::GetSystemTimeZoneHours(clock());
    // 2. A stale probability export.
    const QString probFile = programFolder() + QStringLiteral("/Io-CMLProb.csv");
    if (engine::AstroRoutines::FileExists(probFile))
        QFile::remove(probFile);
    // 3.
    QString probError;
    if (!m_astro.LoadProbabilityTable(&probError))
        qCWarning(lcPlanner) << probError;
    // 4. The spectrograph reads this key.
    m_services.settings.setValue(kAppTitle, kSettingsSection, QStringLiteral("AppPath"), programFolder());
    m_services.settings.sync();
    // 6.
    StartupSettings startup;
    startup.UseGMT = s.clock.UseGMT;
    startup.UseDetectedTZ = s.zones.UseDetectedTZ;
    startup.DisplayWest = m_displayWest;
    startup = readStartupSettings(m_services.settings, programFolder(), startup);
    s.DFormat = startup.DFormat;
    s.ModeFileName = startup.ModeFileName;
    s.clock.UseGMT = startup.UseGMT;
    m_observerFileName = startup.ObFileName;
    s.zones.UseDetectedTZ = startup.UseDetectedTZ;
    m_displayWest = startup.DisplayWest;
    // 7, 8.
    m_view.cmdGMTCaption = s.clock.UseGMT ? QStringLiteral("GMT") : QStringLiteral("Local");
    s.clock.RealTimeMode = true;
    m_view.MnuRealTimeChecked = true;
    m_view.MnuUseGMTChecked = s.clock.UseGMT;
    // 10.
    int modeResult = 0;
    const common::Status modes = m_astro.LoadModeFile(modeResult);
    if (!modes.ok())
        showError(modes.errorText(), QString::fromLatin1(engine::kFileErrorTitle));
    const common::Status observer = LoadObserverFile(m_observerFileName, s.observer);
    if (!observer.ok())
        showError(observer.errorText(), QString::fromLatin1(kObserverFileErrorTitle));
    // 11-13.
    s.zones.SystemClockTZ = common::val(m_services.settings.value(
        kAppTitle, kStartupSection, QStringLiteral("SystemClockTZ"), common::strText(s.observer.ObserverTZ)));
    if (s.zones.UseDetectedTZ)
        s.zones.SystemClockTZ = s.zones.DetectedTZ;
    m_astro.ComputeClockZoneOffset();
    s.clock.ProgramTime = currentGmt();
    // 14, 15.
    m_lastClockDay = dayOfMonth(s.clock.ProgramTime);
    m_astro.ComputeSiderealTime();
    m_astro.BuildTrackTables(s.clock.ProgramTime);
    // 16, 17.
    if (m_automation)
        m_automation->LoadAutomationTasks();
    if (s.clock.ModeFileLoaded)
        UpdateDayActivity();
    // Show and serve the present moment from the start, not only from the first tick.
    ShowPresentMoment();
    // 18.
    const common::Status jis = LoadJisSettings(m_services.settings, m_jis);
    if (!jis.ok())
        m_services.prompts.message(jis.errorText(), QString());
    if (m_jis.RunJIS != 0) {
        const common::Status started = StartJIS();
        if (!started.ok())
            qCWarning(lcPlanner) << "information server not started:" << started.errorText();
    }
    // 19.
    m_timer.start();
    // 20.
    DisplayCaption();
    setDFormat(s.DFormat);
    FillObLabel();
    // 21.
    m_titleText += QStringLiteral("   ") + common::formatNumber(kVersionMajor, u"##") + QLatin1Char('.') +
                   common::formatNumber(kVersionMinor, u"#0") + QLatin1Char('.') +
                   common::formatNumber(kVersionRevision, u"#0");
}

void PlannerCore::shutDown() {
    m_state.clock.ShuttingDown = true;
    m_timer.stop();
    m_server.disconnectClient();
}

void PlannerCore::showStatus(const QString& text) {
    m_view.LBLQ = text;
    Q_EMIT statusChanged();
}

void PlannerCore::Form_Activate() {
    if (m_state.clock.RealTimeMode && !m_state.clock.ShuttingDown)
        m_timer.start();
}

void PlannerCore::Form_Resize() {
    m_view.caption = m_titleText;
    Q_EMIT statusChanged();
}

void PlannerCore::Timer1_Timer() {
    // A tick never runs inside another (a script started below may let events run).
    if (m_inTick)
        return;
    m_inTick = true;
    m_timer.stop();
    engine::PlannerState& s = m_state;
    s.clock.ProgramTime = currentGmt();

    const int day = dayOfMonth(s.clock.ProgramTime);
    if (day != m_lastClockDay) {
        m_astro.ComputeSiderealTime();
        m_astro.BuildTrackTables(s.clock.ProgramTime);
        m_lastClockDay = day;
    }
    const int minute = common::fieldsFromDate(s.clock.ProgramTime).minute;
    if (s.clock.ModeFileLoaded && minute != m_lastMinute.value_or(0)) {
        if (!m_activityDay || *m_activityDay != day)
            UpdateDayActivity();
        if (!m_automation || m_automation->alertAllowed(s.moment.jupiter.altitudeDegrees))
            VisualAlert();
        if (m_automation)
            m_automation->AutomationMonitor();
        m_lastMinute = minute;
    }
    ShowPresentMoment();
    if (m_jis.PushJIS != 0 && pcClockNow() > m_lastJISPush + m_jis.JISMin / 1440.0)
        SendJISInfo();
    m_inTick = false;
    // Only the clock of real time runs on; a switch to fixed time made meanwhile keeps it off.
    if (s.clock.RealTimeMode && !s.clock.ShuttingDown)
        m_timer.start();
}

void PlannerCore::ShowPresentMoment() {
    m_astro.ComputeMoment();
    DisplayTimes();
    DisplayInfo();
}

void PlannerCore::MnuRealTime_Click() {
    engine::PlannerState& s = m_state;
    if (s.clock.RealTimeMode) {
        m_view.MnuRealTimeChecked = false;
        s.clock.RealTimeMode = false;
        Q_EMIT closeFormsRequested();
        m_firstFixedEntry = true;
        s.clock.ProgramTime = currentGmt();
        SwitchToFixedTime();
        DisplayCaption();
        return;
    }
    m_view.MnuRealTimeChecked = true;
    s.clock.RealTimeMode = true;
    Q_EMIT closeFormsRequested();
    s.clock.ProgramTime = currentGmt();
    m_astro.BuildTrackTables(s.clock.ProgramTime);
    ShowPresentMoment();
    m_view.LBLQ.clear();
    m_view.cmdRealCaption = QStringLiteral("Using Real Time");
    m_view.cmdUpdateTimeVisible = false;
    m_timer.start();
    DisplayCaption();
}

void PlannerCore::SwitchToFixedTime() {
    engine::PlannerState& s = m_state;
    m_timer.stop();
    m_view.LBLQ = s.clock.UseGMT
                      ? QStringLiteral("Enter GMT Date and Time  -  Press Update when finished.")
                      : QStringLiteral("Enter Local Date and Time  -  Press Update when finished.");
    m_view.cmdUpdateTimeVisible = true;
    m_view.cmdRealCaption = QStringLiteral("Using Fixed Time");
    m_view.CmdCalVisible = true;
    if (m_firstFixedEntry) {
        // The moment keeps the values the clock computed last.
        s.clock.FixedTime = s.clock.ProgramTime;
    } else {
        NewTime();
        m_astro.BuildTrackTables(s.clock.ProgramTime);
    }
    m_firstFixedEntry = false;
    DisplayTimes();
    DisplayInfo();
    DisplayCaption();
    m_view.MnuRealTimeChecked = false;
    Q_EMIT statusChanged();
}

void PlannerCore::NewTime() {
    m_state.clock.FixedTime = m_state.clock.ProgramTime;
    ShowPresentMoment();
}

void PlannerCore::cmdUpdateTime_Click(const DateBoxes& date, const TimeBoxes& time) {
    engine::PlannerState& s = m_state;
    Q_EMIT closeFormsRequested();
    const TimeFromBoxes t = GetTimeFromBox(time);
    m_view.time = t.boxes;
    QString entry = common::formatDate(t.timeOfDay, u"hh:nn:ss");
    const common::Result<QString> checked = engine::ParseTimeEntry(entry);
    if (!checked.ok()) {
        m_services.prompts.message(checked.errorText(), QString::fromLatin1(engine::kTimeFormatErrorTitle));
        Q_EMIT timesChanged();
        return;
    }
    const DateFromBoxes d = GetDateFromBox(date, std::floor(pcClockNow()));
    for (const QString& message : d.messages)
        m_services.prompts.message(message, QString());
    s.clock.ProgramTime = d.date + t.timeOfDay;
    m_view.date = PutDateInBox(s.clock.ProgramTime);
    m_view.time = PutTimeInBox(s.clock.ProgramTime);
    if (!s.clock.UseGMT)
        s.clock.ProgramTime -= (s.observer.ObserverTZ - s.zones.ClockZoneOffset) / 24.0;
    NewTime();
    m_astro.BuildTrackTables(s.clock.FixedTime);
    Q_EMIT statusChanged();
}

void PlannerCore::MnuUseGMT_Click() {
    engine::PlannerState& s = m_state;
    m_view.MnuUseGMTChecked = !m_view.MnuUseGMTChecked;
    s.clock.UseGMT = m_view.MnuUseGMTChecked;
    m_services.settings.setValue(kAppTitle, kStartupSection, QStringLiteral("UseGMT"),
                                 common::boolText(s.clock.UseGMT));
    m_services.settings.sync();
    m_view.cmdGMTCaption = s.clock.UseGMT ? QStringLiteral("GMT") : QStringLiteral("Local");
    Q_EMIT closeFormsRequested();
    DisplayTimes();
    DisplayInfo();
    DisplayCaption();
}

double PlannerCore::calendarStartDate() const {
    return std::floor(m_state.clock.ProgramTime);
}

void PlannerCore::calendarClosed(bool cancelled, double pickedDate, const TimeBoxes& time) {
    engine::PlannerState& s = m_state;
    if (s.clock.RealTimeMode || cancelled)
        return;
    const TimeFromBoxes t = GetTimeFromBox(time);
    s.clock.ProgramTime = std::floor(pickedDate) + t.timeOfDay;
    m_view.date = PutDateInBox(s.clock.ProgramTime);
    m_view.time = PutTimeInBox(s.clock.ProgramTime);
    if (!s.clock.UseGMT)
        s.clock.ProgramTime -= (s.observer.ObserverTZ - s.zones.ClockZoneOffset) / 24.0;
    SwitchToFixedTime();
}

void PlannerCore::setDFormat(int dFormat) {
    m_state.DFormat = dFormat;
    const DateOrder order = ShowDateFormat(dFormat);
    if (order.valid)
        m_view.dateOrder = order;
    Q_EMIT statusChanged();
}

void PlannerCore::DisplayTimes() {
    const engine::PlannerState& s = m_state;
    double shown = 0.0;
    if (s.clock.RealTimeMode) {
        shown = s.clock.UseGMT ? s.clock.ProgramTime : pcClockNow();
    } else {
        shown = s.clock.UseGMT ? s.clock.FixedTime
                               : s.clock.FixedTime + (s.observer.ObserverTZ - s.zones.ClockZoneOffset) / 24.0;
    }
    m_view.date = PutDateInBox(shown);
    m_view.time = PutTimeInBox(shown);
    m_view.Label3 = lmstCaption(s.moment.lstHours);
    Q_EMIT timesChanged();
}

void PlannerCore::DisplayInfo() {
    const engine::PlannerState& s = m_state;
    m_view.positions = positionLabels(
        s.moment, {s.clock.RealTimeMode, s.clock.UseGMT, s.observer.ObserverTZ, decimalSeparator()});
    Q_EMIT infoChanged();
}

void PlannerCore::DisplayCaption() {
    m_view.caption =
        m_titleText + (m_state.clock.UseGMT ? QStringLiteral("  (GMT)") : QStringLiteral("  (Local Time)"));
    Q_EMIT statusChanged();
}

void PlannerCore::FillObLabel() {
    m_view.LBLOB = observerLabel(m_state.observer.ObserverLat, m_state.observer.ObserverLong, m_displayWest);
    Q_EMIT infoChanged();
}

void PlannerCore::UpdateDayActivity() {
    engine::PlannerState& s = m_state;
    s.clock.ProgramTime = currentGmt();
    m_astro.SaveSelectedTime();
    m_astro.BuildDayTable(s.clock.ProgramTime);
    m_astro.MatchModesPerMinute();
    m_dayActivity = s.modeMinuteFlags;
    m_activityDay = dayOfMonth(s.clock.ProgramTime);
}

bool PlannerCore::CheckForActivity(QString& names) const {
    return planner::CheckForActivity(m_dayActivity, m_state.modes, minuteOfDay(m_state.clock.ProgramTime),
                                     names);
}

void PlannerCore::VisualAlert() {
    m_view.LBLQ.clear();
    QString names;
    if (CheckForActivity(names)) {
        m_view.LBLQ = kActivityPrefix + names;
        if (isMinimized && isMinimized())
            m_view.caption = names;
        m_view.PicJupIconVisible = true;
    } else {
        m_view.PicJupIconVisible = false;
        m_view.caption = m_titleText;
    }
    Q_EMIT statusChanged();
}

void PlannerCore::RefreshOpenDisplays(double moment, bool show) {
    m_state.clock.RealTimeMode = false;
    m_state.clock.ProgramTime = moment;
    SwitchToFixedTime();
    Q_EMIT chartsRefreshRequested(show);
}

bool PlannerCore::loadModeFile(const QString& path) {
    m_state.ModeFileName = path;
    int result = 0;
    const common::Status status = m_astro.LoadModeFile(result);
    if (!status.ok()) {
        showError(status.errorText(), QString::fromLatin1(engine::kFileErrorTitle));
        return false;
    }
    m_services.settings.setValue(kAppTitle, kStartupSection, QStringLiteral("ModeFileName"), path);
    m_services.settings.sync();
    showModeChange();
    return true;
}

bool PlannerCore::saveModeFile(const QString& path) {
    int result = 0;
    const common::Status status = m_astro.SaveModeFile(path, result);
    if (!status.ok()) {
        showError(status.errorText(), QString::fromLatin1(engine::kFileErrorTitle));
        return false;
    }
    return true;
}

void PlannerCore::applyModeTable(const engine::ModeTable& table) {
    m_astro.setModeTable(table);
    showModeChange();
}

void PlannerCore::showModeChange() {
    // Before the first tick has built the day's activity, that tick builds it for this table.
    if (!m_activityDay)
        return;
    m_dayActivity = m_state.modeMinuteFlags;
    if (m_state.clock.RealTimeMode &&
        (!m_automation || m_automation->alertAllowed(m_state.values.JupAltitude)))
        VisualAlert();
}

void PlannerCore::applyObserver(float latitude, float longitudeWest, double observerTZ, double systemClockTZ,
                                bool useDetectedTZ) {
    engine::PlannerState& s = m_state;
    s.zones.UseDetectedTZ = useDetectedTZ;
    s.observer.ObserverLong = longitudeWest;
    s.observer.ObserverLat = latitude;
    s.observer.ObserverTZ = observerTZ;
    s.zones.SystemClockTZ = systemClockTZ;
    m_astro.ComputeClockZoneOffset();
    // The moment shown stays the same instant; its sidereal time, positions and rise/set are
    // those of the new site, on screen and in the information server's replies.
    s.clock.ProgramTime = s.clock.RealTimeMode ? currentGmt() : s.clock.FixedTime;
    m_astro.BuildTrackTables(s.clock.ProgramTime);
    ShowPresentMoment();
    FillObLabel();
    Q_EMIT closeFormsRequested();
}

common::Status PlannerCore::StartJIS() {
    return m_server.StartJIS(m_jis.JISIP, m_jis.JISPort);
}

void PlannerCore::StopJIS() {
    m_server.StopJIS();
}

QByteArray PlannerCore::currentInfoBlock() const {
    return buildInfoBlock(m_jis, m_state.moment, decimalSeparator());
}

void PlannerCore::SendJISInfo() {
    if (m_server.clientConnected())
        m_server.send(currentInfoBlock());
    m_lastJISPush = pcClockNow();
}

void PlannerCore::onJisRequest(const JisRequest& request) {
    if (request.sendBlock)
        SendJISInfo();
    if (request.moment) {
        RefreshOpenDisplays(*request.moment, true);
        SendJISInfo();
    }
}

}  // namespace dorvane::planner
