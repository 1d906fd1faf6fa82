#pragma once
// Horizon files: lines of "azimuth altitude" that describe the observer's real horizon, turned
// into a horizon altitude for every whole degree of azimuth by straight lines between the points.

#include <QByteArray>
#include <QString>

#include <array>

namespace dorvane::skyviews {

using HorizonTable = std::array<double, 361>;
inline constexpr double kNoHorizonValue = -99.0;

enum class HorizonFault { None, NotEnoughPoints, ReadError };

struct HorizonRead {
    HorizonFault fault = HorizonFault::None;
    QString errorText;  // for a read error
    // Entries 0 to 359 filled when the file was read; -99 where nothing is known.
    HorizonTable table;
};

// Reads the points of a file and fills the gaps between them, across north too.
HorizonRead readHorizonFile(const QByteArray& bytes);

// The message for a refused file; empty when it was read.
QString horizonFaultMessage(const HorizonRead& read);
QString horizonNotFoundMessage(const QString& path);

}  // namespace dorvane::skyviews
