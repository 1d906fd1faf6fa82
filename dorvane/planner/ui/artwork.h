#pragma once
// Pictures of the planner's windows: the world map (installed, or drawn when missing), the
// Jupiter and Sun sprites and the toolbar pictures, drawn in code.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace dorvane::planner::ui {

// The installed map "worldmap.bmp" under shareFolder (640 x 320), else a drawn grid map.
QImage worldMap(const QString& shareFolder);
// A plain map with a 15-degree grid, for when the installed picture is missing.
QImage drawnWorldMap();

// The time-zone picker's picture (600 x 351): the world map with the zones coloured in and,
// from row 310 down, the bar of zone columns with each zone's hour at 12:00 GMT.
QImage timeZoneMap(const QString& shareFolder);

QPixmap jupiterSprite(int size = 19);
QPixmap sunSprite(int size = 19);
// The common mask of the sprites: black where the sprite is, white around it.
QPixmap spriteMask(int size = 19);

// Toolbar pictures by button name ("cmdObserver", "CmdPredict" ...).
QIcon toolbarIcon(const QString& buttonName);

}  // namespace dorvane::planner::ui
