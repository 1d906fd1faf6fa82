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
    // For example, lst 25.0 and ra 2.0 give 23.0, which one turn brings to -1.0. Both ends are
    // kept, so 12.0 stays 12.0.
    float h = static_cast<float>(lst - ra);
    while (h < -12.0f)
        h = h + 24.0f;
    while (h > 12.0f)
        h = h - 24.0f;
    return h;
}

// Over 1440 minutes this adds about 24.066 hours, since sidereal time runs ahead of the clock by
// nearly four minutes a day.
constexpr double kSiderealHoursPerMinute = 0.016712298;
constexpr double kTrackDaysPerMinute = 0.00069444;
constexpr qint64 kMaxModeFileBytes = 1 << 20;

// Whole degrees in [0, 360).
std::int16_t wholeDegrees(double value) {
    // Rounding down comes before the turn is taken off: -0.5 becomes -1 and then 359, and 725.3
    // becomes 725 and then 5. The result therefore fits the 16-bit tables.
    double d = std::floor(value);
    if (d >= 360.0 || d < 0.0)
        d -= 360.0 * std::floor(d / 360.0);
    return static_cast<std::int16_t>(d);
}

void placeRiseSet(BodyPlace& body, float lst0, float latitude) {
    RiseSet rs =
        riseSetFor(static_cast<float>(body.raHours), static_cast<float>(body.decDegrees), lst0, latitude);
    body.riseHours = rs.rise;
    body.setHours = rs.set;
    body.riseText = std::move(rs.riseText);
    body.setText = std::move(rs.setText);
}

constexpr double kSiderealPerSolar = 1.0027379093;

// Hours in [0, 24).
double wrapHours(double h) {
    // fmod keeps the sign of its argument, so -1.5 stays -1.5 here and becomes 22.5 below.
    h = std::fmod(h, 24.0);
    return h < 0.0 ? h + 24.0 : h;
}

// A body's rise and set are solved at its place at each event (a few passes from the first
// estimate, which takes the moment's place) and the sidereal hours after 0h are turned into
// hours of the clock. The Sun moves about a degree a day, Jupiter a few arc minutes; the
// sidereal day is four minutes short of the clock's. The horizon is the same: the centre at
// altitude 0, no refraction.
void placeMovingRiseSet(BodyPlace& body, EquatorialPosition SunJupiter::*which, double dayStart, float lst0,
                        float latitude) {
    // The fixed-place solution serves as the first estimate. If it finds no event, the -1 values
    // and empty texts stand and no passes are made.
    placeRiseSet(body, lst0, latitude);
    if (body.riseHours < 0.0)
        return;
    const double tanLatitude = std::tan(latitude * kDegToRad);
    const auto solve = [&](double hours, double side) {
        // Each pass takes the body's place at the last estimate, finds the event for that place
        // and feeds the new hour into the next pass.
        for (int pass = 0; pass < 3; ++pass) {
            const EquatorialPosition p =
                sunJupiterPositions(julianDaysFor(dayStart + hours / 24.0).days1900).*which;
            const double x = -tanLatitude * std::tan(p.decDegrees * kDegToRad);
            // Written as a negated test so that NaN also ends the loop. The body has no horizon
            // crossing at this place, and the estimate reached so far is kept.
            if (!(std::fabs(x) <= 1.0))
                break;
            const double halfArc = std::acos(x) * kRadToDeg / 15.0;
            // side is -1 for rise and 1 for set. With right ascension 10, half arc 6 and lst0 8,
            // rise is 10 - 6 - 8 = -4, wrapped to 20 sidereal hours, or about 19.95 clock hours;
            // set is 8 sidereal hours, about 7.98 on the clock.
            hours = wrapHours(p.raHours + side * halfArc - lst0) / kSiderealPerSolar;
        }
        return hours;
    };
    body.riseHours = solve(body.riseHours, -1.0);
    body.setHours = solve(body.setHours, 1.0);
    body.riseText = DegreesToDDMM(body.riseHours);
    body.setText = DegreesToDDMM(body.setHours);
}

}  // namespace

