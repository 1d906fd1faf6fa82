#pragma once
// A planner with in-memory settings, scripted prompts, a manual clock and a temporary
// program folder holding an observer file and a two-mode file.

#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/planner_core.h"
#include "platform/fakes/manual_clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/tcp_socket.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace dorvane::planner::testing {

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

struct PlannerFixture {
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    platform::fakes::ManualClock clock{QDateTime(QDate(2017, 9, 22), QTime(6, 0, 30), Qt::UTC), 0};
    engine::PlannerState state;
    std::unique_ptr<PlannerCore> core;
    // Set to fail the planner's whole-file writes at a step with an errno value.
    platform::AtomicFile::FaultAt fileFault;

    QString folder() const { return dir.path(); }
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QString::fromLatin1(name); }

    // Latitude, west longitude and zone as the observer file holds them.
    void writeObserver(const char* lat = "40:00:00.0", const char* lng = "75:00:00.0",
                       const char* tz = "-5") {
        writeFile(path("viewer.obs"), QByteArray("\"") + lat + "\"\r\n\"" + lng + "\"\r\n\"" + tz + "\"\r\n");
    }
    // Mode A holds every CML and Io phase, mode B none of them.
    void writeModes() {
        writeFile(path("BRASKMODES.JMF"), "A\r\n0\r\n360\r\n0\r\n360\r\nB\r\n10\r\n11\r\n400\r\n401\r\n");
    }

    PlannerCore& make() {
        core = std::make_unique<PlannerCore>(
            state,
            PlannerServices{settings, prompts, clock, folder(), [] { return platform::makeTcpListener(); },
                            [this](platform::AtomicFile::Step s) { return fileFault ? fileFault(s) : 0; }});
        return *core;
    }
    // Observer file, mode file, start-up.
    PlannerCore& started() {
        writeObserver();
        writeModes();
        make().startUp();
        return *core;
    }
};

}  // namespace dorvane::planner::testing
