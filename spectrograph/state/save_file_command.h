#pragma once
// "&Save Data File": the chart's data saved to a file the user names. The save commands are it;
// run control asks it for unsaved header changes of a loaded file.

namespace spectrograph::state {

class SaveFileCommand {
public:
    virtual ~SaveFileCommand() = default;
    virtual void mnuSave_Click() = 0;
};

}  // namespace spectrograph::state
