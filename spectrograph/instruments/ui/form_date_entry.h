#pragma once
// FormDateEntry for a timed observation: start and end as UT day, month, year, hour, minute and
// second; "&OK" stores them into the schedule, Cancel or the close box stores nothing.
// For a chart view (a chart-view action given) the window opens on the view's span and
// "&Apply" shows the entered span; the window stays open.

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace platform {
class UserPrompts;
}
namespace spectrograph::state {
class UtTime;
}

namespace spectrograph::instruments {

struct ScheduleData;

class FormDateEntry : public QDialog {
    Q_OBJECT
public:
    // Shows a span on the charts: false when it cannot (start not before end); otherwise the two
    // times become the span applied.
    using ChartView = std::function<bool(double& start, double& end)>;
    FormDateEntry(ScheduleData& data, platform::UserPrompts& prompts, const state::UtTime& ut,
                  QWidget* parent = nullptr, ChartView chartView = {});

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    // The boxes' keys come here first, so Ctrl+Z is not their undo.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetBoxes();
    void defaultTimes();
    struct Row {
        QLineEdit *day, *month, *year, *hour, *minute, *second;
    };
    ScheduleData& m_data;
    platform::UserPrompts& m_prompts;
    const state::UtTime& m_ut;
    ChartView m_chartView;
    std::array<Row, 2> m_rows{};
    QCheckBox* m_daily = nullptr;
};

}  // namespace spectrograph::instruments
