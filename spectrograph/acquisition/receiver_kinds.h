#pragma once

#include <QString>

#include <cstdint>

namespace spectrograph::acquisition {

// Display name of a stored receiver kind code; unknown codes are "Undefined".
QString GetRCVRname(int32_t kind);

}  // namespace spectrograph::acquisition
