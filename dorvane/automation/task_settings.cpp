#include "dorvane/automation/task_settings.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/planner/planner_settings.h"
#include "platform/settings_store.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace dorvane::automation {

namespace {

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

bool readFlag(const QString& text) {
    const common::Result<double> n = common::parseNumber(text);
    return n.ok() && *n == 1.0;
}

QString signedNumberText(double value) {
    return common::strTextSingle(static_cast<float>(value));
}

QString taskDateText(double date) {
    return common::formatDate(std::floor(date), u"yyyy-mm-dd");
}

QString taskTimeText(double time) {
    return common::formatDate(common::timeOfDay(time), u"hh:nn:ss");
}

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
    const QLocale c = QLocale::c();
    for (const char* format : {"h:mm:ss AP", "h:mm AP", "h:mm:ssAP"}) {
        const QTime time = c.toTime(t.toUpper(), QString::fromLatin1(format));
        if (time.isValid())
            return common::fromQTime(time);
    }
    return std::nullopt;
}

TaskSettings readTaskSettings(const platform::SettingsStore& store, int modeCount, double today) {
    const auto text = [&](const QString& key, const QString& fallback = QStringLiteral("0")) {
        return store.value(planner::kAppTitle, kTasksSection, key, fallback);
    };
    const auto flag = [&](const char* key) { return readFlag(text(QString::fromLatin1(key))); };
    const auto angle = [&](const char* key, const char* fallback) {
        return static_cast<float>(common::val(text(QString::fromLatin1(key), QString::fromLatin1(fallback))));
    };
    TaskSettings t;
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
    t.TaskDate =
        parseTaskDate(text(QStringLiteral("TaskDate"), taskDateText(today))).value_or(std::floor(today));
    t.DoAtThisTime = flag("DoAtThisTime");
    t.TaskTime = parseTaskTime(text(QStringLiteral("TaskTime"), QStringLiteral("00:00:00"))).value_or(0.0);
    t.TaskUseGMT = flag("TaskUseGMT");
    for (int slot = 1; slot <= kScriptSlots; ++slot) {
        t.RunScript[static_cast<std::size_t>(slot - 1)] = readFlag(text(runScriptKey(slot)));
        t.ScriptFileName[static_cast<std::size_t>(slot - 1)] = text(scriptFileKey(slot), QString());
    }
    t.AltChanges = flag("AltChanges");
    t.AzChanges = flag("AzChanges");
    t.AltChangeDeg = angle("AltChangeDeg", "0");
    t.AzChangeDeg = angle("AzChangeDeg", "0");
    const auto target = common::toInt16(common::val(text(QStringLiteral("AltAzTarget"))));
    t.AltAzTarget = target.ok() ? *target : 0;
    t.AudibleAlert = flag("AudibleAlert");
    return t;
}

}  // namespace dorvane::automation
