#pragma once
// The texts of the planner's main window: the clock boxes and their checks, the sidereal-time
// label, the position labels, the observer label and the activity alert.

#include "dorvane/engine/moment_values.h"
#include "dorvane/engine/planner_state.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

namespace dorvane::planner {

// " LMST: HH:MM:SS" from hours; the parts are cut, not rounded.
QString lmstCaption(double hours);

// Position labels in the order LbLSunRise, LbLSunSet, LbLJupRise, LbLJupSet, LBLJupHA, LBLSunHA,
// LbLJupRA, LbLJupDec, LBlCMIII, LbLSGC, LBLJupAlt, LBLJupAz, LbLSunRA, LbLSunDec, LBLSunAlt, LBLSunAz.
inline constexpr int kPositionLabelCount = 16;
extern const std::array<const char*, kPositionLabelCount> kPositionLabelNames;
using PositionLabels = std::array<QString, kPositionLabelCount>;

struct DisplayInputs {
    bool realTime = true;
    bool useGMT = true;
    double observerTZ = 0.0;
    QChar decimalSeparator = u'.';
};
// Real and fixed time write some labels differently.
PositionLabels positionLabels(const engine::MomentValues& moment, const DisplayInputs& in);

// LBLOB: "Lat : " + d:mm:ss.s, line break, "Long: " + the longitude with " W" or " E".
QString observerLabel(double latitude, double longitudeWest, const QString& displayWest);

// Names of the modes flagged 1 at minute n (0..1439) of dayActivity, each after three blanks.
bool CheckForActivity(const engine::ModeMinuteFlags& dayActivity, const engine::ModeTable& modes,
                      int minuteOfDay, QString& names);
inline const QString kActivityPrefix = QStringLiteral("Possible Activity:  ");

// Clock boxes.
struct TimeBoxes {
    QString txtH, txtN, txtS;
};
struct TimeFromBoxes {
    TimeBoxes boxes;         // as corrected
    double timeOfDay = 0.0;  // fraction of a day
};
// Non-numbers read as 0; negatives become "00"; hours above 23 "23", minutes and seconds above 59 "59".
TimeFromBoxes GetTimeFromBox(const TimeBoxes& boxes);

struct DateBoxes {
    QString txtY, txtM, txtD;
};
struct DateFromBoxes {
    DateBoxes boxes;  // as corrected (today's date after a message)
    double date = 0.0;
    QStringList messages;  // the messages to show, in order
};
// today is a whole-day date value.
DateFromBoxes GetDateFromBox(const DateBoxes& boxes, double today);

DateBoxes PutDateInBox(double dateValue);
TimeBoxes PutTimeInBox(double dateValue);

// Date-box order and caption by DFormat; nullopt-like empty caption for other values.
struct DateOrder {
    QString caption;
    std::array<int, 3> order{0, 1, 2};  // 0 year, 1 month, 2 day
    bool valid = false;
};
DateOrder ShowDateFormat(int dFormat);

}  // namespace dorvane::planner
