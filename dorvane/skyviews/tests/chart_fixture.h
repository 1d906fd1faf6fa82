#pragma once
// Chart services over a planner state for a fixed moment, with in-memory settings, scripted
// prompts and clipboard, and a folder holding a star catalogue.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/planner_state.h"
#include "dorvane/skyviews/chart_services.h"
#include "dorvane/skyviews/star_catalogue.h"
#include "platform/fakes/memory_clipboard.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace dorvane::skyviews::testing {

// GMT now is whatever the test set.
struct FixedGmtClock : engine::GmtClock {
    double now = engine::dateValueFrom(2026, 12, 18, 2, 24, 0);
    double currentGmt() override { return now; }
};

struct ChartFixture {
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::MemoryClipboard clipboard;
    engine::PlannerState state;
    engine::AstroRoutines astro{state};
    FixedGmtClock gmt;
    double& now = gmt.now;
    ChartServices services{state, settings, prompts, &clipboard, gmt, {dir.path()}};

    // An observer at 40 N, 75 W (zone -5), in fixed time at the moment, tables built.
    explicit ChartFixture(double moment = engine::dateValueFrom(2026, 12, 18, 2, 24, 0)) {
        state.observer.ObserverLat = 40.0f;
        state.observer.ObserverLong = 75.0f;
        state.observer.ObserverTZ = -5.0;
        astro.LoadProbabilityTable();
        setFixedMoment(moment);
    }
    void setFixedMoment(double moment) {
        state.clock.RealTimeMode = false;
        state.clock.ProgramTime = moment;
        state.clock.FixedTime = moment;
        astro.ComputeMoment();
        astro.BuildTrackTables(moment);
    }
    void writeStars(const std::vector<Star>& stars) {
        QFile f(dir.filePath(QStringLiteral("star.dat")));
        f.open(QIODevice::WriteOnly);
        for (const Star& s : stars)
            f.write(starRecord(s, "test"));
    }
};

}  // namespace dorvane::skyviews::testing
