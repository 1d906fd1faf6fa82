// AstroRoutines: the ephemeris chain, day tables with rise and set, per-minute mode activity,
// track tables, sky-chart conversions, the mode file and the probability table.

#include "dorvane/engine/astro_routines.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/mode_activity.h"
#include "dorvane/engine/mode_file.h"
#include "dorvane/engine/probability_table.h"
#include "dorvane/engine/text_helpers.h"
#include "platform/files/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace dorvane::engine {

namespace {

// Hours in -12..12. LST runs on past 24 through the day, so one turn taken off is not enough.
float hourAngleOf(float lst, double ra) {
    float h = static_cast<float>(lst - ra);
    while (h < -12.0f)
        h = h + 24.0f;
    while (h > 12.0f)
        h = h - 24.0f;
    return h;
}

constexpr double kSiderealHoursPerMinute = 0.016712298;
constexpr double kTrackDaysPerMinute = 0.00069444;
constexpr qint64 kMaxModeFileBytes = 1 << 20;

// Whole degrees in [0, 360).
std::int16_t wholeDegrees(double value) {
    double d = std::floor(value);
    if (d >= 360.0 || d < 0.0)
        d -= 360.0 * std::floor(d / 360.0);
    return static_cast<std::int16_t>(d);
}

struct RiseSet {
    double rise = -1.0;
    double set = -1.0;
    QString riseText, setText;
};

RiseSet riseSetFor(float raHours, float decDegrees, float lst0, float latitude) {
    RiseSet out;
    float t = raHours - lst0;
    if (t < 0.0f)
        t = t + 24.0f;
    const double x = -std::tan(latitude * kDegToRad) * std::tan(decDegrees * kDegToRad);
    if (!(std::fabs(x) <= 1.0))
        return out;  // never rises or never sets (or no number)
    const double h = kPi / 2.0 - 2.0 * std::atan(x / (1.0 + std::sqrt(1.0 - x * x) + 1e-20));
    const double hours = h * kRadToDeg / 15.0;
    double rise = t - hours;
    while (rise < 0.0)
        rise += 24.0;
    double set = t + hours;
    while (set > 24.0)
        set -= 24.0;
    out.rise = rise;
    out.set = set;
    out.riseText = DegreesToDDMM(rise);
    out.setText = DegreesToDDMM(set);
    return out;
}

}  // namespace

void AstroRoutines::ComputeEphemerisNow() {
    ComputeJupiterSunPositions();
    ComputeCmlSystemIII(m_state.clock.ProgramTime);
    ComputeGalileanSatellites(m_state.values.Days1900);
    ComputeAltAzJupiterSun();
    ComputeRiseSet();
}

const MomentValues& AstroRoutines::ComputeMoment() {
    ComputeSiderealTime();
    ComputeEphemerisNow();
    m_state.moment = momentValuesFrom(m_state.clock.ProgramTime, m_state.values, m_state.modes);
    return m_state.moment;
}

void AstroRoutines::ComputeRiseSet() {
    EphemerisValues& v = m_state.values;
    const float lat = m_state.observer.ObserverLat;
    const RiseSet jup = riseSetFor(static_cast<float>(v.JupRA), static_cast<float>(v.JupDec), v.LST0, lat);
    v.JupRise = jup.rise;
    v.JupSet = jup.set;
    v.JupRiseText = jup.riseText;
    v.JupSetText = jup.setText;
    const RiseSet sun = riseSetFor(static_cast<float>(v.SunRA), static_cast<float>(v.SunDec), v.LST0, lat);
    v.SunRise = sun.rise;
    v.SunSet = sun.set;
    v.SunRiseText = sun.riseText;
    v.SunSetText = sun.setText;
}

