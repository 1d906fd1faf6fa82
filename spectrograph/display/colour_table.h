#pragma once
// Colour table files: 8-bit text of items separated by line ends or commas. Each item's leading
// number (0 when it has none) is accepted from 0 to 16777215 and rounded to a whole colour
// number; other items are skipped. The palette gets one extra black entry at the end.

#include <QtGui/qrgb.h>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "common/result.h"

namespace spectrograph::display {

inline constexpr std::uint32_t kMaxColourNumber = 16777215;

// The accepted values plus the final black entry. Fails on a file without any item
// (the first read meets the end of the file).
common::Result<std::vector<std::uint32_t>> parseColourTable(const QByteArray& bytes);

// Platform colour number (red in the lowest byte) to an opaque Qt colour, and back.
inline QRgb rgbFromColourNumber(std::uint32_t c) {
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}
inline std::uint32_t colourNumberFromRgb(QRgb c) {
    return static_cast<std::uint32_t>(qRed(c)) | (static_cast<std::uint32_t>(qGreen(c)) << 8) |
           (static_cast<std::uint32_t>(qBlue(c)) << 16);
}

// The file-name part of a path (after the last "\" or "/") up to its first point.
QString colourTableName(const QString& path);

}  // namespace spectrograph::display
