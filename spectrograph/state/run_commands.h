#pragma once
// The run control's commands as the other subsystems give them: start and stop a run, the
// receiver kind and the channel count, and one record replayed through the per-sweep pipeline.

#include <QByteArray>

#include <cstdint>

namespace spectrograph::state {

class RunCommands {
public:
    virtual ~RunCommands() = default;
    // The start button: starts a run, or stops the one in progress.
    virtual void cmdStart_Click() = 0;
    // Ends the run in progress, with its save logic.
    virtual void StopChart() = 0;
    // Applies a stored receiver kind code (from the options, a file or the server).
    virtual void SelectSpecMenu(int32_t kind) = 0;
    // The sweep geometry for a channel count (clamped to 50..512), charts laid out again.
    virtual void SetNumChannels(int32_t count) = 0;
    // The record goes to slot 0 of the sweep ring and through the per-sweep pipeline.
    virtual void replaySweep(const QByteArray& record) = 0;
};

}  // namespace spectrograph::state
