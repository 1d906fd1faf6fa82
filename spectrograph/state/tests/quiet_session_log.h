#pragma once
// The session log and status line answering as absent, for tests that do not watch them.

#include "spectrograph/state/session_log.h"

namespace spectrograph::state::testing {

class QuietSessionLog : public SessionLog {
public:
    void AddtoLog(const QString&) override {}
    void setStatusText(const QString&) override {}
    QString statusText() const override { return {}; }
    void setLastNamedRoutine(const QString&) override {}
};

}  // namespace spectrograph::state::testing
