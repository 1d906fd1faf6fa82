#pragma once
// The live recording of a run: whether its sweeps go to the live files, their start and the close
// of the sweep file. The live recorder is it; run control, the network, the frame, the data files,
// the pictures and the instruments ask it.

namespace spectrograph::state {

class LiveRecording {
public:
    virtual ~LiveRecording() = default;
    virtual bool LiveSaving() const = 0;
    virtual void setLiveSaving(bool on) = 0;
    // A new pair of live files; LiveSaving comes on with SaveOnDemand.
    virtual void InitLiveSave() = 0;
    virtual bool liveFileOpen() const = 0;
    virtual void closeLiveSaveFile() = 0;
};

}  // namespace spectrograph::state
