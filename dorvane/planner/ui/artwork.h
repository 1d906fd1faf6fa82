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

QPixmap jupiterSprite(int size = 19);
QPixmap sunSprite(int size = 19);
// The common mask of the sprites: black where the sprite is, white around it.
QPixmap spriteMask(int size = 19);

// Toolbar pictures by button name ("cmdObserver", "CmdPredict" ...).
QIcon toolbarIcon(const QString& buttonName);

}  // namespace dorvane::planner::ui
