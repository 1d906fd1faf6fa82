// vostra-cli: today's rise, transit and set of the Sun, the Moon and Jupiter for a site, through
// the dispatch interface of libvostra.so, as an outside program would use it.
//
//   vostra-cli [--lng DEGREES_WEST] [--lat DEGREES_NORTH] [--date yyyy-mm-dd] [--register|--unregister]
//   vostra-cli --help | --version

#include "vostra/com_server.h"
#include "vostra/dispatch.h"
#include "vostra/variant.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

using vostra::Dispatch;
using vostra::InvokeKind;
using vostra::Variant;

// Turns a status into a bool, so calls can be chained with && and stop at the first failure,
// already reported on stderr.
bool check(const vostra::CallStatus& status, const char* what) {
    if (status.ok())
        return true;
    std::fprintf(stderr, "vostra-cli: %s failed: error %d, %s\n", what, static_cast<int>(status.number),
                 status.description.c_str());
    return false;
}

bool put(Dispatch& obj, const char* name, const Variant& value) {
    Variant ignored;
    return check(obj.invokeByName(name, InvokeKind::PropertyPut, {value}, ignored), name);
}

// A failed read is reported but does not reach the caller as a failure, so the row is still
// printed and the exit code is unaffected.
Variant get(Dispatch& obj, const char* name) {
    Variant v;
    check(obj.invokeByName(name, InvokeKind::PropertyGet, {}, v), name);
    return v;
}

// Reads -1 as an event that does not occur and 0 as one that was not filled in. Both texts are
// padded to eight characters, the width of hh:mm:ss, to keep the columns aligned.
std::string timeText(const Variant& v) {
    if (v.rawNumber() == -1.0)
        return "none    ";
    if (v.rawNumber() == 0.0)
        return "-       ";
    const double frac = v.rawNumber() - std::floor(v.rawNumber());
    // Rounding can reach 86400 just before midnight; the remainder turns that into 00:00:00
    // instead of 24:00:00.
    const long seconds = std::lround(frac * 86400.0) % 86400;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buffer;
}

// The class ignores a site value out of its range and computes nothing for the days the calendar
// reform dropped, so such input would print results for another site or day: refuse it here.
bool siteInRange(double lngWest, double latNorth) {
    // strtod accepts "nan" and "inf", so finiteness is tested as well as the range.
    if (!(std::isfinite(latNorth) && latNorth >= -90.0 && latNorth <= 90.0)) {
        std::fprintf(stderr, "vostra-cli: latitude %g is out of range: give -90 to 90 degrees north\n",
                     latNorth);
        return false;
    }
    // East longitudes have to be given the long way round: 15 east is 345 here.
    if (!(std::isfinite(lngWest) && lngWest >= 0.0 && lngWest <= 360.0)) {
        std::fprintf(stderr, "vostra-cli: longitude %g is out of range: give 0 to 360 degrees west\n",
                     lngWest);
        return false;
    }
    return true;
}

// The class answers a date it cannot read with a bare type mismatch: name the field instead.
bool dateFieldsInRange(const std::string& date) {
    static const std::regex form(R"(\s*(-?\d+)-(\d+)-(\d+)(?:[ T](\d+):(\d+)(?::(\d+))?)?\s*)");
    std::smatch m;
    if (!std::regex_match(date, m, form)) {
        std::fprintf(stderr, "vostra-cli: date \"%s\" is not yyyy-mm-dd [hh:mm[:ss]]\n", date.c_str());
        return false;
    }
    const auto field = [&m](int i) {
        // Long runs of digits stay out of range without overflowing.
        return m[i].matched ? std::strtol(m[i].str().substr(0, 9).c_str(), nullptr, 10) : 0L;
    };
    const long year = field(1), month = field(2), day = field(3);
    const auto refuse = [&date](const char* name, const std::string& value, const std::string& range) {
        std::fprintf(stderr, "vostra-cli: %s %s in %s is out of range: give %s\n", name, value.c_str(),
                     date.c_str(), range.c_str());
        return false;
    };
    // Both tests are needed: 0099 has four digits but is too small, while 02024 has a valid value
    // but five digits.
    if (year < 100 || year > 9999 || m[1].length() != 4)
        return refuse("year", m[1].str(), "0100 to 9999, four digits");
    if (month < 1 || month > 12 || m[2].length() > 2)
        return refuse("month", m[2].str(), "1 to 12");
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: February has 28 days in 1900 and 29 in
    // 2000. The month was checked above, so the table index stays within 0 to 11.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const long lastDay = kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > lastDay || m[3].length() > 2) {
        char range[48];
        std::snprintf(range, sizeof range, "1 to %ld for %04ld-%02ld", lastDay, year, month);
        return refuse("day", m[3].str(), range);
    }
    // The pattern allows no sign in the time fields, so only upper limits are tested. Hours may
    // have one digit but minutes need two: 9:05 passes and 9:5 does not.
    if (m[4].matched && (field(4) > 23 || m[4].length() > 2))
        return refuse("hour", m[4].str(), "0 to 23");
    if (m[5].matched && (field(5) > 59 || m[5].length() != 2))
        return refuse("minute", m[5].str(), "00 to 59, two digits");
    if (m[6].matched && (field(6) > 59 || m[6].length() != 2))
        return refuse("second", m[6].str(), "00 to 59, two digits");
    return true;
}

// An empty date does not scan as three numbers and so passes, which lets main call this when no
// --date was given.
bool dateOutsideReformGap(const std::string& date) {
    int year = 0, month = 0, day = 0;
    if (std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &day) == 3 && year == 1582 && month == 10 &&
        day >= 5 && day <= 14) {
        std::fprintf(stderr,
                     "vostra-cli: %s does not exist: the Gregorian calendar follows 1582-10-04 with "
                     "1582-10-15\n",
                     date.c_str());
        return false;
    }
    return true;
}

