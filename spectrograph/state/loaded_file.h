#pragma once
// The data file loaded on the charts: closed for a new run, its sweeps read for a correction
// seed. The data file is it; run control and the correction controls ask it.

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace spectrograph::state {

class LoadedFile {
public:
    virtual ~LoadedFile() = default;
    virtual void closeLoadedFile() = 0;
    // Hands on the records of sweeps first .. first + count - 1 in order; false when they cannot
    // be read.
    virtual bool readLoadedSweeps(std::int64_t first, std::int64_t count,
                                  const std::function<void(const QByteArray&)>& each) const = 0;
};

}  // namespace spectrograph::state
