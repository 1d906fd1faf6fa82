#pragma once
// The correction arrays and the normalisation and correction-file switches of the charts.

#include <QString>

namespace spectrograph::state {

class RunCorrections {
public:
    virtual ~RunCorrections() = default;
    virtual bool LoadCorrectionArray(const QString& path) = 0;
    virtual bool CorrectionLoaded() const = 0;
    // The correction arrays checked against a new geometry.
    virtual void checkCorrection() = 0;
    virtual bool normalizeOn() const = 0;
    virtual void mnuNormalizeClick() = 0;
    virtual void mnuUseCorrectionFileClick() = 0;
};

}  // namespace spectrograph::state
