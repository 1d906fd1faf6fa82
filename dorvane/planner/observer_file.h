#pragma once
// The observer file (.obs: latitude, longitude and time zone, one quoted field a line) and the
// place list "latlng.txt" (regions, cities and their coordinates).

#include "common/result.h"
#include "dorvane/engine/planner_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace dorvane::planner {

inline constexpr const char* kObserverFileErrorTitle = "FILE ERROR!";
inline constexpr const char* kSaveErrorTitle = "Save Error";
inline constexpr const char* kLongitudeSaveErrorText = "An error occurred while trying to save the Longitde.";
// Observer files and place lists are a few lines; larger files are cut here.
inline constexpr qint64 kMaxObserverFileBytes = 64 * 1024;
inline constexpr qint64 kMaxPlaceFileBytes = 4 * 1024 * 1024;

// The three fields as read: enclosing quotes removed, a field ending at a comma or line end.
struct ObserverFields {
    QString latText;
    QString longText;
    QString tzText;
};

// Fails with a reason when the bytes hold fewer than three fields.
common::Result<ObserverFields> parseObserverFields(const QByteArray& bytes);

// True when the text (blanks aside) begins with a number: an angle or zone can be read from it.
bool startsWithNumber(const QString& text);

// Reads the fields as a site. Fails with a reason when the latitude, the longitude (degrees
// west, 0..360) or the zone (-24..24 hours) does not read.
common::Result<engine::ObserverSite> observerSiteFrom(const ObserverFields& fields);

// Loads a file into site. On any failure site is left as it was and the error holds the
// message: "Error " + reason + CR LF + " Occurred Loading " + path.
common::Status LoadObserverFile(const QString& path, engine::ObserverSite& site);

// The three lines, each a quoted field ended by CR LF (quotes inside a field are dropped).
QByteArray writeObserverFile(const QString& latText, const QString& longText, const QString& tzText);

// Writes the observer window's values: the longitude text is read in the display's convention
// (displayWest "E" for east longitudes) and stored as the west longitude's "d:mm:ss.s". An
// unreadable longitude fails with kLongitudeSaveErrorText and leaves the file alone; a write
// failure gives "An error occurred while trying to save the observer file." CR LF + reason.
common::Status SaveObserverFile(const QString& path, const QString& latText, const QString& longText,
                                const QString& tzText, const QString& displayWest);

// Place list.
QStringList placeRegions(const QByteArray& bytes);
QStringList placeCities(const QByteArray& bytes, const QString& region);
struct PlaceCoordinates {
    double latitude = 0.0;
    double longitude = 0.0;
};
std::optional<PlaceCoordinates> placeCoordinates(const QByteArray& bytes, const QString& city);

// The whole place file, or empty when it is missing or unreadable.
QByteArray readPlaceFile(const QString& path);

}  // namespace dorvane::planner
