#include "dorvane/skyviews/horizon_file.h"

#include "common/number_text.h"
#include "dorvane/skyviews/antenna_file.h"

#include <cmath>
#include <limits>

namespace dorvane::skyviews {

namespace {

bool known(double v) {
    return v != kNoHorizonValue;
}

// Stores the point an item gives, when it is one and lies within the accepted ranges.
void storePoint(const QString& item, HorizonTable& h) {
    if (item.size() < 3 || item.contains(QLatin1Char('#')))
        return;
    const qsizetype blank = item.indexOf(QLatin1Char(' '));
    if (blank < 1)
        return;
    const double azimuth = common::val(QStringView(item).left(blank));
    const double altitude = common::val(QStringView(item).mid(blank + 1));
    if (!(azimuth >= 0.0 && azimuth < 360.0 && altitude >= 0.0 && altitude <= 89.0))
        return;
    h[static_cast<std::size_t>(std::floor(azimuth))] = altitude;
}

// Fills entries after from up to the one before to (indexes taken round the circle) on the
// straight line from the value at from to toValue.
void fillRun(HorizonTable& h, int from, int steps, double toValue) {
    const double step = (toValue - h[static_cast<std::size_t>(from % 360)]) / steps;
    for (int s = 1; s < steps; ++s) {
        const int at = (from + s) % 360;
        const int previous = (from + s - 1) % 360;
        h[static_cast<std::size_t>(at)] = h[static_cast<std::size_t>(previous)] + step;
    }
}

}  // namespace

HorizonRead readHorizonFile(const QByteArray& bytes) {
    HorizonRead read;
    HorizonTable& h = read.table;
    h.fill(kNoHorizonValue);
    const QStringList items = readItems(bytes, std::numeric_limits<int>::max());
    if (items.isEmpty()) {
        read.fault = HorizonFault::ReadError;
        read.errorText = QStringLiteral("Input past end of file");
        return read;
    }
    for (const QString& item : items)
        storePoint(item, h);

    if (!known(h[0])) {
        int i = 359;
        while (i >= 1 && !known(h[static_cast<std::size_t>(i)]))
            --i;
        int j = 1;
        while (j <= 359 && !known(h[static_cast<std::size_t>(j)]))
            ++j;
        if (i < 1 || i == j) {
            read.fault = HorizonFault::NotEnoughPoints;
            return read;
        }
        // Across north: from the last point before it to the first point after it.
        fillRun(h, i, 360 - i + j, h[static_cast<std::size_t>(j)]);
    }
    for (int k = 1; k <= 359; ++k) {
        if (known(h[static_cast<std::size_t>(k)]))
            continue;
        const int p = k - 1;
        int q = k;
        while (q <= 359 && !known(h[static_cast<std::size_t>(q)]))
            ++q;
        const double atQ = q == 360 ? h[0] : h[static_cast<std::size_t>(q)];
        fillRun(h, p, q - p, atQ);
        k = q;
    }
    return read;
}

QString horizonFaultMessage(const HorizonRead& read) {
    switch (read.fault) {
        case HorizonFault::None:
            return {};
        case HorizonFault::NotEnoughPoints:
            return QStringLiteral("There were not enough legitimate values in the horizon file.");
        case HorizonFault::ReadError:
            return QStringLiteral("Error Loading Horizon File:\r\n") + read.errorText;
    }
    return {};
}

QString horizonNotFoundMessage(const QString& path) {
    return QStringLiteral("Horizon File: ") + path + QStringLiteral("\r\nNot Found.");
}

}  // namespace dorvane::skyviews
