#pragma once
// FormTimeZones: pick the observer's whole-hour zone by clicking on a world map with a bar of
// zone columns along its bottom edge. Pointer positions are pixels of the map.

#include <QDialog>
#include <QImage>

namespace dorvane::planner::ui {

class FormTimeZones : public QDialog {
    Q_OBJECT
public:
    explicit FormTimeZones(const QImage& map, QWidget* parent = nullptr);

    // -11 to 11, or 99 when nothing was picked (or the picker was cancelled).
    int PickedTimeZone() const { return m_picked; }
    float LastPointerX() const { return m_lastPointerX; }

    // Form_MouseMove: moves over the bar remember the column.
    void pointerMoved(float x, float y);
    // Form_Click: the zone of the last column crossed.
    void Form_Click();
    void getTZ();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_picked;
    float m_lastPointerX = 0.0f;
};

}  // namespace dorvane::planner::ui