void AstroRoutines::BuildDayTable(double date) {
    DayTables& day = m_state.day;
    day = DayTables{};
    EphemerisValues& v = m_state.values;
    const float keptLst = v.LST;

    m_state.clock.ProgramTime = std::floor(date);
    ComputeSiderealTime();
    ComputeJupiterSunPositions();
    ComputeCmlSystemIII(m_state.clock.ProgramTime);
    ComputeGalileanSatellites(v.Days1900);
    ComputeRiseSet();

    const double cml0 = v.CmlIII;
    const double io0 = v.IoPhase;
    // The positions stay those of 0h all day: their declination terms are worked out once,
    // and the azimuths only for the last minute, whose values the state keeps.
    const SiteDeclination jupiter(siteLatitude(), v.JupDec);
    const SiteDeclination sun(siteLatitude(), v.SunDec);
    double jupAltitude = 0.0, sunAltitude = 0.0;
    for (int m = 1; m <= kMinutesPerDay; ++m) {
        const auto i = static_cast<std::size_t>(m);
        v.LST = static_cast<float>(v.LST + kSiderealHoursPerMinute);
        jupAltitude = altitudeFor(jupiter, v.LST, v.JupRA);
        sunAltitude = altitudeFor(sun, v.LST, v.SunRA);
        day.DayJupHA[i] = hourAngleOf(v.LST, v.JupRA);
        day.DayJupAlt[i] = static_cast<std::int16_t>(std::floor(jupAltitude));
        day.DaySunAlt[i] = static_cast<std::int16_t>(std::floor(sunAltitude));
        day.DayCML[i] = wholeDegrees(cml0 + kCmlPerMinute * (m - 1));
        day.DayIo[i] = wholeDegrees(io0 + kIoPerMinute * (m - 1));
    }
    day.built = true;
    const Horizontal jupLast = equatorialToHorizontal(jupiter, v.LST, v.JupRA);
    const Horizontal sunLast = equatorialToHorizontal(sun, v.LST, v.SunRA);
    v.JupAltitude = jupLast.altitudeDeg;
    v.JupAzimuth = jupLast.azimuthDeg;
    v.SunAltitude = sunLast.altitudeDeg;
    v.SunAzimuth = sunLast.azimuthDeg;

    v.LST = keptLst;
    m_state.clock.ProgramTime = m_state.clock.SavedProgramTime;
}

void AstroRoutines::MatchModesPerMinute() {
    const ModeTable& modes = m_state.modes;
    const int count = std::clamp(modes.ModeCount, 0, kMaxModes);
    const std::array<ModeBoxLookup, kMaxModes> boxes = modeBoxLookups(modes, count);
    for (int m = 1; m <= kMinutesPerDay; ++m) {
        const auto i = static_cast<std::size_t>(m);
        for (int mode = 1; mode <= count; ++mode) {
            const ModeBoxLookup& box = boxes[static_cast<std::size_t>(mode - 1)];
            const bool active = box.holds(m_state.day.DayCML[i], m_state.day.DayIo[i]);
            m_state.modeMinuteFlags.at(mode, m) = active ? 1 : 0;
        }
    }
}

void AstroRoutines::BuildTrackTables(double date) {
    if (m_state.clock.ShuttingDown)
        return;
    EphemerisValues& v = m_state.values;
    TrackTables& track = m_state.track;
    SaveSelectedTime();
    const float keptLst = v.LST;
    const double keptDays1900 = v.Days1900;

    m_state.clock.ProgramTime = std::floor(date);
    double t = m_state.clock.ProgramTime;
    ComputeSiderealTime();
    const SiteLatitude& site = siteLatitude();
    for (int row = 0; row < kTrackRows; ++row) {
        const auto i = static_cast<std::size_t>(row);
        ComputeJupiterSunPositions();
        ComputeCmlSystemIII(t);
        ComputeGalileanSatellites(v.Days1900);
        const Horizontal jup = equatorialToHorizontal(site, v.LST, v.JupRA, v.JupDec);
        const Horizontal sun = equatorialToHorizontal(site, v.LST, v.SunRA, v.SunDec);
        v.JupAltitude = jup.altitudeDeg;
        v.JupAzimuth = jup.azimuthDeg;
        v.SunAltitude = sun.altitudeDeg;
        v.SunAzimuth = sun.azimuthDeg;
        track.TrackLST[i] = v.LST;
        track.TrackJupAz[i] = v.JupAzimuth;
        track.TrackJupAlt[i] = v.JupAltitude;
        track.TrackSunAz[i] = v.SunAzimuth;
        track.TrackSunAlt[i] = v.SunAltitude;
        track.TrackCML[i] = v.CmlIII;
        track.TrackIo[i] = v.IoPhase;
        v.LST = static_cast<float>(v.LST + kSiderealHoursPerMinute);
        if (v.LST > 24.0f)
            v.LST = v.LST - 24.0f;
        v.Days1900 = v.Days1900 + kTrackDaysPerMinute;
        t = t + kTrackDaysPerMinute;
    }

    RestoreSelectedTime();
    v.Days1900 = keptDays1900;
    v.LST = keptLst;
}

