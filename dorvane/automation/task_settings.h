#pragma once
// The automation's task settings (section "Tasks" of "Dorvane 3") and how they are stored.

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace dorvane::automation {

inline const QString kTasksSection = QStringLiteral("Tasks");

// Script slots: 1 conditions met, 2 conditions no longer met, 3 altitude/azimuth step, 4 timed.
inline constexpr int kScriptSlots = 4;

struct TaskSettings {
    std::vector<bool> ModeTask;  // entries 0 to ModeCount; entry 0 unused
    bool JupAlt = false;
    float JupAlt1 = 0.0f;
    float JupAlt2 = 0.0f;
    bool JupAz = false;
    float JupAz1 = 0.0f;
    float JupAz2 = 0.0f;
    bool SunIsDown = false;
    bool DoDaily = false;
    bool DoOnThisDate = false;
    double TaskDate = 0.0;  // date value, whole days
    bool DoAtThisTime = false;
    double TaskTime = 0.0;  // time of day as a date value
    bool TaskUseGMT = false;
    std::array<bool, kScriptSlots> RunScript{};        // slot 1 to 4 at index 0 to 3
    std::array<QString, kScriptSlots> ScriptFileName;  // slot 1 to 4 at index 0 to 3
    bool AltChanges = false;
    float AltChangeDeg = 0.0f;
    bool AzChanges = false;
    float AzChangeDeg = 0.0f;
    int AltAzTarget = 0;  // 0 Jupiter, else the Sun
    bool AudibleAlert = false;

    bool anyScript() const { return RunScript[0] || RunScript[1] || RunScript[2] || RunScript[3]; }
    bool modeTicked(int mode) const {
        return mode > 0 && mode < static_cast<int>(ModeTask.size()) &&
               ModeTask[static_cast<std::size_t>(mode)];
    }
};

// Keys of the slots' flags and files: "RunScript", "RunScript2".. and "ScriptFileName"...
QString runScriptKey(int slot);
QString scriptFileKey(int slot);
QString modeTaskKey(int mode);

// A stored flag is true when its text is the number 1 ("1", " 1", "1.0").
bool readFlag(const QString& text);
// The signed-number form: a blank before a number that is not negative, "." as the point.
QString signedNumberText(double value);

// Task date and time are stored as "yyyy-mm-dd" and "hh:nn:ss"; the older locale forms
// ("12/16/2026", "16.12.2026", "6:00:00 PM") are still read.
QString taskDateText(double date);
QString taskTimeText(double time);
std::optional<double> parseTaskDate(const QString& text);
std::optional<double> parseTaskTime(const QString& text);

// Reads the section; today is the date a missing "TaskDate" stands for.
TaskSettings readTaskSettings(const platform::SettingsStore& store, int modeCount, double today);

// Stores every key of the section from a checked record (the settings window's OK).
void storeTaskSettings(platform::SettingsStore& store, const TaskSettings& tasks);

// What the settings window's boxes hold when OK is pressed.
struct TaskFormInput {
    TaskSettings edited;  // flags, numbers and files as the boxes hold them
    QString year, month, day, hour, minute;
    bool local = false;   // "Local" selected rather than "GMT"
    double gmtNow = 0.0;  // the planner's GMT
    double pcNow = 0.0;   // the PC clock
    double observerTZ = 0.0;
};

struct TaskFormMessage {
    QString title;  // empty: the application's title
    QString text;
};

struct TaskFormResult {
    std::optional<TaskSettings> accepted;   // set when every check passed
    std::vector<TaskFormMessage> messages;  // in order; without a result the last one refused OK
    // The date and time boxes as the checks left them.
    QString year, month, day, hour, minute;
};

// OK's checks in their order, on a copy: nothing comes into force unless all pass.
TaskFormResult checkTaskForm(const TaskFormInput& in, const std::function<bool(const QString&)>& fileExists);

}  // namespace dorvane::automation
