#pragma once
// The values of one moment as the planner shows and serves them: computed once when the moment
// is set, then read by the main window, the charts and the information server. Nothing that
// sweeps other moments (track or day tables) writes here.

#include <QString>
#include <QStringList>

namespace dorvane::engine {

struct ModeTable;

// Where the Sun or Jupiter stands for the observer at the moment.
struct BodyPlace {
    double raHours = 0.0;
    double decDegrees = 0.0;
    QString raText;   // "HH:MM", as the ephemeris writes it
    QString decText;  // "DD:MM", "-" first when south
    double altitudeDegrees = 0.0;
    double azimuthDegrees = 0.0;
    double riseHours = -1.0;  // hours after 0h GMT of the moment's day; -1 none that day
    double setHours = -1.0;
    QString riseText, setText;
};

struct MomentValues {
    double moment = 0.0;    // GMT date value the values are for
    float lstHours = 0.0f;  // local mean sidereal time at the observer's longitude
    BodyPlace sun;
    BodyPlace jupiter;
    float jupiterDistanceAu = 0.0f;
    float cmlIII = 0.0f;   // System III central meridian longitude, degrees
    float ioPhase = 0.0f;  // degrees from superior geocentric conjunction
    // Names of the modes whose CML / Io box holds the moment (whole degrees), in table order.
    QStringList activeModes;
};

// The names of the modes of the table whose box holds cml and io (taken in whole degrees).
QStringList activeModeNames(const ModeTable& modes, double cmlIII, double ioPhase);

}  // namespace dorvane::engine