void AstroRoutines::GalacticToEquatorial(float l, double b, double& ra, float& dec) {
    constexpr double kPoleRa = 3.355395;
    constexpr double kPoleDec = 0.4782202;
    constexpr double kNode = 0.5759587;
    const double lon = l * kDegToRad;
    const double lat = static_cast<float>(b * kDegToRad);
    const double u = lon - kNode;
    const double sinDec =
        std::cos(lat) * std::cos(kPoleDec) * std::sin(u) + std::sin(lat) * std::sin(kPoleDec);
    const double delta = arcSin(sinDec);
    const double y = std::cos(lat) * std::cos(u);
    double x = std::sin(lat) * std::cos(kPoleDec) - std::cos(lat) * std::sin(kPoleDec) * std::sin(u);
    if (std::fabs(x) < 1e-20)
        x = 1e-20;
    double alpha = kPoleRa + std::atan(y / x);
    if (x < 0.0)
        alpha += kPi;
    if (alpha < 0.0)
        alpha += kTwoPi;
    if (alpha > kTwoPi)
        alpha -= kTwoPi;
    ra = alpha * kRadToDeg / 15.0;
    dec = static_cast<float>(delta * kRadToDeg);
}

void AstroRoutines::AltAzToPolarXY(double alt, double az, double& x, double& y) {
    if (!(alt > 0.0) || !std::isfinite(az))
        return;
    const double r = 1.0 - alt / 90.0;
    double a = az + 90.0;
    if (a > 720.0)
        a -= 360.0 * std::floor((a - 360.0) / 360.0);
    while (a > 360.0)
        a -= 360.0;
    a = a * kDegToRad;
    x = r * std::cos(a);
    y = r * std::sin(a);
}

void AstroRoutines::setModeTable(const ModeTable& table) {
    m_state.modes = table;
    m_state.moment.activeModes = activeModeNames(table, m_state.moment.cmlIII, m_state.moment.ioPhase);
    // The activity always describes the table in force.
    if (m_state.day.built)
        MatchModesPerMinute();
}

common::Status AstroRoutines::LoadModeFile(int& result) {
    const QString& path = m_state.ModeFileName;
    const auto fail = [&](int number) {
        result = number;
        return common::Status::failure(modeFileLoadErrorText(number, path), number);
    };
    const QFileInfo info(path);
    if (path.isEmpty())
        return fail(kErrFileNotFound);
    if (!info.exists())
        return fail(info.absoluteDir().exists() ? kErrFileNotFound : kErrPathNotFound);
    if (!info.isFile())
        return fail(kErrPathFileAccess);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(file.error() == QFileDevice::PermissionsError ? kErrPermissionDenied
                                                                  : kErrPathFileAccess);
    }
    // Six modes are a few hundred bytes; a cap keeps a wrong file from filling memory.
    const QByteArray bytes = file.read(kMaxModeFileBytes);
    if (file.error() != QFileDevice::NoError)
        return fail(kErrDeviceIo);
    file.close();

    const common::Result<ModeTable> parsed = parseModeFile(bytes);
    if (!parsed.ok())
        return fail(parsed.error().code);
    setModeTable(parsed.value());
    m_state.clock.ModeFileLoaded = true;
    result = 0;
    return common::Status::success();
}

common::Status AstroRoutines::SaveModeFile(const QString& path, int& result) {
    const auto fail = [&](int number, const QString& description) {
        result = 1;
        return common::Status::failure(QStringLiteral("Error ") + QString::number(number) +
                                           QStringLiteral(" Occurred Saving ") + path +
                                           QStringLiteral(".\r\n") + description,
                                       number);
    };
    if (path.isEmpty())
        return fail(kErrPathNotFound, ErrorMessageText(kErrPathNotFound));
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return fail(kErrPathNotFound, ErrorMessageText(kErrPathNotFound));
    platform::AtomicFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const int number = file.errorNumber() == EACCES || file.errorNumber() == EPERM ? kErrPermissionDenied
                                                                                       : kErrPathFileAccess;
        return fail(number, file.errorString());
    }
    const QByteArray bytes = writeModeFile(m_state.modes);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(kErrDeviceIo, file.errorString());
    result = 0;
    return common::Status::success();
}

bool AstroRoutines::LoadProbabilityTable(QString* errorText) {
    const common::Status status = expandProbabilityText(ProbabilityTableText(), m_state.probability);
    if (!status.ok() && errorText)
        *errorText = status.errorText();
    return status.ok();
}

}  // namespace dorvane::engine
