#pragma once
// The session log, the status line (LBLCS) and the last named routine, as the receiver code and
// the network code report to them.

#include <QString>

#include <cstdint>

namespace spectrograph::state {

class SessionLog {
public:
    virtual ~SessionLog() = default;
    virtual void AddtoLog(const QString& text) = 0;
    void setStatusText(const QString& text) {
        ++m_statusMessages;
        showStatusText(text);
    }
    virtual void setLastNamedRoutine(const QString& name) = 0;

    // How many messages the status line has been given: who gave one can tell whether another
    // has replaced it since, without reading the line back.
    std::uint64_t statusMessages() const { return m_statusMessages; }

protected:
    virtual void showStatusText(const QString& text) = 0;

private:
    std::uint64_t m_statusMessages = 0;
};

}  // namespace spectrograph::state
