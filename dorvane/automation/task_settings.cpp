/*
 * Moves the task settings between the settings store, a TaskSettings record and the boxes of the
 * settings window. Reading tolerates missing and older texts by falling back to defaults, while
 * storing writes one fixed form that the readers accept. The form check works on a copy of the
 * edited record and hands it back only after the last test, so its result can be passed on to
 * storeTaskSettings. The key builders are shared by reading and storing, which keeps both sides on
 * the same names.
 */
#include "dorvane/automation/task_settings.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/settings_title.h"
#include "platform/settings_store.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace dorvane::automation {

namespace {

// Slot 1 has no number in its keys: slot 1 gives "RunScript", slot 2 "RunScript2".
QString slotSuffix(int slot) {
    return slot <= 1 ? QString() : QString::number(slot);
}

}  // namespace

QString runScriptKey(int slot) {
    return QStringLiteral("RunScript") + slotSuffix(slot);
}

QString scriptFileKey(int slot) {
    return QStringLiteral("ScriptFileName") + slotSuffix(slot);
}

QString modeTaskKey(int mode) {
    return QStringLiteral("Mode%1Task").arg(mode);
}

// Only the number 1 counts as set; " 2" and text that is no number read as false.
bool readFlag(const QString& text) {
    const common::Result<double> n = common::parseNumber(text);
    return n.ok() && *n == 1.0;
}

QString signedNumberText(double value) {
    // Narrowed to float first, because the angles are kept as floats and the extra digits of a
    // double would otherwise reach the text.
    return common::strTextSingle(static_cast<float>(value));
}

QString taskDateText(double date) {
    // The floor drops a time of day carried in the date value.
    return common::formatDate(std::floor(date), u"yyyy-mm-dd");
}

QString taskTimeText(double time) {
    // In this format "nn" stands for the minutes, since "mm" is the month in the date form.
    return common::formatDate(common::timeOfDay(time), u"hh:nn:ss");
}

// Tries the stored form first and the older ones after it; the first format that gives a valid
// date wins. The order decides ambiguous texts: if the locale's own form does not match,
// "04/05/2026" is 5 April, while "16/12/2026" fails as month-first and is read as 16 December.
// Returns nothing when no format fits, which leaves the fallback to the caller.
std::optional<double> parseTaskDate(const QString& text) {
    const QString t = text.trimmed();
    auto iso = common::parseIsoLikeDateTime(t);
    if (iso.ok())
        return std::floor(*iso);
    // Older files hold the PC's short date: the locale's form, then month-first and day-first.
    const QLocale locale;
    for (const QString& format :
         {locale.dateFormat(QLocale::ShortFormat), QStringLiteral("M/d/yyyy"), QStringLiteral("M/d/yy"),
          QStringLiteral("d.M.yyyy"), QStringLiteral("d/M/yyyy")}) {
        QDate d = locale.toDate(t, format);
        if (d.isValid()) {
            // Qt puts a two-digit year in the 1900s, so "12/16/26" arrives as 1926 and becomes
            // 2026. Years 30 to 99 stay in the 1900s.
            if (d.year() < 1930 && format.endsWith(QLatin1String("/yy")))
                d = d.addYears(100);
            return common::fromQDate(d);
        }
    }
    return std::nullopt;
}

std::optional<double> parseTaskTime(const QString& text) {
    const QString t = text.trimmed();
    auto plain = common::parseTimeOfDay(t);
    if (plain.ok())
        return *plain;
    // The C locale fixes the markers to AM and PM whatever the PC's language, and the upper-casing
    // below lets "pm" match as well.
    const QLocale c = QLocale::c();
    for (const char* format : {"h:mm:ss AP", "h:mm AP", "h:mm:ssAP"}) {
        const QTime time = c.toTime(t.toUpper(), QString::fromLatin1(format));
        if (time.isValid())
            return common::fromQTime(time);
    }
    return std::nullopt;
}

