#pragma once

#include <QString>

#include <cstdint>

namespace spectrograph::acquisition {

// Display name of a receiver kind code; unknown codes are "Undefined".
QString GetRCVRname(int32_t kind);

// Kinds driven by the serial receiver protocol: 0, 1, 5, 6, 8.
bool isSerialKind(int32_t kind);
// The FSX kinds of the serial protocol: 1, 5, 6, 8.
bool isFsxKind(int32_t kind);
// Kinds whose records hold two receivers: 5 and 8.
bool isDualKind(int32_t kind);

}  // namespace spectrograph::acquisition
