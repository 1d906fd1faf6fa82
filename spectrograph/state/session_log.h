#pragma once
// The session log, the status line (LBLCS) and the last named routine, as the receiver code and
// the network code report to them.

#include <QString>

namespace spectrograph::state {

class SessionLog {
public:
    virtual ~SessionLog() = default;
    virtual void AddtoLog(const QString& text) = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;
    virtual void setLastNamedRoutine(const QString& name) = 0;
};

}  // namespace spectrograph::state
