#pragma once
// Server mode: the serial receiver's commands a control client may give through the server
// (the test radio's tuning, the FS200's DDS, input and port).

#include <QString>

namespace spectrograph::state {

class ReceiverRemote {
public:
    virtual ~ReceiverRemote() = default;
    virtual void TuneTestRadio(double frequencyMHz) = 0;
    virtual void FS200_ResetDDS() = 0;
    virtual QString FS200_GetInput() = 0;
    virtual void FS200_TurnOnPort() = 0;
    virtual void FS200_TurnOffPort() = 0;
};

}  // namespace spectrograph::state
