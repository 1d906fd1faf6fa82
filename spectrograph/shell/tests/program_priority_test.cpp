/*
 * Checks how a requested priority class turns into a niceness, a checked menu entry, a status text
 * and a stored setting. A fake in place of the kernel takes the niceness or refuses it, and the
 * harness's fakes hold the results. Each case gets a new store and harness, so nothing carries
 * over to the next.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/process_priority.h"
#include "spectrograph/shell/program_priority.h"
#include "spectrograph/shell/tests/shell_harness.h"

namespace spectrograph::shell::testing {
namespace {

// A kernel that grants niceness down to a floor (an unprivileged user cannot go below 0).
class FloorNice : public common::NiceControl {
public:
    explicit FloorNice(int floor) : m_floor(floor) {}
    // The process id is ignored, as there is a single niceness. A refusal keeps the old value, so
    // a refused first request ends at the initial 0, which is shown as Normal. A floor of -10
    // refuses the -20 of real time; a floor of 0 refuses any negative value.
    bool setNice(std::int64_t, int value) override {
        if (value < m_floor)
            return false;
        m_nice = value;
        return true;
    }
    std::optional<int> nice(std::int64_t) const override { return m_nice; }

private:
    int m_floor;
    int m_nice = 0;
};

constexpr const char* kEntries[] = {"mnuPriorityNormal", "mnuPriorityAboveNormal", "mnuPriorityHigh",
                                    "mnuPriorityRealTime"};

TEST(ProgramPriority, EntryCheckedClassGrantedShownAndStored) {
    struct Case {
        std::int32_t requested;
        int floor;
        const char* checked;  // nullptr: nothing changes
        const char* status;
        const char* stored;
    };
    // With a floor of -20, the lowest niceness on Linux, nothing is refused. 64 belongs to none of
    // the four entries, so nothing is checked, shown or stored.
    const Case cases[] = {
        {32768, -20, "mnuPriorityAboveNormal", "Priority is set to Above Normal", "32768"},
        {128, -20, "mnuPriorityHigh", "Priority is set to High", "128"},
        {256, -20, "mnuPriorityRealTime", "Priority is set to Realtime", "256"},
        // Refused: the entry asked for is checked, the class kept is shown and stored.
        {256, -10, "mnuPriorityRealTime", "Priority is set to Normal", "32"},
        {128, 0, "mnuPriorityHigh", "Priority is set to Normal", "32"},
        {32, 0, "mnuPriorityNormal", "Priority is set to Normal", "32"},
        {64, -20, nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        platform::fakes::MemorySettingsStore store;
        ShellHarness h(store);
        FloorNice nice(c.floor);
        ProgramPriority priority(h.shell, h.controls, h.logAndStatus, h.settings, h.prompts, nice);
        priority.SetPriority(c.requested);
        // Noted even for 64, which changes nothing else looked at here.
        EXPECT_EQ(h.shell.LastNamedRoutine, QStringLiteral("SetPriority"));
        // The dereference needs a name that the control registry knows. When checked is null the
        // expected value is false for each entry.
        for (const char* entry : kEntries)
            EXPECT_EQ(h.controls.checked.value(*controlByName(QString::fromLatin1(entry))),
                      c.checked && qstrcmp(entry, c.checked) == 0)
                << entry;
        EXPECT_EQ(h.status(), QString::fromLatin1(c.status));
        EXPECT_EQ(store.value(state::kSettingsApp, state::kSettingsSection, QStringLiteral("Priority")),
                  c.stored ? QString::fromLatin1(c.stored) : QString());
    }
}

TEST(ProgramPriority, RealTimeOnlyAfterYes) {
    for (const auto answer : {platform::MsgResult::No, platform::MsgResult::Yes}) {
        platform::fakes::MemorySettingsStore store;
        ShellHarness h(store);
        FloorNice nice(-20);
        ProgramPriority priority(h.shell, h.controls, h.logAndStatus, h.settings, h.prompts, nice);
        // The question belongs to the click and not to SetPriority, which the test above calls
        // with 256 and no scripted answer.
        h.prompts.expectMessage(answer);
        priority.mnuPriorityRealTimeClick();
        ASSERT_EQ(h.prompts.messages().size(), 1);
        EXPECT_TRUE(h.prompts.messages().front().startsWith(QStringLiteral(
            "Setting the program priority to Real Time could affect\r\nhow other programs run.  It")));
        EXPECT_EQ(h.controls.checked.value(ControlId::mnuPriorityRealTime),
                  answer == platform::MsgResult::Yes);
        // Yes leads to -20, and No leaves the initial 0.
        EXPECT_EQ(nice.nice(0),
                  answer == platform::MsgResult::Yes ? std::optional<int>(-20) : std::optional<int>(0));
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