// Builds a full record whatever the store holds: a missing flag or number reads as "0" unless its
// line names another default.
TaskSettings readTaskSettings(const platform::SettingsStore& store, int modeCount, double today) {
    const auto text = [&](const QString& key, const QString& fallback = QStringLiteral("0")) {
        return store.value(engine::kSettingsTitle, kTasksSection, key, fallback);
    };
    const auto flag = [&](const char* key) { return readFlag(text(QString::fromLatin1(key))); };
    const auto angle = [&](const char* key, const char* fallback) {
        return static_cast<float>(common::val(text(QString::fromLatin1(key), QString::fromLatin1(fallback))));
    };
    TaskSettings t;
    // At most six modes have keys. The vector gets one entry more, so that a mode number is its
    // own index; with three modes it has four entries and a stored "Mode4Task" is ignored.
    const int modes = std::clamp(modeCount, 0, 6);
    t.ModeTask.assign(static_cast<std::size_t>(modes + 1), false);
    for (int i = 1; i <= modes; ++i)
        t.ModeTask[static_cast<std::size_t>(i)] = readFlag(text(modeTaskKey(i)));
    t.JupAlt = flag("JupAlt");
    t.JupAlt1 = angle("JupAlt1", "0");
    t.JupAlt2 = angle("JupAlt2", "89.9");
    t.JupAz = flag("JupAz");
    t.JupAz1 = angle("JupAz1", "0");
    t.JupAz2 = angle("JupAz2", "359.9");
    t.SunIsDown = flag("SunIsDown");
    t.DoDaily = flag("DoDaily");
    t.DoOnThisDate = flag("DoOnThisDate");
    // Two fallbacks lead to today: a missing key reads as today's text, and a text that cannot be
    // parsed gives the value itself.
    t.TaskDate =
        parseTaskDate(text(QStringLiteral("TaskDate"), taskDateText(today))).value_or(std::floor(today));
    t.DoAtThisTime = flag("DoAtThisTime");
    t.TaskTime = parseTaskTime(text(QStringLiteral("TaskTime"), QStringLiteral("00:00:00"))).value_or(0.0);
    t.TaskUseGMT = flag("TaskUseGMT");
    for (int slot = 1; slot <= kScriptSlots; ++slot) {
        t.RunScript[static_cast<std::size_t>(slot - 1)] = readFlag(text(runScriptKey(slot)));
        // The fallback is an empty name here, since the usual "0" would pass for a file name.
        t.ScriptFileName[static_cast<std::size_t>(slot - 1)] = text(scriptFileKey(slot), QString());
    }
    t.AltChanges = flag("AltChanges");
    t.AzChanges = flag("AzChanges");
    t.AltChangeDeg = angle("AltChangeDeg", "0");
    t.AzChangeDeg = angle("AzChangeDeg", "0");
    // A number that does not convert to 16 bits selects 0, Jupiter.
    const auto target = common::toInt16(common::val(text(QStringLiteral("AltAzTarget"))));
    t.AltAzTarget = target.ok() ? *target : 0;
    t.AudibleAlert = flag("AudibleAlert");
    return t;
}

}  // namespace dorvane::automation

