// Observer files and place lists from arbitrary bytes.
#include "dorvane/planner/observer_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto fields = dorvane::planner::parseObserverFields(bytes);
    if (fields.ok()) {
        const auto site = dorvane::planner::observerSiteFrom(fields.value());
        // Both ends of each range are allowed, so a latitude of -90 or a longitude of 360 passes.
        if (site.ok() && (site->ObserverLat < -90 || site->ObserverLat > 90 || site->ObserverLong < 0 ||
                          site->ObserverLong > 360)) {
            std::abort();
        }
    }
    // The place list is walked even if the same bytes failed as an observer file. Each region
    // found is the key for its cities, and each city for its coordinates.
    for (const QString& region : dorvane::planner::placeRegions(bytes)) {
        for (const QString& city : dorvane::planner::placeCities(bytes, region)) {
            (void)dorvane::planner::placeCoordinates(bytes, city);
        }
    }
    return 0;
}
