#pragma once
// The planner main window's logic: start-up and shutdown, the clock and the two time modes,
// the GMT / local display, the texts of the clock boxes and labels, the day's activity table
// and alert, mode-file loading, the observer's site and the Jupiter information server.
// The window (Form1) shows the view below and forwards the user's commands.

#include "common/result.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/automation_hooks.h"
#include "dorvane/planner/jis_server.h"
#include "dorvane/planner/main_texts.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/files/atomic_file.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace dorvane::planner {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRevision = 0;

struct PlannerServices {
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    const platform::Clock& clock;
    QString programFolder;  // without a trailing separator
    JisServer::ListenerFactory makeListener;
    // Failures injected into whole-file writes of reports and tables (tests).
    platform::AtomicFile::FaultAt fileFaults = {};
};

// What the main window shows.
struct MainView {
    DateBoxes date;
    TimeBoxes time;
    QString Label3;  // " LMST: HH:MM:SS"
    PositionLabels positions;
    QString LBLOB;
    QString LBLQ;
    QString caption;
    bool PicJupIconVisible = false;
    QString cmdGMTCaption = QStringLiteral("GMT");
    QString cmdRealCaption = QStringLiteral("Using Real Time");
    bool cmdUpdateTimeVisible = false;
    bool CmdCalVisible = false;
    bool MnuRealTimeChecked = false;
    bool MnuUseGMTChecked = false;
    DateOrder dateOrder = ShowDateFormat(0);
};

class PlannerCore : public QObject {
    Q_OBJECT
public:
    PlannerCore(engine::PlannerState& state, PlannerServices services, QObject* parent = nullptr);
    ~PlannerCore() override;

    engine::PlannerState& state() { return m_state; }
    engine::AstroRoutines& astro() { return m_astro; }
    const MainView& view() const { return m_view; }
    // The moment shown and served.
    const engine::MomentValues& moment() const { return m_state.moment; }
    const engine::ModeMinuteFlags& dayActivity() const { return m_dayActivity; }
    QTimer& Timer1() { return m_timer; }
    const QString& programFolder() const { return m_services.programFolder; }
    platform::SettingsStore& settings() { return m_services.settings; }
    platform::UserPrompts& prompts() { return m_services.prompts; }
    const platform::Clock& clock() const { return m_services.clock; }
    const platform::AtomicFile::FaultAt& fileFaults() const { return m_services.fileFaults; }

    QString VersionText() const;
    const QString& TitleText() const { return m_titleText; }
    const QString& DisplayWest() const { return m_displayWest; }
    void setDisplayWest(const QString& letter) { m_displayWest = letter; }
    const QString& ObserverFileName() const { return m_observerFileName; }
    void setObserverFileName(const QString& path) { m_observerFileName = path; }
    QString helpFilePath() const;

    // The automation the clock drives; none until set.
    void setAutomation(AutomationHooks* automation) { m_automation = automation; }
    // The status line (LBLQ), written by whoever reports last.
    void showStatus(const QString& text);

    // The window reports whether it is minimised (the alert then goes into the caption).
    std::function<bool()> isMinimized;

    // Form_Load: the start-up sequence.
    void startUp();
    // Form_Unload up to the closing of the windows.
    void shutDown();
    // Form_Activate / Form_GotFocus.
    void Form_Activate();
    // Form_Resize: the caption without the display suffix.
    void Form_Resize();

    // GMT now: from the system's UTC clock when the detected zone is used (so a daylight-saving
    // change is followed at once), else from the PC clock and the configured clock zone.
    double currentGmt();
    // The PC clock's own reading as a date value.
    double pcClockNow() const;

    void Timer1_Timer();
    void MnuRealTime_Click();
    void SwitchToFixedTime();
    void NewTime();
    void cmdUpdateTime_Click(const DateBoxes& date, const TimeBoxes& time);
    void MnuUseGMT_Click();
    // The date the calendar opens at, and what it gave back.
    double calendarStartDate() const;
    void calendarClosed(bool cancelled, double pickedDate, const TimeBoxes& time);
    void setDFormat(int dFormat);

    void DisplayTimes();
    void DisplayInfo();
    void DisplayCaption();
    void FillObLabel();
    void UpdateDayActivity();
    bool CheckForActivity(QString& names) const;
    void VisualAlert();

    // Sets the planner to a moment in fixed time and redraws the charts (opening them when show).
    void RefreshOpenDisplays(double moment, bool show);

    // Mode file commands of the menu; a failure has been shown to the user.
    bool loadModeFile(const QString& path);
    bool saveModeFile(const QString& path);
    // Puts an edited mode table in force; the day's activity and the alert follow it at once.
    void applyModeTable(const engine::ModeTable& table);

    // Puts a new site in force: zones, track tables, the moment shown recomputed for the site,
    // and the chart windows close.
    void applyObserver(float latitude, float longitudeWest, double observerTZ, double systemClockTZ,
                       bool useDetectedTZ);

    // Information server.
    JisSettings& jisSettings() { return m_jis; }
    JisServer& jisServer() { return m_server; }
    common::Status StartJIS();
    void StopJIS();
    bool JISRunning() const { return m_server.JISRunning(); }
    void SendJISInfo();
    QByteArray currentInfoBlock() const;
    double LastJISPush() const { return m_lastJISPush; }

Q_SIGNALS:
    void timesChanged();
    void infoChanged();
    void statusChanged();
    void closeFormsRequested();
    void chartsRefreshRequested(bool show);

private:
    // Sidereal time and ephemeris of ProgramTime, shown on the labels.
    void ShowPresentMoment();
    void onJisRequest(const JisRequest& request);
    int minuteOfDay(double t) const;
    QChar decimalSeparator() const;
    void showError(const QString& text, const QString& title);
    // The day's activity and the alert for the mode table now in force.
    void showModeChange();

    engine::PlannerState& m_state;
    engine::AstroRoutines m_astro;
    PlannerServices m_services;
    AutomationHooks* m_automation = nullptr;

    MainView m_view;
    engine::ModeMinuteFlags m_dayActivity;
    std::optional<int> m_activityDay;
    int m_lastClockDay = 0;
    std::optional<int> m_lastMinute;
    double m_lastJISPush = 0.0;
    bool m_firstFixedEntry = false;
    bool m_inTick = false;

    QString m_titleText = QStringLiteral("Dorvane");
    QString m_displayWest = QStringLiteral("W");
    QString m_observerFileName;

    JisSettings m_jis;
    JisServer m_server;
    QTimer m_timer;
};

}  // namespace dorvane::planner
