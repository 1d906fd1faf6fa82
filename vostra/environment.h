#pragma once
// The clock and time zone that the class reads, replaceable for tests.

#include "vostra/vostra_export.h"

#include <memory>

namespace vostra {

struct TimeZoneInformation {
    enum class Mode { Failed, Unknown, Standard, Daylight };
    Mode mode = Mode::Failed;
    // Minutes, local time = UTC - (bias + standardBias or daylightBias).
    long bias = 0;
    long standardBias = 0;
    long daylightBias = 0;
};

class VOSTRA_API Environment {
public:
    virtual ~Environment();
    // Present local date-time as a date value.
    virtual double localNow() const = 0;
    virtual TimeZoneInformation timeZone() const = 0;
};

// The machine's clock and zone (TZ rules of the C library).
VOSTRA_API std::shared_ptr<Environment> systemEnvironment();

}  // namespace vostra
