#pragma once
// Whether the chart's data and the loaded file's header are saved, the range a save writes and
// the offer to save what is not. The save commands are it; run control, the network and the
// frame ask it.

namespace spectrograph::state {

class SavedData {
public:
    virtual ~SavedData() = default;
    virtual bool DataSaved() const = 0;
    virtual void setDataSaved(bool saved) = 0;
    // A data file or an export is being written.
    virtual bool SaveInProgress() const = 0;
    virtual bool LoadedHeaderChanged() const = 0;
    virtual void clearLoadedHeaderChanged() = 0;
    // The next save writes every sweep.
    virtual void resetSaveRange() = 0;
    // Offers to save an unsaved chart.
    virtual void CheckForSave() = 0;
};

}  // namespace spectrograph::state
