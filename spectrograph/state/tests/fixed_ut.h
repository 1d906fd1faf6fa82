#pragma once
// UT now for a test, read as the program reads it: from a clock the test sets, with the zone
// detected, so UT is the clock's UTC.

#include "common/date_value.h"
#include "platform/fakes/manual_clock.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::state::testing {

struct FixedUt {
    explicit FixedUt(double dateValue = 0) {
        shell.DetectTZ = true;
        set(dateValue);
    }
    // UT now becomes dateValue (to the millisecond).
    void set(double dateValue) { clock.setUtc(common::toQDateTime(dateValue, Qt::UTC)); }

    platform::fakes::ManualClock clock;
    ShellState shell;
    UtTime ut{clock, shell};
};

}  // namespace spectrograph::state::testing
