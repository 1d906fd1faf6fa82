#pragma once
// Whether the data folder takes files: a test file written, read back and removed. The data
// file names are it; run control asks it before a run.

namespace spectrograph::state {

class DataDirectory {
public:
    virtual ~DataDirectory() = default;
    virtual bool CheckDataDirectory() = 0;
};

}  // namespace spectrograph::state
