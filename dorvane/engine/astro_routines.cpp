#include "dorvane/engine/astro_routines.h"

#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/text_helpers.h"
#include "platform/clock.h"

#include <QFile>
#include <QFileInfo>

#include <bit>

namespace dorvane::engine {

void AstroRoutines::SaveSelectedTime() {
    m_state.clock.SavedProgramTime = m_state.clock.ProgramTime;
}

void AstroRoutines::RestoreSelectedTime() {
    m_state.clock.ProgramTime = m_state.clock.SavedProgramTime;
}

void AstroRoutines::SetJulianDay() {
    const JulianDays jd = julianDaysFor(m_state.clock.ProgramTime);
    m_state.values.JulianDay0 = jd.julianDay0;
    m_state.values.Days1900 = jd.days1900;
}

void AstroRoutines::ComputeSiderealTime() {
    SetJulianDay();
    const SiderealTime st = siderealTimeFor(m_state.clock.ProgramTime, m_state.observer.ObserverLong);
    m_state.values.LST0 = st.lst0;
    m_state.values.LST = st.lst;
}

void AstroRoutines::ComputeJupiterSunPositions() {
    EphemerisValues& v = m_state.values;
    const SunJupiter p = sunJupiterPositions(v.Days1900);
    v.SunRA = p.sun.raHours;
    v.SunDec = p.sun.decDegrees;
    v.SunRAText = DegreesToDDMM(v.SunRA);
    v.SunDecText = HoursToHHMM(v.SunDec);
    v.JupRA = p.jupiter.raHours;
    v.JupDec = p.jupiter.decDegrees;
    v.JupRAText = DegreesToDDMM(v.JupRA);
    v.JupDecText = HoursToHHMM(v.JupDec);
    v.JupDistance = static_cast<float>(p.jupiter.distanceAu);
}

void AstroRoutines::ComputeCmlSystemIII(double moment) {
    m_state.values.CmlIII = cmlSystemIII(moment);
}

void AstroRoutines::ComputeGalileanSatellites(double day) {
    m_state.values.IoPhase = ioPhaseFor(day);
}

void AstroRoutines::ComputeAltAzJupiterSun() {
    EphemerisValues& v = m_state.values;
    const SiteLatitude& site = siteLatitude();
    const Horizontal jup = equatorialToHorizontal(site, v.LST, v.JupRA, v.JupDec);
    v.JupAltitude = jup.altitudeDeg;
    v.JupAzimuth = jup.azimuthDeg;
    const Horizontal sun = equatorialToHorizontal(site, v.LST, v.SunRA, v.SunDec);
    v.SunAltitude = sun.altitudeDeg;
    v.SunAzimuth = sun.azimuthDeg;
}

const SiteLatitude& AstroRoutines::siteLatitude() {
    const float latitude = m_state.observer.ObserverLat;
    const auto bits = std::bit_cast<std::uint32_t>(latitude);
    if (!m_site || m_siteLatitudeBits != bits) {
        m_site.emplace(latitude);
        m_siteLatitudeBits = bits;
    }
    return *m_site;
}

void AstroRoutines::ComputeEarthDeclination() {
    m_state.values.EarthDec = earthDeclination(m_state.values.JupRA, m_state.values.JupDec);
}

void AstroRoutines::MagneticLatitudeTerm() {
    m_state.values.MagLatTerm = magneticLatitudeTerm(m_state.values.CmlIII);
}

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

double AstroRoutines::GetSystemTimeZoneHours(const platform::Clock& clock) {
    // The clock's offset already holds daylight time when it is in force.
    return -clock.zoneOffsetSeconds(clock.utcNow()) / 3600.0;
}

void AstroRoutines::ComputeClockZoneOffset() {
    m_state.zones.ClockZoneOffset = m_state.observer.ObserverTZ - m_state.zones.SystemClockTZ;
}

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