// Goes to stderr when reporting a mistake; help passes stdout because there the text is the
// requested output.
void usage(std::FILE* out = stderr) {
    std::fprintf(out,
                 "usage: vostra-cli [--lng DEGREES_WEST] [--lat DEGREES_NORTH] [--date yyyy-mm-dd]\n"
                 "       vostra-cli --register | --unregister\n"
                 "       vostra-cli -h | --help | --version\n");
}

void help() {
    std::printf(
        "vostra-cli %s: the rise, transit and set of the Sun, the Moon and Jupiter on a UT day, "
        "through libvostra\n\n",
        SUITE_VERSION);
    usage(stdout);
    std::printf(
        "\n"
        "  --lng DEGREES_WEST    the site's longitude, 0 to 360 degrees west (default 0)\n"
        "  --lat DEGREES_NORTH   the site's latitude, -90 to 90 degrees north (default 51.4778)\n"
        "  --date yyyy-mm-dd     the UT day (default today)\n"
        "  --register            register the library's class in the per-user registration file\n"
        "  --unregister          remove that registration\n"
        "  -h, --help            show this text and exit\n"
        "  --version             show the version and exit\n");
}

}  // namespace

// Exits with 0 on success, 1 when the library reports a failure and 2 for bad arguments. Options
// are handled from left to right, so help, version and registration act at once and ignore
// whatever follows them.
int main(int argc, char** argv) {
    double lngWest = 0.0;
    double latNorth = 51.4778;
    std::string date;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help();
            return 0;
        }
        if (arg == "--version") {
            std::printf("vostra-cli %s\n", SUITE_VERSION);
            return 0;
        }
        if (arg == "--register")
            return DllRegisterServer() == kVostraOk ? 0 : 1;
        if (arg == "--unregister")
            return DllUnregisterServer() == kVostraOk ? 0 : 1;
        const bool takesValue = arg == "--lng" || arg == "--lat" || arg == "--date";
        if (!takesValue) {
            std::fprintf(stderr,
                         "vostra-cli: unknown option %s; usage: vostra-cli [--lng DEGREES_WEST] "
                         "[--lat DEGREES_NORTH] [--date yyyy-mm-dd]\n",
                         arg.c_str());
            return 2;
        }
        // Without this check the ++i below would step past the last argument.
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        char* end = nullptr;
        if (arg == "--lng") {
            lngWest = std::strtod(argv[++i], &end);
        } else if (arg == "--lat") {
            latNorth = std::strtod(argv[++i], &end);
        } else if (arg == "--date") {
            date = argv[++i];
            // A date is not parsed as a number, so `end` is still null and the check after this
            // chain would reject it.
            continue;
        } else {
            usage();
            return 2;
        }
        // Trailing characters are refused, so 12x is not quietly read as 12.
        if (end == nullptr || *end != '\0') {
            usage();
            return 2;
        }
    }
    // Checked once all options are read, so their order does not matter. The calendar gap is
    // tested last, on a date whose fields are already known to be valid.
    if (!siteInRange(lngWest, latNorth) || (!date.empty() && !dateFieldsInRange(date)) ||
        !dateOutsideReformGap(date))
        return 2;
    if (date.empty()) {
        const std::time_t now = std::time(nullptr);
        // UTC rather than local time, because the results are for a UT day.
        std::tm utc{};
        gmtime_r(&now, &utc);
        char buffer[16];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &utc);
        date = buffer;
    }

    // Created through the registration file when the class is registered, else directly.
    Dispatch* obj = nullptr;
    // An unregistered class is an ordinary case, so failure here is not reported and the object is
    // created directly.
    if (VostraCreateObject("Vostra.Vostra", &obj) != kVostraOk || obj == nullptr)
        obj = VostraCreate();

    // The site and date are set once and serve all three bodies; only PlanetName changes in the
    // loop below.
    bool ok = put(*obj, "LNG", Variant::number(lngWest)) && put(*obj, "lat", Variant::number(latNorth)) &&
              put(*obj, "UTDate", Variant::text(date));
    if (ok) {
        std::printf("Site %.4f W %.4f N, %s (UT)\n", lngWest, latNorth, date.c_str());
        std::printf("%-8s %-8s %-8s %-8s %8s %8s\n", "Body", "Rise", "Transit", "Set", "RiseAz", "SetAz");
    }
    for (const char* body : {"Sun", "Moon", "Jupiter"}) {
        if (!ok)
            break;
        Variant transit;
        // The order matters: the body is chosen before the two methods run, and the rise and set
        // properties are read after them. Both methods write to `transit`, and the value printed
        // is the one left after NextTransit.
        ok = put(*obj, "PlanetName", Variant::text(body)) &&
             check(obj->invokeByName("RADEC2ALTAZ", InvokeKind::Method, {Variant::text(date)}, transit),
                   "RADEC2ALTAZ") &&
             check(obj->invokeByName("NextTransit", InvokeKind::Method, {Variant::text(date)}, transit),
                   "NextTransit");
        if (!ok)
            break;
        const Variant rise = get(*obj, "RiseDate");
        const Variant set = get(*obj, "SetDate");
        std::printf("%-8s %s %s %s %8.1f %8.1f\n", body, timeText(rise).c_str(), timeText(transit).c_str(),
                    timeText(set).c_str(), get(*obj, "RiseAz").rawNumber(), get(*obj, "SetAz").rawNumber());
    }
    // Reached on success and failure alike, so the reference is dropped either way. Rows printed
    // before a failure stay on screen, and the exit code tells the two cases apart.
    obj->release();
    return ok ? 0 : 1;
}
