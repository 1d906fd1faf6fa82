#pragma once
// Process priority classes, mapped onto nice values with setpriority and read back.

#include <QString>

#include <cstdint>
#include <optional>

namespace common {

enum PriorityClass : std::int32_t {
    kPriorityNormal = 32,
    kPriorityIdle = 64,
    kPriorityHigh = 128,
    kPriorityRealtime = 256,
    kPriorityBelowNormal = 16384,
    kPriorityAboveNormal = 32768,
};

// "Normal", "Idle", "High", "Realtime", "Below Normal", "Above Normal", else "Unknown:" + value.
QString PriorityClassName(std::int32_t priorityClass);

// Nice value of a class (nullopt for a value that is no class) and the class of a nice value.
std::optional<int> niceForPriorityClass(std::int32_t priorityClass);
std::int32_t priorityClassForNice(int nice);

// The system calls, so tests can stand in for the kernel.
class NiceControl {
public:
    virtual ~NiceControl() = default;
    // pid 0 is the calling process. False when the kernel refuses.
    virtual bool setNice(std::int64_t pid, int nice) = 0;
    virtual std::optional<int> nice(std::int64_t pid) const = 0;
};

// setpriority / getpriority on PRIO_PROCESS.
class SystemNiceControl : public NiceControl {
public:
    bool setNice(std::int64_t pid, int nice) override;
    std::optional<int> nice(std::int64_t pid) const override;
};

// Sets the class of process pid (0: the process owning window, or when window is 0 too, this
// process; every window here belongs to this process) and returns the class it has afterwards,
// 0 when it cannot be read. A refused change (an unprivileged user asking for more than Normal)
// leaves the class as it was, and that class is returned.
std::int32_t SetProcessPriority(std::int32_t processId, std::int32_t window, std::int32_t priorityClass,
                                NiceControl& control);
std::int32_t SetProcessPriority(std::int32_t processId, std::int32_t window, std::int32_t priorityClass);

}  // namespace common
