#pragma once
// The correction arrays and their switches: one home, owned by the correction controls; the
// pipeline, the charts, the data files and the network read and fill them.

#include <QString>

#include <cstdint>
#include <vector>

namespace spectrograph::state {

// Entry j holds the correction of the channel j - 1 counted from the low-frequency end (entry 0
// unused); CorrectionFreqs are in file order (entry 1 the highest frequency).
struct CorrectionState {
    bool ApplyCorrection = false;   // setting "ApplyCorrection"
    bool CorrectionLoaded = false;  // an array is present
    QString CorrectionFile;         // setting "CorrectionFile": the path
    QString CorrectionFileName;     // that path without its folder
    std::vector<std::int32_t> CorrectionFreqs;
    std::vector<double> CorrectionArray;
    std::vector<double> CorrectionArray2;

    // Entries 0..channels, all 0.
    void resize(int channels) {
        const auto size = static_cast<size_t>((channels > 0 ? channels : 0) + 1);
        CorrectionFreqs.assign(size, 0);
        CorrectionArray.assign(size, 0.0);
        CorrectionArray2.assign(size, 0.0);
    }
    // A new channel count: a loaded array is kept unless a seed is being collected into it.
    void channelsChanged(int channels, bool collectingSeed) {
        if (!CorrectionLoaded || collectingSeed)
            resize(channels);
    }
};

}  // namespace spectrograph::state