namespace dorvane::automation {

namespace {

// The leading blank makes no difference to readFlag; the two flag forms differ only in the stored
// text.
QString boxValue(bool checked) {
    return checked ? QStringLiteral(" 1") : QStringLiteral(" 0");
}

QString plainFlag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Rounding leaves a whole number, so the later casts to int cut off no fraction.
double boxNumber(const QString& text) {
    return common::roundHalfEven(common::val(text));
}

}  // namespace

void storeTaskSettings(platform::SettingsStore& store, const TaskSettings& t) {
    const auto put = [&](const QString& key, const QString& value) {
        store.setValue(engine::kSettingsTitle, kTasksSection, key, value);
    };
    // Stops at the record's own size, so the keys of modes it does not hold keep their stored
    // values.
    for (int i = 1; i < static_cast<int>(t.ModeTask.size()) && i <= 6; ++i)
        put(modeTaskKey(i), boxValue(t.modeTicked(i)));
    put(QStringLiteral("JupAlt1"), signedNumberText(t.JupAlt1));
    put(QStringLiteral("JupAlt2"), signedNumberText(t.JupAlt2));
    put(QStringLiteral("JupAz1"), signedNumberText(t.JupAz1));
    put(QStringLiteral("JupAz2"), signedNumberText(t.JupAz2));
    for (int slot = 1; slot <= kScriptSlots; ++slot) {
        const bool on = t.RunScript[static_cast<std::size_t>(slot - 1)];
        // Slots 1 and 2 are stored with the blank, slots 3 and 4 without it.
        put(runScriptKey(slot), slot <= 2 ? boxValue(on) : plainFlag(on));
        put(scriptFileKey(slot), t.ScriptFileName[static_cast<std::size_t>(slot - 1)]);
    }
    // With the date unticked, the date already in the store stays.
    if (t.DoOnThisDate)
        put(QStringLiteral("TaskDate"), taskDateText(t.TaskDate));
    put(QStringLiteral("TaskTime"), taskTimeText(t.TaskTime));
    put(QStringLiteral("TaskUseGMT"), plainFlag(t.TaskUseGMT));
    put(QStringLiteral("AzChangeDeg"), signedNumberText(t.AzChangeDeg));
    put(QStringLiteral("AltChangeDeg"), signedNumberText(t.AltChangeDeg));
    put(QStringLiteral("AltChanges"), boxValue(t.AltChanges));
    put(QStringLiteral("AzChanges"), boxValue(t.AzChanges));
    put(QStringLiteral("DoAtThisTime"), boxValue(t.DoAtThisTime));
    put(QStringLiteral("AudibleAlert"), boxValue(t.AudibleAlert));
    put(QStringLiteral("DoDaily"), boxValue(t.DoDaily));
    put(QStringLiteral("DoOnThisDate"), boxValue(t.DoOnThisDate));
    put(QStringLiteral("JupAz"), boxValue(t.JupAz));
    put(QStringLiteral("JupAlt"), boxValue(t.JupAlt));
    put(QStringLiteral("SunIsDown"), boxValue(t.SunIsDown));
    // Any target but 0 means the Sun, so a 2 that was read is stored as "1" without changing the
    // choice.
    put(QStringLiteral("AltAzTarget"), plainFlag(t.AltAzTarget != 0));
    store.sync();
}

// Runs the checks in a fixed order and stops at the first refusal. Corrections made before that,
// such as a clamped hour or today's date, remain in the returned boxes even when the form is
// refused.
TaskFormResult checkTaskForm(const TaskFormInput& in, const std::function<bool(const QString&)>& fileExists) {
    TaskFormResult r;
    r.year = in.year;
    r.month = in.month;
    r.day = in.day;
    r.hour = in.hour;
    r.minute = in.minute;
    TaskSettings t = in.edited;
    // Returns a copy of the result with accepted still empty, which is how the caller sees the
    // refusal.
    const auto refuse = [&r](const QString& title, const QString& text) {
        r.messages.push_back({title, text});
        return r;
    };
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (!(t.JupAlt1 >= 0.0f && t.JupAlt1 <= 90.0f && t.JupAlt2 >= 0.0f && t.JupAlt2 <= 90.0f) ||
        t.JupAlt1 == t.JupAlt2)
        return refuse(QStringLiteral("Altitude Error"),
                      QStringLiteral("One or more of the Jupiter altitudes that you\n"
                                     "selected, is invalid. Valid altitudes are between\n"
                                     "0 and 90 degrees. Also both altitudes cannot be equal."));
    // A float constant, so that a box value of 359.99 held as float compares equal to the limit; a
    // double could differ in the last digits.
    const float maxAz = 359.99f;
    if (!(t.JupAz1 >= 0.0f && t.JupAz1 <= maxAz && t.JupAz2 >= 0.0f && t.JupAz2 <= maxAz) ||
        t.JupAz1 == t.JupAz2)
        return refuse(QStringLiteral("Altitude Error"),
                      QStringLiteral("One or more of the Jupiter azimuths that you\n"
                                     "selected, is invalid. Valid azimuths are between\n"
                                     "0 and 359.99 degrees. Also the selected azimuths must\n"
                                     "not have the same value."));
    // Sorted only after the checks: azimuths 300 and 20 leave here as 20 and 300.
    if (t.JupAz1 > t.JupAz2)
        std::swap(t.JupAz1, t.JupAz2);
    if (t.JupAlt1 > t.JupAlt2)
        std::swap(t.JupAlt1, t.JupAlt2);
    // Indexed by slot - 1, so the message calls slot 4 the First file and slots 1 to 3 the Second
    // to Fourth.
    static const char* const ordinals[] = {"Second", "Third", "Fourth", "First"};
    for (int slot = 1; slot <= kScriptSlots; ++slot) {
        const auto i = static_cast<std::size_t>(slot - 1);
        // Only ticked slots are looked up; a stale name in an unticked slot does not block OK.
        if (t.RunScript[i] && !fileExists(t.ScriptFileName[i]))
            return refuse(QStringLiteral("Script File Missing"),
                          QStringLiteral("The %1 Script File you have indicated cannot be found.")
                              .arg(QString::fromLatin1(ordinals[i])));
    }

    // The time boxes are clamped without a message.
    double hour = boxNumber(r.hour);
    double minute = boxNumber(r.minute);
    // The comma keeps both assignments under the if: the box text and the number must change
    // together.
    if (hour < 0)
        r.hour = QStringLiteral("00"), hour = 0;
    if (minute < 0)
        r.minute = QStringLiteral("00"), minute = 0;
    if (hour > 23)
        r.hour = QStringLiteral("23"), hour = 23;
    if (minute > 59)
        r.minute = QStringLiteral("59"), minute = 59;
    const double time = common::timeSerial(static_cast<int>(hour), static_cast<int>(minute), 0);

    if (t.DoOnThisDate) {
        // Today is taken in the selected time base, as the PC's day and the GMT day can differ.
        const double today = std::floor(in.local ? in.pcNow : in.gmtNow);
        // Replaces the boxes without refusing, so the checks go on with today's date.
        const auto useToday = [&](const QString& text) {
            r.messages.push_back({QString(), text});
            const common::DateFields f = common::fieldsFromDate(today);
            r.year = QString::number(f.year);
            r.month = twoDigits(f.month);
            r.day = twoDigits(f.day);
        };
        const double d = boxNumber(r.day);
        const double m = boxNumber(r.month);
        if (d < 1 || d > 31 || m < 1 || m > 12)
            useToday(QStringLiteral("Invalid Day or Month - Using Todays Date Instead."));
        // Reads the box again after a possible replacement, so a bad day together with a bad year
        // gives one message, not two.
        const double y = boxNumber(r.year);
        if (y < 1900 || y > 3000)
            useToday(QStringLiteral("Invalid Year {1900-3000} - Using Todays Date Instead."));
        // Uses the boxes rather than d, m and y, which may hold the rejected numbers. A day past
        // the month's end rolls over: 31 April 2027 becomes 1 May.
        const double date =
            common::dateSerial(static_cast<int>(boxNumber(r.year)), static_cast<int>(boxNumber(r.month)),
                               static_cast<int>(boxNumber(r.day)));
        // Local time minus its offset gives GMT: 05:00 at -5 hours is 10:00 GMT.
        const double moment = date + time - (in.local ? in.observerTZ / 24.0 : 0.0);
        // Half a second of slack: a moment equal to the present is accepted.
        if (moment < in.gmtNow - 0.5 / 86400.0)
            return refuse(
                QStringLiteral("Task Date Expired"),
                QStringLiteral("The date you entered for tasks has \nexpired. Enter a valid date and time."));
        t.TaskDate = date;
    }
    t.TaskTime = time;
    // The time base comes from the window's choice and replaces the flag in the edited record.
    t.TaskUseGMT = !in.local;
    if (t.AltChanges && (t.AltChangeDeg <= 0.0f || t.AltChangeDeg > 179.0f))
        return refuse(QString(), QStringLiteral("Invalid value for Altitude Changes By."));
    if (t.AzChanges && (t.AzChangeDeg <= 0.0f || t.AzChangeDeg > 359.0f))
        return refuse(QString(), QStringLiteral("Invalid value for Azimuth Changes By."));
    r.accepted = t;
    return r;
}

}  // namespace dorvane::automation
