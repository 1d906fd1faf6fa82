/*
 * Maps body names to numbers and back, computes a body's position through the planet routines, and
 * converts between angle units. Both lookups scan one table, so a body added there is known to
 * both. The position passes through the routines in a fixed order, each working on the variables
 * filled before it, and is converted from radians only at the end.
 */
#include "vostra/planets.h"

#include "vostra/planet_routines.h"

#include <cctype>
#include <string>

namespace vostra {

namespace {

constexpr double kPi = 3.14159265358979;

struct Body {
    int number;
    const char* name;
    const char* upperName;
};

// Numbers are stored, not taken from the index, because they jump from 7 to 10. upperName must be
// in capitals to match upperTrimmed.
constexpr Body kBodies[] = {
    {0, "Mercury", "MERCURY"}, {1, "Venus", "VENUS"},   {2, "Mars", "MARS"},       {3, "Jupiter", "JUPITER"},
    {4, "Saturn", "SATURN"},   {5, "Uranus", "URANUS"}, {6, "Neptune", "NEPTUNE"}, {7, "Pluto", "PLUTO"},
    {10, "Sun", "SUN"},        {11, "Moon", "MOON"},
};

std::string upperTrimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == ' ')
        ++first;
    while (last > first && text[last - 1] == ' ')
        --last;
    std::string out = text.substr(first, last - first);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Variant PlanetNumberFromName(const Variant& v) {
    std::string text;
    // Empty and Null leave the text empty, which matches no body and gives -1. " mars " becomes
    // "MARS" and gives 2.
    if (v.type() == VariantType::String) {
        text = upperTrimmed(v.rawText());
    } else if (!v.isEmpty() && !v.isNull()) {
        text = v.toDisplayText();
    }
    for (const Body& b : kBodies) {
        if (text == b.upperName)
            return Variant::integer(static_cast<std::int16_t>(b.number));
    }
    return Variant::integer(-1);
}

Variant PlanetNameFromNumber(const Variant& v) {
    if (v.isNumeric() || v.isEmpty()) {
        for (const Body& b : kBodies) {
            // Compared without rounding, so 2.5 finds no body. Empty counts as 0 and gives
            // "Mercury".
            if (v.rawNumber() == b.number)
                return Variant::text(b.name);
        }
    }
    return Variant::text("");
}

void ComputePlanetPosition(PlanetRoutines& routines, double date, int planet, double& ra, double& dec) {
    const double time = date - 1.625;
    // Receives the six outputs of plans that are not needed here.
    double unused[6] = {};
    double lam = 0.0;
    double bet = 0.0;
    routines.plans(time, planet, &unused[0], &unused[1], &unused[2], &unused[3], &lam, &bet, &unused[4],
                   &unused[5]);
    routines.ab_ecl(time, 0.0, &lam, &bet);
    double raRad = 0.0;
    double decRad = 0.0;
    routines.ecl_eq(time, bet, lam, &raRad, &decRad);
    routines.nut_eq(time, &raRad, &decRad);
    // Right ascension leaves in hours, declination in degrees: pi radians would give 12 hours.
    ra = RadiansToHours(raRad);
    dec = decRad * 57.29577951;
}

double DegreesToRadians(double x) {
    return x * kPi / 180.0;
}
double RadiansToDegrees(double x) {
    return x * 180.0 / kPi;
}
double HoursToDegrees(double x) {
    return x * 15.0;
}
double DegreesToHours(double x) {
    return x / 15.0;
}
// Goes through degrees: 12 hours become 180 degrees, then pi.
double HoursToRadians(double x) {
    return DegreesToRadians(HoursToDegrees(x));
}
double RadiansToHours(double x) {
    return DegreesToHours(RadiansToDegrees(x));
}
// This pair uses rounded factors instead of kPi, so its results differ from DegreesToRadians and
// RadiansToDegrees in the last digits.
double DegToRad(double v) {
    return v * 0.01745329252;
}
double RadToDeg(double v) {
    return v * 57.29577951;
}

}  // namespace vostra