// Finds the meridian passage t and goes half the time above the horizon to either side. With
// raHours 5, lst0 2 and declination 0, t is 3 and the half arc 6 hours, so rise is -3, wrapped to
// 21, and set is 9. Rise can thus be later than set. These are sidereal hours for a fixed place;
// placeMovingRiseSet refines them.
RiseSet riseSetFor(float raHours, float decDegrees, float lst0, float latitude) {
    RiseSet out;
    float t = raHours - lst0;
    if (t < 0.0f)
        t = t + 24.0f;
    const double x = -std::tan(latitude * kDegToRad) * std::tan(decDegrees * kDegToRad);
    if (!(std::fabs(x) <= 1.0))
        return out;  // never rises or never sets (or no number)
    // This is the arc cosine of x by the half-angle form: x = 0 gives a quarter turn or 6 hours, 1
    // gives 0 hours and -1 gives 12. The test above keeps the square root real.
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

// One sidereal time serves both steps: lst for the horizontal coordinates and lst0 for rise and
// set. Events are counted from 0h of the moment's day, whatever the time within it.
MomentValues AstroRoutines::ephemerisAt(double moment) {
    const SiderealTime st = siderealTimeAt(moment);
    MomentValues m = positionsAt(moment, st);
    const float latitude = m_state.observer.ObserverLat;
    const double dayStart = splitDateValue(moment).dayValue;
    placeMovingRiseSet(m.jupiter, &SunJupiter::jupiter, dayStart, st.lst0, latitude);
    placeMovingRiseSet(m.sun, &SunJupiter::sun, dayStart, st.lst0, latitude);
    return m;
}

// The mode names depend on the CML and Io phase, so the ephemeris has to come first.
MomentValues AstroRoutines::shownValuesAt(double moment) {
    MomentValues m = ephemerisAt(moment);
    m.activeModes = activeModeNames(m_state.modes, m.cmlIII, m.ioPhase);
    return m;
}

// The reference points into the state, so the next call changes what it shows, and setModeTable
// rewrites its activeModes.
const MomentValues& AstroRoutines::ComputeMoment() {
    m_state.moment = shownValuesAt(m_state.clock.ProgramTime);
    return m_state.moment;
}

void AstroRoutines::BuildDayTable(double date) {
    DayTables& day = m_state.day;
    // Clearing first also drops the built flag, which is set again only after all minutes are
    // filled.
    day = DayTables{};
    const double midnight = std::floor(date);
    const double days1900 = julianDaysFor(midnight).days1900;
    const SunJupiter places = sunJupiterPositions(days1900);
    const double cml0 = cmlSystemIII(midnight);
    const double io0 = ioPhaseFor(days1900);
    // The positions stay those of 0h all day: their declination terms are worked out once.
    const SiteDeclination jupiter(siteLatitude(), places.jupiter.decDegrees);
    const SiteDeclination sun(siteLatitude(), places.sun.decDegrees);
    const double jupRa = places.jupiter.raHours;
    const double sunRa = places.sun.raHours;
    float lst = siderealTimeAt(midnight).lst;
    for (int m = 1; m <= kMinutesPerDay; ++m) {
        const auto i = static_cast<std::size_t>(m);
        // lst is advanced before use, so entry m holds hour angle and altitudes m minutes after
        // 0h, while its CML and Io phase are those of minute m - 1. It is not wrapped here;
        // hourAngleOf takes off the turns.
        lst = static_cast<float>(lst + kSiderealHoursPerMinute);
        day.DayJupHA[i] = hourAngleOf(lst, jupRa);
        day.DayJupAlt[i] = static_cast<std::int16_t>(std::floor(altitudeFor(jupiter, lst, jupRa)));
        day.DaySunAlt[i] = static_cast<std::int16_t>(std::floor(altitudeFor(sun, lst, sunRa)));
        // Each value is worked out from the start of the day and not from the entry before, so
        // rounding does not build up over the minutes.
        day.DayCML[i] = wholeDegrees(cml0 + kCmlPerMinute * (m - 1));
        day.DayIo[i] = wholeDegrees(io0 + kIoPerMinute * (m - 1));
    }
    day.built = true;
    // Nothing above changes ProgramTime, so a caller that did not save first would have its
    // selected time replaced by an older one.
    m_state.clock.ProgramTime = m_state.clock.SavedProgramTime;
}

void AstroRoutines::MatchModesPerMinute() {
    const ModeTable& modes = m_state.modes;
    // The clamp keeps the count within the lookup array and the flag rows, whatever the table
    // says. A count of 0 writes no flags.
    const int count = std::clamp(modes.ModeCount, 0, kMaxModes);
    // The lookups are prepared once, since the loop below tests each mode against each minute of
    // the day.
    const std::array<ModeBoxLookup, kMaxModes> boxes = modeBoxLookups(modes, count);
    for (int m = 1; m <= kMinutesPerDay; ++m) {
        const auto i = static_cast<std::size_t>(m);
        for (int mode = 1; mode <= count; ++mode) {
            // Modes count from 1 in the flags but from 0 in the lookup array.
            const ModeBoxLookup& box = boxes[static_cast<std::size_t>(mode - 1)];
            const bool active = box.holds(m_state.day.DayCML[i], m_state.day.DayIo[i]);
            m_state.modeMinuteFlags.at(mode, m) = active ? 1 : 0;
        }
    }
}

// Walks from 0h minute by minute, working out both bodies' places anew for each row, unlike the
// day tables, which keep those of 0h. Rows start at 0, so row 60 is one hour after 0h. When
// shutting down, the tables keep their former contents.
void AstroRoutines::BuildTrackTables(double date) {
    if (m_state.clock.ShuttingDown)
        return;
    TrackTables& track = m_state.track;
    double t = std::floor(date);
    double days1900 = julianDaysFor(t).days1900;
    float lst = siderealTimeAt(t).lst;
    const SiteLatitude& site = siteLatitude();
    for (int row = 0; row < kTrackRows; ++row) {
        const auto i = static_cast<std::size_t>(row);
        const SunJupiter p = sunJupiterPositions(days1900);
        const Horizontal jup = equatorialToHorizontal(site, lst, p.jupiter.raHours, p.jupiter.decDegrees);
        const Horizontal sun = equatorialToHorizontal(site, lst, p.sun.raHours, p.sun.decDegrees);
        track.TrackLST[i] = lst;
        track.TrackJupAz[i] = jup.azimuthDeg;
        track.TrackJupAlt[i] = jup.altitudeDeg;
        track.TrackSunAz[i] = sun.azimuthDeg;
        track.TrackSunAlt[i] = sun.altitudeDeg;
        track.TrackCML[i] = cmlSystemIII(t);
        track.TrackIo[i] = ioPhaseFor(days1900);
        lst = static_cast<float>(lst + kSiderealHoursPerMinute);
        // One turn is enough because each step adds only about a minute.
        if (lst > 24.0f)
            lst = lst - 24.0f;
        // days1900 and t are the same instant on two scales and must advance together; otherwise
        // the Io phase and positions would drift from the CML.
        days1900 = days1900 + kTrackDaysPerMinute;
        t = t + kTrackDaysPerMinute;
    }
}

void AstroRoutines::GalacticToEquatorial(float l, double b, double& ra, float& dec) {
    // The three angles are in radians, about 192.25, 27.4 and 33 degrees.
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
    // Keeps the division below defined. With y not zero the quotient becomes huge, and atan gives
    // a quarter turn with the sign of y.
    if (std::fabs(x) < 1e-20)
        x = 1e-20;
    double alpha = kPoleRa + std::atan(y / x);
    // atan covers only half a circle, so a negative x needs half a turn more. The two checks after
    // it bring the angle into 0 to one full turn before it becomes hours.
    if (x < 0.0)
        alpha += kPi;
    if (alpha < 0.0)
        alpha += kTwoPi;
    if (alpha > kTwoPi)
        alpha -= kTwoPi;
    ra = alpha * kRadToDeg / 15.0;
    dec = static_cast<float>(delta * kRadToDeg);
}

// Maps the sky to a unit disc with the zenith at the centre and the horizon at radius 1. Altitude
// 45 and azimuth 90 give r = 0.5 and an angle of 180 degrees, so x is -0.5 and y about 0. At or
// below the horizon, or without a finite azimuth, x and y stay as the caller set them.
void AstroRoutines::AltAzToPolarXY(double alt, double az, double& x, double& y) {
    if (!(alt > 0.0) || !std::isfinite(az))
        return;
    const double r = 1.0 - alt / 90.0;
    double a = az + 90.0;
    // Takes off most turns in one step so that the loop below stays short: 1000 becomes 640 here
    // and 280 after the loop.
    if (a > 720.0)
        a -= 360.0 * std::floor((a - 360.0) / 360.0);
    while (a > 360.0)
        a -= 360.0;
    a = a * kDegToRad;
    x = r * std::cos(a);
    y = r * std::sin(a);
}

// The shown moment gets its mode names from the CML and Io phase it already holds, so no ephemeris
// is computed again.
void AstroRoutines::setModeTable(const ModeTable& table) {
    m_state.modes = table;
    m_state.moment.activeModes = activeModeNames(table, m_state.moment.cmlIII, m_state.moment.ioPhase);
    // The activity always describes the table in force.
    if (m_state.day.built)
        MatchModesPerMinute();
}

common::Status AstroRoutines::LoadModeFile(int& result) {
    const QString& path = m_state.ModeFileName;
    // The same number goes into result and into the Status, so callers may test either.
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

    // The file is parsed into a separate table, and only a good result reaches setModeTable. A bad
    // file therefore changes neither the modes nor ModeFileLoaded.
    const common::Result<ModeTable> parsed = parseModeFile(bytes);
    if (!parsed.ok())
        return fail(parsed.error().code);
    setModeTable(parsed.value());
    m_state.clock.ModeFileLoaded = true;
    result = 0;
    return common::Status::success();
}

common::Status AstroRoutines::SaveModeFile(const QString& path, int& result) {
    // result is just 1 for any failure; the specific error number travels in the Status and its
    // text.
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
    // A short write stops before commit, so an incomplete file is not committed.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return fail(kErrDeviceIo, file.errorString());
    result = 0;
    return common::Status::success();
}

// errorText may be null, and it is written only on failure, so a caller should not read it as a
// sign of success.
bool AstroRoutines::LoadProbabilityTable(QString* errorText) {
    const common::Status status = expandProbabilityText(ProbabilityTableText(), m_state.probability);
    if (!status.ok() && errorText)
        *errorText = status.errorText();
    return status.ok();
}

}  // namespace dorvane::engine
