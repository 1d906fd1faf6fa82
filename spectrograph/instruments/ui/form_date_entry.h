#pragma once
// FormDateEntry for a timed observation: start and end as UT day, month, year, hour, minute and
// second; "&OK" stores them into the schedule, Cancel or the close box stores nothing.

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace platform {
class UserPrompts;
}

namespace spectrograph::instruments {

struct ScheduleData;

class FormDateEntry : public QDialog {
    Q_OBJECT
public:
    FormDateEntry(ScheduleData& data, platform::UserPrompts& prompts, std::function<double()> utNow,
                  QWidget* parent = nullptr);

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
    std::function<double()> m_utNow;
    std::array<Row, 2> m_rows{};
    QCheckBox* m_daily = nullptr;
};

}  // namespace spectrograph::instruments
