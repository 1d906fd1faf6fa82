#pragma once
// The voltmeter's reading after an average line, as the sweep statistics give it.

#include <QString>

#include <optional>

namespace spectrograph::acquisition {

// Its frequency and channel, meter A and, with two receivers, meters B and A-B.
struct VoltmeterReading {
    QString frequency;
    QString channel;
    QString voltsA;
    std::optional<QString> voltsB;
    std::optional<QString> voltsAMinusB;
};

}  // namespace spectrograph::acquisition
