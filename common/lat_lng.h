#pragma once
// Angle texts ("52.5", "52:30", "-33:52:07,7") to degrees and degrees to "d:mm:ss.s" texts.
// Readers take "." and "," alike as decimal separator; writers use the separator given.

#include <QChar>
#include <QString>
#include <QStringView>

namespace common {

// Returned by DMSToLat / DMSToLng for a text with ":" whose angle is out of range.
inline constexpr double kLatLngError = -999.0;

// The leading number of text with every "," read as "."; "" or no number gives 0.
double ValPoint(QStringView text);
// Latitude in degrees (-90..90 when the text has ":"; plain numbers are not checked), or -999.
double DMSToLat(QStringView text);
// Longitude in degrees; a leading "-" gives 360 minus the value (when the text has ":"),
// a result outside 0..360 gives -999; plain numbers are returned as read, sign included.
double DMSToLng(QStringView text);
// "d:mm:ss.s"; seconds of a latitude below 18 are dropped.
QString LatToDMS(double latitudeDeg, QChar decimalSeparator = u'.');
QString LngToDMS(double longitudeDeg, QChar decimalSeparator = u'.');

}  // namespace common
