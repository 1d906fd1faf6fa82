#pragma once
// The observer location window's logic: its four boxes, the east/west display, zone detection
// and the zone chart's pick, the world map under the pointer, the place lists, apply, load and
// save. Nothing reaches the planner before an apply; Cancel leaves it as it was.

#include <QString>
#include <QStringList>

namespace dorvane::planner {

class PlannerCore;

// World map: 640 x 320 pixels, 0.5625 degree a pixel, 90 N at the top, 180 at the left edge.
inline constexpr int kWorldMapWidth = 640;
inline constexpr int kWorldMapHeight = 320;
inline constexpr double kDegreesPerPixel = 0.5625;

struct ObserverBoxes {
    QString Txtlat, TxtLng, TxtTZ, txtSCTZ;
    bool chkDetectTZ = false;
    QString cmdEW;
    QString LBLObFileName;
};

class ObserverEditor {
public:
    explicit ObserverEditor(PlannerCore& core);

    const ObserverBoxes& boxes() const { return m_boxes; }
    bool ChkMakeDefault = false;
    const QString& displayWest() const { return m_displayWest; }
    bool changed() const { return m_changed; }

    // Load: shows the planner's values.
    void ShowValues();
    // A box's text changed (typed by the user).
    void setLatText(const QString& text);
    void setLngText(const QString& text);
    void setTZText(const QString& text);
    void setSCTZText(const QString& text);
    void setDetect(bool ticked);
    void cmdEW_Click();
    // A zone picked on the chart (99: none).
    void timeZonePicked(double zone);

    // Pointer over the map at pixel (x, y): the text of LBLLatLng, or empty below the map.
    QString mouseMove(int x, int y);
    // Right button: the boxes take the position of the last move.
    void rightButtonPress();

    // Place lists from the place file.
    QStringList regions() const;
    QStringList cities(const QString& region) const;
    // A city picked ("<CANCEL>" or an unknown city changes nothing).
    void cityPicked(const QString& city);

    // Apply / OK: true when the window may close.
    bool UpdateValues();
    void SaveAsDefault();
    // Load: the chosen file fills the boxes only; false (after a message) when it does not read.
    bool loadFile(const QString& path);
    // Writes the boxes to path (the window applies them first).
    bool saveFile(const QString& path);

private:
    void DisplayLongitude(double longitudeWest);
    QString placeFilePath() const;

    PlannerCore& m_core;
    ObserverBoxes m_boxes;
    QString m_displayWest;
    QString m_fileName;
    QString m_latText, m_lngText, m_tzText, m_sctzText;
    QString m_appliedLat, m_appliedLng;
    double m_appliedClockZone = 0.0;
    bool m_changed = false;
    bool m_ewToggled = false;
    double m_pointerLat = 0.0, m_pointerLng = 0.0;
};

}  // namespace dorvane::planner
