#pragma once
// Client mode: the correction arrays as a server sends them, into the correction controls.

#include <QString>

#include <optional>

namespace spectrograph::state {

class ServerCorrections {
public:
    virtual ~ServerCorrections() = default;
    // A new server: no correction array yet.
    virtual void markCorrectionAbsent() = 0;
    // Entries 0..channels, all 0, for the server's channel count.
    virtual void resetCorrectionArrays(int channels) = 0;
    // Entry index of the array (and of the second receiver's); an index outside them is ignored.
    virtual void setCorrectionValue(int index, double value, std::optional<double> value2) = 0;
    // The arrays are complete: CorrectionLoaded, the "C" label shown green, corrections on.
    virtual void correctionComplete() = 0;
    // The server's correction file: none (connecting), or its name.
    virtual void clearCorrectionFile() = 0;
    virtual void setCorrectionFileName(const QString& name) = 0;
};

}  // namespace spectrograph::state
