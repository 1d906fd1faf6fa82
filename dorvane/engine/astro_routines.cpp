/*
 * Computes where the Sun and Jupiter stand at a given moment, as seen from the observer's site,
 * and holds small helpers for the selected time, time zones and files. A moment is turned into
 * days since 1900 for the positions, and its sidereal time then turns right ascension and
 * declination into altitude and azimuth. positionsAt returns the full set with texts, while
 * horizontalAt skips all but the two altitudes and azimuths. Both share the cached site latitude,
 * which is why they are not const.
 */
#include "dorvane/engine/astro_routines.h"

#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/text_helpers.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>

#include <bit>

namespace dorvane::engine {

// BuildDayTable copies this slot back into ProgramTime when it ends, so the slot must be fresh
// before that call.
void AstroRoutines::SaveSelectedTime() {
    m_state.clock.SavedProgramTime = m_state.clock.ProgramTime;
}

// The slot keeps its value, so a second restore gives the same time again.
void AstroRoutines::RestoreSelectedTime() {
    m_state.clock.ProgramTime = m_state.clock.SavedProgramTime;
}

SunJupiterPlaces sunJupiterPlaces(double days1900) {
    const SunJupiter p = sunJupiterPositions(days1900);
    SunJupiterPlaces out;
    out.sun.raHours = p.sun.raHours;
    out.sun.decDegrees = p.sun.decDegrees;
    out.sun.raText = DegreesToDDMM(p.sun.raHours);
    out.sun.decText = HoursToHHMM(p.sun.decDegrees);
    out.jupiter.raHours = p.jupiter.raHours;
    out.jupiter.decDegrees = p.jupiter.decDegrees;
    out.jupiter.raText = DegreesToDDMM(p.jupiter.raHours);
    out.jupiter.decText = HoursToHHMM(p.jupiter.decDegrees);
    out.jupiterDistanceAu = static_cast<float>(p.jupiter.distanceAu);
    return out;
}

SiderealTime AstroRoutines::siderealTimeAt(double moment) const {
    return siderealTimeFor(moment, m_state.observer.ObserverLong);
}

// ephemerisAt calls the private overload instead, because it also needs lst0 from the same
// sidereal time.
MomentValues AstroRoutines::positionsAt(double moment) {
    return positionsAt(moment, siderealTimeAt(moment));
}

MomentValues AstroRoutines::positionsAt(double moment, const SiderealTime& st) {
    const double days1900 = julianDaysFor(moment).days1900;
    SunJupiterPlaces places = sunJupiterPlaces(days1900);
    MomentValues m;
    m.moment = moment;
    m.lstHours = st.lst;
    m.sun = std::move(places.sun);
    m.jupiter = std::move(places.jupiter);
    m.jupiterDistanceAu = places.jupiterDistanceAu;
    m.cmlIII = cmlSystemIII(moment);
    m.ioPhase = ioPhaseFor(days1900);
    const SiteLatitude& site = siteLatitude();
    const Horizontal jup = equatorialToHorizontal(site, st.lst, m.jupiter.raHours, m.jupiter.decDegrees);
    m.jupiter.altitudeDegrees = jup.altitudeDeg;
    m.jupiter.azimuthDegrees = jup.azimuthDeg;
    const Horizontal sun = equatorialToHorizontal(site, st.lst, m.sun.raHours, m.sun.decDegrees);
    m.sun.altitudeDegrees = sun.altitudeDeg;
    m.sun.azimuthDegrees = sun.azimuthDeg;
    return m;
}

// The braces fill SunJupiterHorizontal by position, Jupiter first. Both members have the same
// type, so a swapped order would still compile.
SunJupiterHorizontal AstroRoutines::horizontalAt(double moment) {
    const float lst = siderealTimeAt(moment).lst;
    const SunJupiter p = sunJupiterPositions(julianDaysFor(moment).days1900);
    const SiteLatitude& site = siteLatitude();
    return {equatorialToHorizontal(site, lst, p.jupiter.raHours, p.jupiter.decDegrees),
            equatorialToHorizontal(site, lst, p.sun.raHours, p.sun.decDegrees)};
}

const SiteLatitude& AstroRoutines::siteLatitude() {
    const float latitude = m_state.observer.ObserverLat;
    // Comparing bits lets a NaN latitude match itself, which a float comparison would not, so it
    // does not force a rebuild on each call. A returned reference holds only until a changed
    // latitude replaces the value.
    const auto bits = std::bit_cast<std::uint32_t>(latitude);
    if (!m_site || m_siteLatitudeBits != bits) {
        m_site.emplace(latitude);
        m_siteLatitudeBits = bits;
    }
    return *m_site;
}

// Any direction other than 0 leaves altitude and azimuth as the caller set them.
void AstroRoutines::EquatorialToHorizontal(double latitude, double /*longitude*/, double lst, double ra,
                                           double dec, double& altitude, double& azimuth, int direction) {
    if (direction != 0)
        return;  // only equatorial to horizontal is used
    const Horizontal h = equatorialToHorizontal(latitude, lst, ra, dec);
    altitude = h.altitudeDeg;
    azimuth = h.azimuthDeg;
}

void AstroRoutines::AngularSeparation(double ra1, double dec1, double ra2, double dec2, double& separation) {
    separation = angularSeparation(ra1, dec1, ra2, dec2);
}

// The sign is turned because the clock counts seconds east: an offset of -18000 s gives 5.0 and
// +3600 s gives -1.0.
double AstroRoutines::GetSystemTimeZoneHours(const platform::Clock& clock) {
    // The clock's offset already holds daylight time when it is in force.
    return -clock.zoneOffsetSeconds(clock.utcNow()) / 3600.0;
}

// With ObserverTZ 7 and SystemClockTZ 5 the result is 2. It is not updated by itself, so call this
// again after either value changes.
void AstroRoutines::ComputeClockZoneOffset() {
    m_state.zones.ClockZoneOffset = m_state.observer.ObserverTZ - m_state.zones.SystemClockTZ;
}

// Directories are ruled out first, and the trial open then shows whether this process may read the
// file. The answer holds only for the moment of the call.
bool AstroRoutines::FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    file.close();
    return opened;
}

}  // namespace dorvane::engine
