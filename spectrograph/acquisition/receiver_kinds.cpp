#include "spectrograph/acquisition/receiver_kinds.h"

#include <array>

namespace spectrograph::acquisition {

QString GetRCVRname(int32_t kind) {
    static const std::array<const char*, 11> kNames = {"FS200",
                                                       "FSX 10 bit",
                                                       "SDR-14",
                                                       "eCallisto",
                                                       "Spectra Cyber",
                                                       "DPS",
                                                       "FSX-12 bit",
                                                       "TCP Bridge",
                                                       "FSX-12 Bit (switching)",
                                                       "RTL Wide Spectrum",
                                                       "SDRPlay"};
    if (kind < 0 || kind >= static_cast<int32_t>(kNames.size()))
        return QStringLiteral("Undefined");
    return QString::fromLatin1(kNames[static_cast<size_t>(kind)]);
}

bool isSerialKind(int32_t kind) {
    return kind == 0 || isFsxKind(kind);
}

bool isFsxKind(int32_t kind) {
    return kind == 1 || kind == 5 || kind == 6 || kind == 8;
}

bool isDualKind(int32_t kind) {
    return kind == 5 || kind == 8;
}

}  // namespace spectrograph::acquisition
