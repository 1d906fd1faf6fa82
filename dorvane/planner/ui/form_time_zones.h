#pragma once
// The time-zone chart: a click picks the whole-hour zone under the pointer.

#include <QDialog>
#include <QImage>

class QLabel;

namespace dorvane::planner::ui {

class FormTimeZones : public QDialog {
    Q_OBJECT
public:
    // 99: nothing picked.
    static constexpr double kNoZone = 99.0;

    FormTimeZones(const QImage& map, QWidget* parent = nullptr);

    double PickedTimeZone() const { return m_picked; }
    // The zone for a map column (x in map pixels, 180 W at the left edge).
    static int zoneAtColumn(int x);
    void pickAt(int x);

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    double m_picked = kNoZone;
};

}  // namespace dorvane::planner::ui
