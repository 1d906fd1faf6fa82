#pragma once
// The strip-chart recorder's messenger, told the receiver frequency by run control, the Icom
// receiver and the chart pointer.

#include <QString>

namespace spectrograph::state {

class Messenger {
public:
    virtual ~Messenger() = default;
    // 1 connected (or already), 2 timed out, 0 failed.
    virtual int ConnectToHVM() = 0;
    virtual bool messengerConnected() const = 0;
    // A text to the messenger while it is connected.
    virtual void SendToHVM(const QString& text) = 0;
};

}  // namespace spectrograph::state
