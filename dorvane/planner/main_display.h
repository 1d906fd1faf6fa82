#pragma once
// The main window's texts (MainView): clock boxes, sidereal-time and position labels, the
// observer label, the status line, the caption and the switches of the time modes. Other parts
// tell it what to show; the window reads the view and redraws on the signals.

#include "dorvane/engine/planner_state.h"
#include "dorvane/planner/main_texts.h"

#include <QObject>
#include <QString>

namespace platform {
class Clock;
}

namespace dorvane::planner {

// The program's version, set where its --version takes it from.
inline constexpr int kVersionMajor = DORVANE_VERSION_MAJOR;
inline constexpr int kVersionMinor = DORVANE_VERSION_MINOR;
inline constexpr int kVersionRevision = DORVANE_VERSION_PATCH;

// What the main window shows.
struct MainView {
    DateBoxes date;
    TimeBoxes time;
    QString Label3;  // " LMST: HH:MM:SS"
    PositionLabels positions;
    QString LBLOB;
    QString LBLQ;
    QString caption;
    bool PicJupIconVisible = false;
    QString cmdGMTCaption = QStringLiteral("GMT");
    QString cmdRealCaption = QStringLiteral("Using Real Time");
    bool cmdUpdateTimeVisible = false;
    bool CmdCalVisible = false;
    bool MnuRealTimeChecked = false;
    bool MnuUseGMTChecked = false;
    DateOrder dateOrder = ShowDateFormat(0);
};

class MainDisplay : public QObject {
    Q_OBJECT
public:
    MainDisplay(engine::PlannerState& state, const platform::Clock& clock, QObject* parent = nullptr);

    const MainView& view() const { return m_view; }

    QString VersionText() const;
    const QString& TitleText() const { return m_titleText; }
    // The title gets the program's version once start-up is over.
    void appendVersionToTitle();
    const QString& DisplayWest() const { return m_displayWest; }
    void setDisplayWest(const QString& letter) { m_displayWest = letter; }

    // The status line (LBLQ), written by whoever reports last.
    void showStatus(const QString& text);
    // Form_Resize: the caption without the display suffix.
    void Form_Resize();
    void setDFormat(int dFormat);

    // The clock boxes, the sidereal time and the position labels of the moment in the state.
    void DisplayTimes();
    void DisplayInfo();
    void DisplayCaption();
    void FillObLabel();

    // The switches and captions of the time modes.
    void showGmtChoice(bool useGMT);
    void showRealTimeChecked(bool checked);
    void showRealTimeRunning();
    void showFixedTimeEntry(bool useGMT);
    void showClockBoxes(const DateBoxes& date, const TimeBoxes& time);
    void showTimeBoxes(const TimeBoxes& time);
    // The window redraws what changed through the setters above.
    void redrawTimes() { Q_EMIT timesChanged(); }
    void redrawStatus() { Q_EMIT statusChanged(); }

    // The activity alert: the names on the status line and the icon; the caption carries the
    // names while the window is minimised.
    void showAlert(const QString& names, bool minimized);
    void clearAlert();

Q_SIGNALS:
    void timesChanged();
    void infoChanged();
    void statusChanged();

private:
    QChar decimalSeparator() const;

    engine::PlannerState& m_state;
    const platform::Clock& m_clock;
    MainView m_view;
    QString m_titleText = QStringLiteral("Dorvane");
    QString m_displayWest = QStringLiteral("W");
};

}  // namespace dorvane::planner
