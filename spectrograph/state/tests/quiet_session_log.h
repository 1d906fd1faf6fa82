#pragma once
// The session log and status line answering as absent, for tests that do not watch them.

#include "spectrograph/state/session_log.h"

namespace spectrograph::state::testing {

class QuietSessionLog : public SessionLog {
public:
    void AddtoLog(const QString&) override {}
    void showStatusText(const QString&) override {}
    void setLastNamedRoutine(const QString&) override {}
};

}  // namespace spectrograph::state::testing
