#pragma once
// The chart windows' stored options: the display switches of each chart, the sky map's star
// magnitude limit, horizon and antenna files, and the folder the antenna finder last looked in.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace dorvane::skyviews {

enum class ChartSwitch {
    // Sky map: stored " 1" / " 0", on only for 1, on when missing.
    SkyMapGrid,
    SkyMapStars,
    SkyMapJupiterTrack,
    SkyMapSunTrack,
    SkyMapGalacticPlane,
    // Sky map: stored "1" / "0", on for any number but 0, off when missing.
    SkyMapHorizon,
    // Altitude/azimuth chart: stored " 1" / " 0", on for any number but 0, on when missing.
    AltAzPlotSun,
    AltAzPlotJupiter,
    // CML/Io plane: stored "1" / "0", on only for 1, on when missing.
    PlaneShowLegend,
    PlaneShowScale,
    PlaneShowZones,
    PlaneShift45,
    // Rise/set chart: stored "1" / "0", on only for 1, off when missing.
    RiseSetGrid,
    RiseSetHiRes,
};

bool readChartSwitch(const platform::SettingsStore& store, ChartSwitch which);
void storeChartSwitch(platform::SettingsStore& store, ChartSwitch which, bool on);

struct StoredSkyMap {
    // The stored number (5 when missing), not yet limited to 0..5.
    double StarMag = 5.0;
    QString HorizonFileName;
    QString AntennaFile;

    static StoredSkyMap read(const platform::SettingsStore& store);
};

// The limit as a single with its sign place (" 4.5").
void storeStarMagnitude(platform::SettingsStore& store, float limit);
void storeHorizonFileName(platform::SettingsStore& store, const QString& path);
void storeAntennaFile(platform::SettingsStore& store, const QString& path);

// The antenna finder's folder; empty when none is stored.
QString readAntennaFolder(const platform::SettingsStore& store);
void storeAntennaFolder(platform::SettingsStore& store, const QString& folder);

}  // namespace dorvane::skyviews
