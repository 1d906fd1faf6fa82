#pragma once
// Where chart pictures go: the folder (ending in "/") of a new data file for the current data,
// made when missing, and the observatory as used for folders (ObsDirName). The data file names
// are it; the picture saver asks it.

#include <QString>

namespace spectrograph::state {

class PictureFolders {
public:
    virtual ~PictureFolders() = default;
    virtual QString dataFolder() = 0;
    virtual QString ObsDirName() const = 0;
};

}  // namespace spectrograph::state
