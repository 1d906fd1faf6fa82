#pragma once
// The CML / Io-phase plane: 360 x 360 pixels, one per degree, CML from the left edge (shifted by
// 0 or 45 degrees), Io phase from the bottom. Its background pictures, scale markings, the day's
// track of Jupiter through it, the sprite's place and the pointer read-out.

#include "dorvane/engine/planner_state.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <vector>

namespace dorvane::skyviews {

inline constexpr int kPlaneSize = 360;

// The background picture's file name for the three options.
QString planePictureName(bool shift45, bool legend, bool zones);
// The background picture itself: the emission probability in colour, with the source regions
// outlined when zones is set and a colour key when legend is set.
QImage drawPlanePicture(const engine::ProbabilityTable& table, bool shift45, bool legend, bool zones);

struct PlaneLabel {
    QRectF box;  // pixels of the plane
    QString text;
};
// The scale's labels every 45 degrees beside their ticks, each whole inside the plane; a label
// that would touch an earlier one is left out.
std::vector<PlaneLabel> planeScaleLabels(const QImage& plane, int cmlShift, int fontPoints);
// White ticks and labels every 45 degrees on the four edges; fontPoints places the labels. Each
// label stands on its own dark ground, clear of the background's zone outlines.
void drawPlaneScale(QImage& plane, int cmlShift, int fontPoints);

// The day's track from the 30-hour tables, 20-minute steps, with hour labels in the displayed zone.
// Neither the track nor its hour labels are drawn over keepClear (the scale's labels); an hour
// label that would be cut, touch another or stand within a digit's width of a scale label is left
// out. Returns the hour labels drawn.
std::vector<PlaneLabel> drawDayTrack(QImage& plane, const engine::TrackTables& tracks, int cmlShift,
                                     bool useGmt, double observerTz,
                                     const std::vector<QRectF>& keepClear = {});

// Top-left corner of the Jupiter sprite for a point of the plane.
QPoint planeSpriteCorner(double cml, double ioPhase, int cmlShift, int width = kPlaneSize,
                         int height = kPlaneSize);

struct PlaneReadout {
    QString LBLCML, LBLioPhase, LBLProb;
};
// The read-out for a point (degrees); the probability of the nearest whole degrees, inside the table.
PlaneReadout planeReadout(double cml, double ioPhase, const engine::ProbabilityTable& table);
// The point under a pixel of the plane.
PlaneReadout planePointerReadout(int x, int y, int cmlShift, const engine::ProbabilityTable& table);

}  // namespace dorvane::skyviews
