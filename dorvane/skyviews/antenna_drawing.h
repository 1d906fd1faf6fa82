#pragma once
// How antennas appear on the polar maps: the small sketch at the zenith chosen by the picture
// kind, the beams of the sky map (outline, centre cross, gain) and the editor's map.

#include "dorvane/skyviews/antenna_file.h"
#include "dorvane/skyviews/sky_map.h"

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

namespace dorvane::skyviews {

// The sketch for an exact picture kind ("D1NS" ... "DAEW"); other kinds draw nothing. The editor
// draws in black where the sky map draws red.
void drawAntennaSketch(QPainter& p, const MapFrame& frame, const QString& pic, bool editorColours);

// A lobe's outline dots; a lobe without an outline draws nothing.
void plotLobeOutline(QPainter& p, const MapFrame& frame, const Lobe& lobe, const QColor& colour);

// A lobe on the sky map, in green: the centre cross, the gain above 0 as text, the outline. The
// gain stands beside the cross where labels has room for it whole, else is left out.
void plotBeam(QPainter& p, const MapFrame& frame, const Lobe& lobe, const QColor& textColour,
              common::LabelSpace& labels);

// The sketch and every beam of an antenna: the sky map's antenna layers.
void drawAntennaLayers(QPainter& p, const MapFrame& frame, const AntennaDefinition& antenna,
                       common::LabelSpace& labels);

// The editor's map: background and grid, sketch, then every lobe held, the current one in
// yellow and the others in black.
void drawEditorMap(QImage& picture, double sunAltitude, const AntennaDefinition& antenna, int currentLobe);

}  // namespace dorvane::skyviews
