#pragma once
// The live-save button (cmdXsave): starts a live recording, or stops it and makes its files a
// data file. Run control, the network's client and the schedules press it.

namespace spectrograph::state {

class LiveSaveButton {
public:
    virtual ~LiveSaveButton() = default;
    virtual void cmdXsave_Click() = 0;
};

}  // namespace spectrograph::state
