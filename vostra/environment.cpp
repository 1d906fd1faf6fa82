/*
 * Reads the system clock and the C library's zone rules and presents them as a date value and as
 * zone biases in minutes. Each call reads the clock afresh, and nothing is cached in the object.
 */
#include "vostra/environment.h"

#include "vostra/conversion.h"

#include <chrono>
#include <ctime>

namespace vostra {

Environment::~Environment() = default;

namespace {

class SystemEnvironment : public Environment {
public:
    double localNow() const override {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        std::tm local{};
        // The fallback 0.0 is itself a valid date value, 1899-12-30 00:00.
        if (localtime_r(&seconds, &local) == nullptr)
            return 0.0;
        // Taken from the same clock reading as the seconds, so the two parts belong together.
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        return dateValueFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec + ms / 1000.0);
    }

    TimeZoneInformation timeZone() const override {
        TimeZoneInformation info;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        if (localtime_r(&now, &local) == nullptr)
            return info;
        // localtime_r need not set `timezone`, so it is set here before the read below.
        tzset();
        const long offsetMinutes = local.tm_gmtoff / 60;  // east of UTC, in force now
        // The standard offset of the zone: `timezone` is seconds west of UTC.
        info.bias = timezone / 60;
        info.standardBias = 0;
        if (local.tm_isdst > 0) {
            info.mode = TimeZoneInformation::Mode::Daylight;
            // One hour east of UTC with summer time in force: bias is -60 and the offset 120, so
            // this is -120 + 60 = -60.
            info.daylightBias = -offsetMinutes - info.bias;
        } else {
            info.mode = TimeZoneInformation::Mode::Standard;
            info.standardBias = -offsetMinutes - info.bias;
            info.daylightBias = -60;
        }
        return info;
    }
};

}  // namespace

std::shared_ptr<Environment> systemEnvironment() {
    return std::make_shared<SystemEnvironment>();
}

}  // namespace vostra
