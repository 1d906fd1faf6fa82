/*
 * Connects the schedule timer, loader and commands to the rest of the program. One private adapter
 * turns their requests for banners, colours, captions and windows into calls on the core's objects
 * or the supplied callbacks. All three are handed the same m_data. They are built in the order
 * timer, loader, commands, because the commands are given the other two by dereferencing their
 * pointers.
 */
#include "spectrograph/shell/wiring_schedule.h"

#include "platform/user_prompts.h"
#include "spectrograph/acquisition/receiver_selection.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/datafiles/live_recorder.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/control_surface.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell {

class ScheduleWiring::Adapters final : public instruments::ScheduleEntrySettings,
                                       public instruments::ScheduleView {
public:
    // Keeps references only, so s must outlive the adapter. The constructor below therefore passes
    // the member m_s, not its moved-from argument.
    explicit Adapters(ScheduleWiringServices& s) : m_s(s), c(s.core) {}
    state::ControlSurface& ui() const { return c.controls(); }

    // Entry settings.
    // Banners are drawn at the run's start from BannerInUse, which an armed schedule keeps.
    void setRunBanner(int which, const QString& text) override {
        // Only 1 selects the second banner; every other number, 2 included, falls to index 0.
        c.options().BannerInUse[which == 1 ? 1 : 0] = text;
    }
    void setColorGain(double gain) override { c.colours().SetColorGain(gain); }
    // The 1 addresses the top chart; the bottom one follows when the colour controls are linked.
    void setColorOffset(int offset) override { c.colours().SetColorOffset(offset, 1); }

    // View.
    void setTimeLabel(const QString& text) override { c.controls().setCaption(ControlId::LBLXY, text); }
    void setRunFromFileChecked(bool checked) override {
        ui().setChecked(ControlId::mnuRunFromScheduleFile, checked);
    }
    void closeReportWindows() override { ui().unloadWindows(state::WindowGroup::Dorvane); }
    void showExpired() override { m_s.showExpired(); }

private:
    ScheduleWiringServices& m_s;
    SpectrographCore& c;
};

ScheduleWiring::ScheduleWiring(ScheduleWiringServices services)
    : m_s(std::move(services)), m_adapters(std::make_unique<Adapters>(m_s)) {
    auto& core = m_s.core;
    // The adapter is passed twice because it fills two roles, entry settings and view.
    m_timer = std::make_unique<instruments::ScheduleTimer>(instruments::ScheduleTimerServices{
        core.run(), core.options(), m_data, *m_adapters, core.client(), core.client(), *m_adapters,
        core.sessionLog(), core.settings(), core.prompts(), m_s.launcher, m_s.finder, m_s.ut,
        core.runController(), core.controls(), core.live(), core.saveCommands(),
        core.runController().runButtons()});
    // The callback captures this, so the wiring must stay at its address while the loader lives.
    m_loader = std::make_unique<instruments::ScheduleLoader>(
        instruments::ScheduleLoaderServices{core.options(), m_data, core.settings(), m_s.ut,
                                            [this](const QString& text) { m_s.log.addToLog(text); }});
    // The schedule folder is passed as a function and looked up at each call, not fixed at
    // construction.
    m_commands = std::make_unique<instruments::ScheduleCommands>(instruments::ScheduleCommandServices{
        core.run(), core.options(), m_data, *m_timer, *m_loader, *m_adapters, core.prompts(), core.settings(),
        [this] { return m_s.core.shell().ScheduleFilesDir; }, m_s.ut, [this] { m_s.runDateEntry(); },
        core.controls()});
}

// Defined here because unique_ptr can delete Adapters only where the class is complete.
ScheduleWiring::~ScheduleWiring() = default;

bool ScheduleWiring::LoadReportSchedule(const QString& path) {
    const auto report = m_loader->LoadReportSchedule(path);
    // Only a bad time brings up a message; any other failure just returns false.
    if (report.outcome == instruments::ReportSchedule::Outcome::BadTime)
        m_s.core.prompts().message(QStringLiteral("Time incorrect format in ") + path + QStringLiteral(", ") +
                                   report.error);
    return report.outcome == instruments::ReportSchedule::Outcome::Read;
}

}  // namespace spectrograph::shell
