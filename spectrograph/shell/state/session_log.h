#pragma once
// The session log, the status line (LBLCS) and the last named routine, as the receiver code and
// the network code report to them.
// Each has do-nothing defaults so the receiver code can run before its peers exist.

#include <QString>

namespace spectrograph::state {

class SessionLog {
public:
    virtual ~SessionLog() = default;
    virtual void AddtoLog(const QString& text) { (void)text; }
    virtual void setStatusText(const QString& text) { (void)text; }
    virtual QString statusText() const { return {}; }
    virtual void setLastNamedRoutine(const QString& name) { (void)name; }
};

}  // namespace spectrograph::state
