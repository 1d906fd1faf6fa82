#pragma once
// The planner's information stream: the link, the requests written on it and its last answer,
// as run control, the sweep pipeline and the annotation commands use it.

#include <QByteArray>
#include <QString>

#include <functional>

namespace spectrograph::state {

class InformationStream {
public:
    virtual ~InformationStream() = default;
    virtual bool jisConnected() const = 0;
    virtual void closeJis() = 0;
    // Connects and waits a few seconds for the link.
    virtual void ConnectToJISstream() = 0;
    // Starts connecting without waiting; onConnected runs once the link is up.
    virtual void connectJisAsync(std::function<void()> onConnected) = 0;
    virtual void writeJis(const QByteArray& request) = 0;
    // The last answer (JISreply); emptied by a requester before it asks.
    virtual QString JISreply() const = 0;
    virtual void clearJISreply() = 0;
};

}  // namespace spectrograph::state
