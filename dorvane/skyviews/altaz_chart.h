#pragma once
// The alt-az chart: 360 x 200 pixels, azimuth 0 to 360 from the left, altitude 90 at the top
// to -10 at the bottom; the day's paths of Jupiter and the Sun and their sprites.

#include "dorvane/engine/planner_state.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <vector>

namespace dorvane::skyviews {

inline constexpr int kAltAzWidth = 360;
inline constexpr int kAltAzHeight = 200;

// The chart's fixed picture: sky shading, grid, scale labels and the ground band.
const QImage& altAzBackground();

enum class AltAzBody { Jupiter, Sun };
// A body's path from the 30-hour tables: 15-minute steps over the first 24 hours, hour marks
// and hour labels in the displayed zone.
void drawAltAzPath(QImage& chart, AltAzBody body, const std::vector<double>& altitude,
                   const std::vector<double>& azimuth, bool useGmt, double observerTz);

// The hour label at a path minute (a blank before it), and the first label at minute 0.
QString altAzHourLabel(int minute, bool useGmt, double observerTz);
QString altAzFirstLabel(bool useGmt, double observerTz);

// Top-left corner of a sprite for a body at azimuth and altitude.
QPoint altAzSpriteCorner(double azimuth, double altitude, int height = kAltAzHeight);

// "Alt: 45.68   Az: 120.5"
QString altAzLabel(double altitude, double azimuth);
// "GMT:hh:mm:ss  mm/dd/yyyy" or "Local :..." for the displayed time.
QString altAzTimeLabel(double gmt, bool useGmt, double observerTz);

}  // namespace dorvane::skyviews
