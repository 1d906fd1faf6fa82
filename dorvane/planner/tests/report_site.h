/*
 * Builds the state that prediction tests run on: constructing a ReportSite fills the observer and
 * clock and loads the mode file, context() then copies the observer texts into a ReportContext,
 * and weekOf supplies a December 2024 date range.
 */
#pragma once
// A fixed site and mode table for the prediction tests: 40 N, 75 W, zone -5, the installed
// five-mode file, early December 2024 (Jupiter at opposition, up all night).

#include "common/date_value.h"
#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/predictions.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace dorvane::planner::testing {

struct ReportSite {
    engine::PlannerState state;
    // Members are built in declaration order, so state has to stay above astro, which is
    // constructed from it.
    engine::AstroRoutines astro{state};

    ReportSite() {
        state.observer.ObserverLat = 40.0f;
        // West longitude is positive here although the zone west of Greenwich is negative.
        state.observer.ObserverLong = 75.0f;
        state.observer.ObserverTZ = -5.0;
        state.observer.ObserverLatText = QStringLiteral("40:00:00.0");
        state.observer.ObserverLongText = QStringLiteral("75:00:00.0");
        state.ModeFileName = QStringLiteral(PLANNER_SHARE_DIR "/BRASKMODES.JMF");
        int result = 0;
        // A failed load marks the test as failed but lets construction go on.
        EXPECT_TRUE(astro.LoadModeFile(result).ok());
        state.clock.ProgramTime = common::dateSerial(2024, 11, 20) + 0.25;
    }

    ReportContext context() const {
        ReportContext c;
        c.longitudeText = state.observer.ObserverLongText;
        c.latitudeText = state.observer.ObserverLatText;
        c.versionText = QStringLiteral("3.1.0");
        c.locale = QLocale::c();
        return c;
    }
};

inline ReportOptions weekOf(int firstDay, int lastDay) {
    ReportOptions o;
    o.ReportStartDate = common::dateSerial(2024, 12, firstDay);
    o.ReportEndDate = common::dateSerial(2024, 12, lastDay);
    return o;
}

}  // namespace dorvane::planner::testing
