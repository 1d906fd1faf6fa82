/*
 * Expresses priority classes as Unix nice values and changes a process's priority through them.
 * SetProcessPriority first checks that the process can be queried, then applies the mapped nice
 * value through a NiceControl, and finally reads the value back and maps it to a class. The result
 * thus reports what is in force, not what was asked for.
 */
#include "common/process_priority.h"

#include <sys/resource.h>

#include <cerrno>

namespace common {

QString PriorityClassName(std::int32_t priorityClass) {
    switch (priorityClass) {
        case kPriorityNormal:
            return QStringLiteral("Normal");
        case kPriorityIdle:
            return QStringLiteral("Idle");
        case kPriorityHigh:
            return QStringLiteral("High");
        case kPriorityRealtime:
            return QStringLiteral("Realtime");
        case kPriorityBelowNormal:
            return QStringLiteral("Below Normal");
        case kPriorityAboveNormal:
            return QStringLiteral("Above Normal");
        default:
            return QStringLiteral("Unknown:") + QString::number(priorityClass);
    }
}

// Each value here must fall in the band that priorityClassForNice gives the same class, or a
// successful change would be reported as another class.
std::optional<int> niceForPriorityClass(std::int32_t priorityClass) {
    switch (priorityClass) {
        case kPriorityIdle:
            return 19;
        case kPriorityBelowNormal:
            return 10;
        case kPriorityNormal:
            return 0;
        case kPriorityAboveNormal:
            return -5;
        case kPriorityHigh:
            return -10;
        case kPriorityRealtime:
            return -20;
        default:
            return std::nullopt;
    }
}

// Nice values set by other means fall between the fixed ones, so bands are used: 7 counts as below
// normal.
std::int32_t priorityClassForNice(int nice) {
    if (nice >= 15) {
        return kPriorityIdle;
    }
    if (nice >= 5) {
        return kPriorityBelowNormal;
    }
    if (nice > -5) {
        return kPriorityNormal;
    }
    if (nice > -10) {
        return kPriorityAboveNormal;
    }
    if (nice > -20) {
        return kPriorityHigh;
    }
    return kPriorityRealtime;
}

bool SystemNiceControl::setNice(std::int64_t pid, int nice) {
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(pid), nice) == 0;
}

std::optional<int> SystemNiceControl::nice(std::int64_t pid) const {
    // -1 is also a valid nice value, so only errno, cleared beforehand, tells it from a failure.
    errno = 0;
    const int value = ::getpriority(PRIO_PROCESS, static_cast<id_t>(pid));
    if (value == -1 && errno != 0) {
        return std::nullopt;
    }
    return value;
}

std::int32_t SetProcessPriority(std::int32_t processId, std::int32_t window, std::int32_t priorityClass,
                                NiceControl& control) {
    // A window handle names a window of this process, so it leads to pid 0 as well.
    const std::int64_t pid = processId > 0 ? processId : 0;
    if (processId < 0) {
        return 0;
    }
    if (!control.nice(pid)) {
        return 0;  // no such process, or it cannot be queried
    }
    // An unknown class changes nothing, which turns the call into a query. The result of setNice
    // is not needed: after a refusal the value read back is still the old one.
    if (const std::optional<int> nice = niceForPriorityClass(priorityClass)) {
        control.setNice(pid, *nice);
    }
    const std::optional<int> after = control.nice(pid);
    return after ? priorityClassForNice(*after) : 0;
}

std::int32_t SetProcessPriority(std::int32_t processId, std::int32_t window, std::int32_t priorityClass) {
    SystemNiceControl control;
    return SetProcessPriority(processId, window, priorityClass, control);
}

}  // namespace common
