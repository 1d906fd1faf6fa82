#pragma once
// The alt-az chart: 360 x 200 pixels, azimuth 0 to 360 from the left, altitude 90 at the top
// to -10 at the bottom; the day's paths of Jupiter and the Sun and their sprites.

#include "dorvane/engine/planner_state.h"

#include "common/label_space.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <vector>

namespace dorvane::skyviews {

inline constexpr int kAltAzWidth = 360;
inline constexpr int kAltAzHeight = 200;

// The chart's fixed picture: sky shading, grid, scale labels and the ground band.
const QImage& altAzBackground();

struct AltAzScaleLabel {
    QRectF box;  // pixels of the chart
    QString text;
};
// The scale's labels of the background: altitude at the left edge, azimuth along the foot.
std::vector<AltAzScaleLabel> altAzScaleLabels();
// Room for the paths' hour labels: the chart, with the scale's labels kept clear.
common::LabelSpace altAzLabelSpace();

enum class AltAzBody { Jupiter, Sun };
// A body's path from the 30-hour tables: 15-minute steps over the first 24 hours, hour marks
// and hour labels in the displayed zone. Each hour label stands beside its mark where it is whole
// and clear of what labels already holds (the scale, the other body's labels), else is left out;
// nothing of the path is drawn over what labels held before.
void drawAltAzPath(QImage& chart, AltAzBody body, const std::vector<double>& altitude,
                   const std::vector<double>& azimuth, bool useGmt, double observerTz,
                   common::LabelSpace& labels);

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
