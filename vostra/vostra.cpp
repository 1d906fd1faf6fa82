/*
 * Holds an observer's place, a target and a date, converts between equatorial and horizon
 * coordinates, and finds transits, rises and sets. A caller sets place, target and UTDate, calls a
 * conversion or NextTransit, and reads the results from the properties. UpdateTargetPosition
 * stores the target's RA and Dec and then refreshes rise and set, so the steps after it work on
 * current coordinates. Setting UTDate computes the sidereal time from the longitude held at that
 * moment, so longitude comes first. Callers by name or id go through idOfName and invoke, and
 * guarded turns thrown automation errors into a returned status.
 */
#include "vostra/vostra.h"

#include "vostra/astronomy.h"
#include "vostra/automation_error.h"
#include "vostra/conversion.h"
#include "vostra/planet_routines.h"
#include "vostra/planets.h"
#include "vostra/sun_moon.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <utility>

namespace vostra {

namespace {

// Counts the Vostra objects now alive. It is atomic so that objects can be created and destroyed
// on different threads without losing a count.
std::atomic<long> g_liveObjects{0};

// Targets 10 and 11 use the Sun and Moon series, and 0 to 7 the planet routines. With -1 no body
// is selected, and the RA and Dec already held are used as they are.
constexpr int kSun = 10;
constexpr int kMoon = 11;

// An empty optional counts as out of range, and so does NaN, since both comparisons fail. The
// setters then keep the old value and still return success.
bool inRange(const std::optional<double>& n, double low, double high) {
    return n && *n >= low && *n <= high;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: passing a negative char to std::tolower is undefined.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

Dispatch::~Dispatch() = default;

long liveObjectCount() {
    return g_liveObjects.load();
}

Vostra::Vostra() : Vostra(systemEnvironment(), std::make_shared<DynamicPlanetRoutines>()) {}

Vostra::Vostra(std::shared_ptr<Environment> environment, std::shared_ptr<PlanetRoutines> planets)
    : m_environment(std::move(environment)), m_planets(std::move(planets)) {
    // The default constructor delegates to this one, so each object is counted once whichever way
    // it is made.
    ++g_liveObjects;
}

Vostra::~Vostra() {
    --g_liveObjects;
}

// Requires an object made with new and owned by nobody else; after this call no member may be
// used.
void Vostra::release() {
    delete this;
}

// Runs a member's body and turns an AutomationError into a status; other exceptions pass through.
// Assignments made before the throw are not undone, so the order of statements inside a body
// decides what a failed call leaves behind.
template <typename F>
CallStatus Vostra::guarded(F&& body) {
    try {
        body();
        return {};
    } catch (const AutomationError& e) {
        return {e.number, e.description};
    }
}

// Hours to add to UTC to get local time. The biases are minutes with the opposite sign, hence the
// minus: a bias of 300 with a standard bias of 0 gives -5, and with a daylight bias of -60 it
// gives -4.
double Vostra::GetTimeZone() {
    const TimeZoneInformation tz = m_environment->timeZone();
    switch (tz.mode) {
        case TimeZoneInformation::Mode::Unknown:
        case TimeZoneInformation::Mode::Standard:
            return -static_cast<double>(tz.bias + tz.standardBias) / 60.0;
        case TimeZoneInformation::Mode::Daylight:
            return -static_cast<double>(tz.bias + tz.daylightBias) / 60.0;
        case TimeZoneInformation::Mode::Failed:
            break;
    }
    // A failed query is treated as UTC, so local time is then used unshifted.
    return 0.0;
}

Variant Vostra::GetTZBias() {
    // The opposite shift, in days: what to add to local time to get UTC. A zone of -5 hours gives
    // 5/24, about 0.208.
    return Variant::number(-GetTimeZone() / 24.0);
}

CallStatus Vostra::setLNG(const Variant& v) {
    return guarded([&] {
        const auto n = comparableNumber(v);
        // 360 is folded to 0, so the stored longitude is always below 360. The sidereal time is
        // not recomputed here.
        if (inRange(n, 0.0, 360.0))
            m_LNG = *n == 360.0 ? 0.0 : *n;
    });
}

CallStatus Vostra::setLat(const Variant& v) {
    return guarded([&] {
        // The Variant is stored as passed, so reading the property gives back the caller's own
        // type; it becomes a double only when a calculation needs it.
        if (inRange(comparableNumber(v), -90.0, 90.0))
            m_lat = v;
    });
}

CallStatus Vostra::setLMST(const Variant& v) {
    // Takes any convertible number without a range check. The value lasts until UTDate is set or a
    // conversion computes a new one; RADEC2ALTAZ without a date uses it as it is.
    return guarded([&] { m_LMST = toDouble(v); });
}

CallStatus Vostra::setRA(const Variant& v) {
    return guarded([&] {
        const auto n = comparableNumber(v);
        if (inRange(n, 0.0, 24.0))
            m_RA = *n == 24.0 ? Variant::integer(0) : v;
    });
}

CallStatus Vostra::setDec(const Variant& v) {
    return guarded([&] {
        if (inRange(comparableNumber(v), -90.0, 90.0))
            m_Dec = v;
    });
}

CallStatus Vostra::setAlt(const Variant& v) {
    return guarded([&] {
        if (inRange(comparableNumber(v), -90.0, 90.0))
            m_Alt = v;
    });
}

CallStatus Vostra::setAz(const Variant& v) {
    return guarded([&] {
        const auto n = comparableNumber(v);
        if (inRange(n, 0.0, 360.0))
            m_Az = *n == 360.0 ? Variant::integer(0) : v;
    });
}

CallStatus Vostra::setPlanetNum(const Variant& v) {
    return guarded([&] {
        const auto n = comparableNumber(v);
        if (!n)
            return;
        // Fractions round down before the range check: 3.7 selects 3, -0.5 selects -1, 11.5
        // selects 11, and 12 is ignored. The check also ensures that the cast to 16 bits fits.
        const double whole = std::floor(*n);
        if (whole < -1.0 || whole > 11.0)
            return;
        m_PlanetNum = Variant::integer(static_cast<std::int16_t>(whole));
        m_PlanetName = PlanetNameFromNumber(m_PlanetNum);
    });
}

CallStatus Vostra::setUTDate(const Variant& v) {
    return guarded([&] {
        m_UTDate = v;
        // Uses the longitude held now. After a later change of longitude, UTDate has to be set
        // again, or a conversion given a date, for the sidereal time to follow.
        m_LMST = ComputeLocalSiderealTime(toDateValue(m_UTDate), m_LNG);
    });
}

CallStatus Vostra::setPlanetName(const Variant& v) {
    return guarded([&] {
        // An unknown name is not an error: the lookup gives -1, the name becomes empty, and RA and
        // Dec are from then on used as they are held.
        const Variant number = PlanetNumberFromName(v);
        m_PlanetName = number.rawNumber() == -1.0 ? Variant::text("") : PlanetNameFromNumber(number);
        if (number.rawNumber() != -1.0) {
            // The stored name is the upper-case form of the looked-up name, not the caller's
            // spelling. Setting the number instead keeps the name as PlanetNameFromNumber returns
            // it.
            std::string upper = m_PlanetName.rawText();
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            m_PlanetName = Variant::text(upper);
        }
        m_PlanetNum = number;
    });
}

// The date only fixes the sidereal time; the target's own position is not looked up. RA and Dec
// are stored after the conversion, so an Alt or Az that cannot be converted leaves them as they
// were.
void Vostra::convertHorizonToEquatorial(double date) {
    m_LMST = ComputeLocalSiderealTime(date, m_LNG);
    double ra = 0.0;
    double dec = 0.0;
    double alt = toDouble(m_Alt);
    double az = toDouble(m_Az);
    ConvertHorizonEquatorial(toDouble(m_lat), m_LNG, m_LMST, ra, dec, alt, az,
                             Direction::HorizonToEquatorial);
    m_RA = Variant::number(ra);
    m_Dec = Variant::number(dec);
}

// Relies on RA, Dec and the sidereal time already belonging to the same moment; callers with a
// date bring all three up to date first.
void Vostra::convertEquatorialToHorizon() {
    double ra = toDouble(m_RA);
    double dec = toDouble(m_Dec);
    double alt = 0.0;
    double az = 0.0;
    ConvertHorizonEquatorial(toDouble(m_lat), m_LNG, m_LMST, ra, dec, alt, az,
                             Direction::EquatorialToHorizon);
    m_Alt = Variant::number(alt);
    m_Az = Variant::number(az);
}

double Vostra::presentUt() {
    // Local clock plus the shift in days: noon in a zone of -5 hours becomes 0.5 + 0.208, which is
    // 17:00 UTC.
    return m_environment->localNow() + GetTZBias().rawNumber();
}

CallStatus Vostra::ALTAZ2RADEC(const std::optional<Variant>& uDate) {
    return guarded([&] { convertHorizonToEquatorial(toDateValue(uDate ? *uDate : m_UTDate)); });
}

CallStatus Vostra::RADEC2ALTAZ(const std::optional<Variant>& uDate) {
    return guarded([&] {
        // Without a date the RA, Dec and sidereal time are converted as they stand, and rise and
        // set are not refreshed. UTDate is not used as a substitute, unlike in ALTAZ2RADEC.
        if (uDate) {
            const double date = toDateValue(*uDate);
            // Comes before the sidereal time so that a failing planet routine leaves LMST, Alt and
            // Az unchanged.
            UpdateTargetPosition(date);
            m_LMST = ComputeLocalSiderealTime(date, m_LNG);
        }
        convertEquatorialToHorizon();
    });
}

CallStatus Vostra::ALTAZ2RADECnow() {
    return guarded([&] { convertHorizonToEquatorial(presentUt()); });
}

CallStatus Vostra::RADEC2ALTAZnow() {
    return guarded([&] {
        // The clock is read once, so that the position and the sidereal time describe the same
        // instant.
        const double t = presentUt();
        UpdateTargetPosition(t);
        m_LMST = ComputeLocalSiderealTime(t, m_LNG);
        convertEquatorialToHorizon();
    });
}

CallStatus Vostra::NextTransit(Variant& result, const std::optional<Variant>& xtStartTime,
                               const std::optional<Variant>& /*xtPlanetnum*/,
                               const std::optional<Variant>& North) {
    // Cleared outside the guarded body, so that a call that fails, or a target without a transit,
    // leaves an Empty result.
    result = Variant();
    return guarded([&] {
        const double start = toDateValue(xtStartTime ? *xtStartTime : m_UTDate);
        // North counts as given by its mere presence; its value is not read.
        const bool north = North.has_value();
        const double planet = toDouble(m_PlanetNum);
        const double lat = toDouble(m_lat);
        double transit = 0.0;
        bool haveTransit = true;
        if (planet == kSun || planet == kMoon) {
            const TransitResult r =
                planet == kSun ? FindSunTransit(start, m_LNG) : FindMoonTransit(start, m_LNG);
            transit = r.transit;
            m_TransitEL = Variant::number(TransitElevation(r.dec, lat));
        } else if ((planet >= 0 && planet <= 7) || planet == -1) {
            // A planet's RA and Dec must be brought to the start time before they are used below.
            // Target -1 keeps the coordinates it has.
            if (planet >= 0)
                UpdateTargetPosition(start);
            const double l = ComputeLocalSiderealTime(start, m_LNG);
            // The wait until transit follows from how far the local sidereal time at the start is
            // from the RA; TimeToTransit gives it in days, so it adds directly to the date.
            transit = start + TimeToTransit(l, toDouble(m_RA), north);
            m_TransitEL = Variant::number(TransitElevation(toDouble(m_Dec), lat));
        } else {
            // Targets 8 and 9 end here: no transit is computed and TransitEL keeps its earlier
            // value.
            haveTransit = false;
        }
        if (haveTransit)
            result = Variant::date(transit);

        const double el = toDouble(m_TransitEL);
        const double dec = toDouble(m_Dec);
        int status = 0;
        if (el < 0 || el > 180)
            status = -1;
        // True for a body that never sets: at latitude 48 a declination above 42, at latitude -35
        // one below -55. The test runs second on purpose, as its status of 1 replaces a -1 set
        // above.
        if ((lat >= 0 && dec > 90 - lat) || (lat < 0 && dec < -90 - lat))
            status = 1;
        m_TransitStatus = Variant::integer(static_cast<std::int16_t>(status));
        if (status == 1) {
            constexpr double kHalfSiderealDay = 0.498639756;
            const double t = haveTransit ? transit : 0.0;
            // Picks the first lower transit after the start. An upper transit 0.7 days ahead has a
            // lower one before it, about 0.2 days ahead; for one 0.2 days ahead the next lower
            // transit follows it, at about 0.7.
            m_NextLowerTransit =
                Variant::date(t - start > kHalfSiderealDay ? t - kHalfSiderealDay : t + kHalfSiderealDay);
        } else {
            m_NextLowerTransit = Variant::integer(0);
        }
        // With latitude and declination of the same sign this is the altitude at lower transit: 48
        // and 60 give 18 degrees, 48 and 10 give -32, below the horizon.
        m_TransitELlower = Variant::number(std::fabs(lat) + std::fabs(dec) - 90.0);
    });
}

// Moves RA and Dec to the given date for targets 0 to 7, 10 and 11; other numbers keep their
// coordinates. A planet's position goes through locals, so an error from the planet routines
// leaves the old RA and Dec in place.
void Vostra::UpdateTargetPosition(double date) {
    const double planet = toDouble(m_PlanetNum);
    if (planet == kSun || planet == kMoon) {
        SunMoonPosition p;
        // Dates that the series skips leave the target where it was.
        p.sunRA = p.moonRA = toDouble(m_RA);
        p.sunDec = p.moonDec = toDouble(m_Dec);
        ComputeSunMoonPosition(date, p);
        m_RA = Variant::number(planet == kSun ? p.sunRA : p.moonRA);
        m_Dec = Variant::number(planet == kSun ? p.sunDec : p.moonDec);
    } else if (planet >= 0 && planet <= 7) {
        double ra = 0.0;
        double dec = 0.0;
        ComputePlanetPosition(*m_planets, date, static_cast<int>(planet), ra, dec);
        m_RA = Variant::number(ra);
        m_Dec = Variant::number(dec);
    }
    // Has to come last, because for planets and fixed targets the rise and set are derived from
    // the RA and Dec stored just above. It also runs for targets whose position did not change.
    ComputeRiseSet();
}

void Vostra::ComputeRiseSet() {
    const double planet = toDouble(m_PlanetNum);
    // The day searched is that of UTDate, not the date passed to UpdateTargetPosition, so RiseDate
    // and SetDate follow the property even when a conversion is given another date.
    const double day = toDateValue(m_UTDate);
    const double lat = toDouble(m_lat);
    RiseSetResult r;
    if (planet == kSun || planet == kMoon) {
        if (planet == kSun) {
            FindSunRiseSet(day, lat, m_LNG, r);
        } else {
            FindMoonRiseSet(day, lat, m_LNG, r);
        }
    } else {
        double lstr = 0.0;
        double lsts = 0.0;
        double azr = 0.0;
        double azs = 0.0;
        int status = 0;
        // The planet routine works in radians, while RA is held in hours and the other angles in
        // degrees. It returns sidereal times and azimuths, with a status that says whether they
        // are set.
        m_planets->riset(HoursToRadians(toDouble(m_RA)), DegreesToRadians(toDouble(m_Dec)),
                         DegreesToRadians(lat), 0.0, &lstr, &lsts, &azr, &azs, &status);
        // A body that never rises or never sets that day reports -1 for that event, as the
        // Sun and the Moon do, rather than a time made from unset sidereal times.
        if (status < 0) {
            // A negative status means the body stays below the horizon and a positive one that it
            // stays above. The remaining fields keep their initial values in both cases.
            r.rise = -1.0;
        } else if (status > 0) {
            r.set = -1.0;
        } else {
            // The routine gives sidereal times, which become dates only together with the day and
            // the longitude.
            r.set = SiderealToDate(lsts, day, m_LNG);
            r.rise = SiderealToDate(lstr, day, m_LNG);
            r.riseAz = RadiansToDegrees(azr);
            r.setAz = RadiansToDegrees(azs);
        }
    }
    m_RiseDate = Variant::date(r.rise);
    m_SetDate = Variant::date(r.set);
    m_RiseAz = Variant::number(r.riseAz);
    m_SetAz = Variant::number(r.setAz);
}

// --- dispatch ---

const std::vector<MemberEntry>& Vostra::memberTable() {
    using K = InvokeKind;
    // Each row gives name, id, kind, and the smallest and largest argument count. A property that
    // can be written has two rows with the same id, and one without a put row is read-only from
    // outside. A new row also needs a case in the matching switch of invoke, or calls to it end in
    // MemberNotFound.
    static const std::vector<MemberEntry> table = {
        {"GetTimeZone", 0x60030012, K::Method, 0, 0},
        {"GetTZBias", 0x60030013, K::Method, 0, 0},
        {"TransitEL", 0x68030011, K::PropertyGet, 0, 0},
        {"LNG", 0x68030010, K::PropertyGet, 0, 0},
        {"LNG", 0x68030010, K::PropertyPut, 1, 1},
        {"lat", 0x6803000F, K::PropertyGet, 0, 0},
        {"lat", 0x6803000F, K::PropertyPut, 1, 1},
        {"LMST", 0x6803000E, K::PropertyGet, 0, 0},
        {"LMST", 0x6803000E, K::PropertyPut, 1, 1},
        {"RA", 0x6803000D, K::PropertyGet, 0, 0},
        {"RA", 0x6803000D, K::PropertyPut, 1, 1},
        {"Dec", 0x6803000C, K::PropertyGet, 0, 0},
        {"Dec", 0x6803000C, K::PropertyPut, 1, 1},
        {"Alt", 0x6803000B, K::PropertyGet, 0, 0},
        {"Alt", 0x6803000B, K::PropertyPut, 1, 1},
        {"Az", 0x6803000A, K::PropertyGet, 0, 0},
        {"Az", 0x6803000A, K::PropertyPut, 1, 1},
        {"ALTAZ2RADEC", 0x60030016, K::Method, 0, 1},
        {"RADEC2ALTAZ", 0x60030017, K::Method, 0, 1},
        {"ALTAZ2RADECnow", 0x60030018, K::Method, 0, 0},
        {"RADEC2ALTAZnow", 0x60030019, K::Method, 0, 0},
        {"PlanetNum", 0x68030009, K::PropertyGet, 0, 0},
        {"PlanetNum", 0x68030009, K::PropertyPut, 1, 1},
        {"NextTransit", 0x6003001B, K::Method, 0, 3},
        {"RiseDate", 0x68030008, K::PropertyGet, 0, 0},
        {"RiseDate", 0x68030008, K::PropertyPut, 1, 1},
        {"SetDate", 0x68030007, K::PropertyGet, 0, 0},
        {"SetDate", 0x68030007, K::PropertyPut, 1, 1},
        {"RiseAz", 0x68030006, K::PropertyGet, 0, 0},
        {"RiseAz", 0x68030006, K::PropertyPut, 1, 1},
        {"SetAz", 0x68030005, K::PropertyGet, 0, 0},
        {"SetAz", 0x68030005, K::PropertyPut, 1, 1},
        {"UTDate", 0x68030004, K::PropertyGet, 0, 0},
        {"UTDate", 0x68030004, K::PropertyPut, 1, 1},
        {"PlanetName", 0x68030003, K::PropertyGet, 0, 0},
        {"PlanetName", 0x68030003, K::PropertyPut, 1, 1},
        {"TransitStatus", 0x68030002, K::PropertyGet, 0, 0},
        {"NextLowerTransit", 0x68030001, K::PropertyGet, 0, 0},
        {"TransitELlower", 0x68030000, K::PropertyGet, 0, 0},
        {"TransitELlower", 0x68030000, K::PropertyPut, 1, 1},
    };
    return table;
}

// Names match without regard to case, so "ra" finds RA. The get and put rows of a property share
// an id, so the first match is enough; -1 means the name is unknown.
std::int32_t Vostra::idOfName(std::string_view name) const {
    for (const MemberEntry& e : memberTable()) {
        if (equalsIgnoringCase(e.name, name))
            return e.dispId;
    }
    return -1;
}

CallStatus Vostra::invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>& args,
                          Variant& result) {
    result = Variant();
    // A method can be read like a property and a property read like a method.
    const MemberEntry* entry = nullptr;
    for (const MemberEntry& e : memberTable()) {
        if (e.dispId != dispId)
            continue;
        // Gets and method calls are interchangeable, but a put matches only a put row. Writing
        // TransitEL, which has no such row, therefore finds no entry and reports MemberNotFound.
        const bool reading = kind != InvokeKind::PropertyPut && e.kind != InvokeKind::PropertyPut;
        if (reading || e.kind == kind) {
            entry = &e;
            break;
        }
    }
    if (entry == nullptr)
        return {ErrorNumber::MemberNotFound, errorDescription(ErrorNumber::MemberNotFound)};
    const int count = static_cast<int>(args.size());
    // Also protects the put branch below: its rows demand exactly one argument, so args[0] exists.
    if (count < entry->minArgs || count > entry->maxArgs)
        return {ErrorNumber::WrongArgumentCount, errorDescription(ErrorNumber::WrongArgumentCount)};
    // Arguments left off the end become empty optionals, which the members take as omitted;
    // NextTransit called with one argument gets a start time and nothing else.
    auto arg = [&](int i) {
        return i < count ? std::optional<Variant>(args[static_cast<std::size_t>(i)]) : std::nullopt;
    };

    if (entry->kind == InvokeKind::PropertyPut) {
        const Variant& v = args[0];
        switch (dispId) {
            case 0x68030010:
                return setLNG(v);
            case 0x6803000F:
                return setLat(v);
            case 0x6803000E:
                return setLMST(v);
            case 0x6803000D:
                return setRA(v);
            case 0x6803000C:
                return setDec(v);
            case 0x6803000B:
                return setAlt(v);
            case 0x6803000A:
                return setAz(v);
            case 0x68030009:
                return setPlanetNum(v);
            case 0x68030008:
                return setRiseDate(v);
            case 0x68030007:
                return setSetDate(v);
            case 0x68030006:
                return setRiseAz(v);
            case 0x68030005:
                return setSetAz(v);
            case 0x68030004:
                return setUTDate(v);
            case 0x68030003:
                return setPlanetName(v);
            case 0x68030000:
                return setTransitELlower(v);
            default:
                break;
        }
        return {ErrorNumber::MemberNotFound, errorDescription(ErrorNumber::MemberNotFound)};
    }
    switch (dispId) {
        case 0x60030012:
            result = Variant::number(GetTimeZone());
            return {};
        case 0x60030013:
            result = GetTZBias();
            return {};
        case 0x68030011:
            result = TransitEL();
            return {};
        case 0x68030010:
            result = LNG();
            return {};
        case 0x6803000F:
            result = lat();
            return {};
        case 0x6803000E:
            result = LMST();
            return {};
        case 0x6803000D:
            result = RA();
            return {};
        case 0x6803000C:
            result = Dec();
            return {};
        case 0x6803000B:
            result = Alt();
            return {};
        case 0x6803000A:
            result = Az();
            return {};
        case 0x60030016:
            // Methods of this kind return their own status and leave the result Empty; what they
            // computed is read from the properties. NextTransit differs in that it also fills the
            // result.
            return ALTAZ2RADEC(arg(0));
        case 0x60030017:
            return RADEC2ALTAZ(arg(0));
        case 0x60030018:
            return ALTAZ2RADECnow();
        case 0x60030019:
            return RADEC2ALTAZnow();
        case 0x68030009:
            result = PlanetNum();
            return {};
        case 0x6003001B:
            return NextTransit(result, arg(0), arg(1), arg(2));
        case 0x68030008:
            result = RiseDate();
            return {};
        case 0x68030007:
            result = SetDate();
            return {};
        case 0x68030006:
            result = RiseAz();
            return {};
        case 0x68030005:
            result = SetAz();
            return {};
        case 0x68030004:
            result = UTDate();
            return {};
        case 0x68030003:
            result = PlanetName();
            return {};
        case 0x68030002:
            result = TransitStatus();
            return {};
        case 0x68030001:
            result = NextLowerTransit();
            return {};
        case 0x68030000:
            result = TransitELlower();
            return {};
        default:
            break;
    }
    return {ErrorNumber::MemberNotFound, errorDescription(ErrorNumber::MemberNotFound)};
}

}  // namespace vostra
