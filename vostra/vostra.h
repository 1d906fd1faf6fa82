#pragma once
// The class Vostra: an observer site, a UT date with its local mean sidereal time, a target
// (fixed position, planet, Sun or Moon), horizon/equatorial conversion, transits, rise and set.

#include "vostra/dispatch.h"
#include "vostra/environment.h"
#include "vostra/variant.h"
#include "vostra/vostra_export.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace vostra {

class PlanetRoutines;

// One entry of the class's function table, in interface order.
struct MemberEntry {
    const char* name;
    std::int32_t dispId;
    InvokeKind kind;
    int minArgs;
    int maxArgs;
};

class VOSTRA_API Vostra : public Dispatch {
public:
    // The machine's clock and zone, and the planet library beside this library.
    Vostra();
    Vostra(std::shared_ptr<Environment> environment, std::shared_ptr<PlanetRoutines> planets);
    ~Vostra() override;
    Vostra(const Vostra&) = delete;
    Vostra& operator=(const Vostra&) = delete;

    // The 40 entries of the interface's function table.
    static const std::vector<MemberEntry>& memberTable();

    // Dispatch.
    std::int32_t idOfName(std::string_view name) const override;
    CallStatus invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>& args,
                      Variant& result) override;
    void release() override;

    // Members. A failed call reports the run-time error; what it assigned before stays.
    double GetTimeZone();
    Variant GetTZBias();
    Variant TransitEL() const { return m_TransitEL; }
    Variant LNG() const { return Variant::number(m_LNG); }
    CallStatus setLNG(const Variant& v);
    Variant lat() const { return m_lat; }
    CallStatus setLat(const Variant& v);
    Variant LMST() const { return Variant::number(m_LMST); }
    CallStatus setLMST(const Variant& v);
    Variant RA() const { return m_RA; }
    CallStatus setRA(const Variant& v);
    Variant Dec() const { return m_Dec; }
    CallStatus setDec(const Variant& v);
    Variant Alt() const { return m_Alt; }
    CallStatus setAlt(const Variant& v);
    Variant Az() const { return m_Az; }
    CallStatus setAz(const Variant& v);
    CallStatus ALTAZ2RADEC(const std::optional<Variant>& uDate = std::nullopt);
    CallStatus RADEC2ALTAZ(const std::optional<Variant>& uDate = std::nullopt);
    CallStatus ALTAZ2RADECnow();
    CallStatus RADEC2ALTAZnow();
    Variant PlanetNum() const { return m_PlanetNum; }
    CallStatus setPlanetNum(const Variant& v);
    CallStatus NextTransit(Variant& result, const std::optional<Variant>& xtStartTime = std::nullopt,
                           const std::optional<Variant>& xtPlanetnum = std::nullopt,
                           const std::optional<Variant>& North = std::nullopt);
    Variant RiseDate() const { return m_RiseDate; }
    Variant SetDate() const { return m_SetDate; }
    Variant RiseAz() const { return m_RiseAz; }
    Variant SetAz() const { return m_SetAz; }
    // These four and setTransitELlower accept a value and discard it.
    CallStatus setRiseDate(const Variant&) { return {}; }
    CallStatus setSetDate(const Variant&) { return {}; }
    CallStatus setRiseAz(const Variant&) { return {}; }
    CallStatus setSetAz(const Variant&) { return {}; }
    Variant UTDate() const { return m_UTDate; }
    CallStatus setUTDate(const Variant& v);
    Variant PlanetName() const { return m_PlanetName; }
    CallStatus setPlanetName(const Variant& v);
    Variant TransitStatus() const { return m_TransitStatus; }
    Variant NextLowerTransit() const { return m_NextLowerTransit; }
    Variant TransitELlower() const { return m_TransitELlower; }
    CallStatus setTransitELlower(const Variant&) { return {}; }

private:
    void UpdateTargetPosition(double date);
    void ComputeRiseSet();
    void convertHorizonToEquatorial(double date);
    void convertEquatorialToHorizon();
    double presentUt();
    template <typename F>
    CallStatus guarded(F&& body);

    std::shared_ptr<Environment> m_environment;
    std::shared_ptr<PlanetRoutines> m_planets;

    Variant m_NextLowerTransit;
    Variant m_TransitELlower;
    Variant m_RA;
    Variant m_Dec;
    Variant m_Alt;
    Variant m_Az;
    double m_LMST = 0.0;
    Variant m_UTDate;
    Variant m_lat;
    double m_LNG = 0.0;
    Variant m_PlanetNum;
    Variant m_RiseDate;
    Variant m_SetDate;
    Variant m_RiseAz;
    Variant m_SetAz;
    Variant m_TransitStatus;
    Variant m_TransitEL;
    Variant m_PlanetName;
};

// Objects made by the library and not yet freed (for the unload check).
VOSTRA_API long liveObjectCount();

}  // namespace vostra
