// Jupiter's rise and set on a UT day at a site, through libvostra's dispatch interface.
//   rise_set_cxx DEGREES_WEST DEGREES_NORTH yyyy-mm-dd
// Build: find_package(vostra) and link vostra::vostra, or use pkg-config's vostra.
#include <vostra/com_server.h>
#include <vostra/dispatch.h>
#include <vostra/variant.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void printTime(const char* label, double date) {
    // Whole days are dropped by floor, so a date ending in .25 gives 21600 seconds and prints
    // 06:00:00. The remainder keeps a value rounded up to 86400 within the day.
    const long seconds = std::lround((date - std::floor(date)) * 86400.0) % 86400;
    if (date == -1.0)
        std::printf(" %s none", label);
    else if (date == 0.0)
        std::printf(" %s -", label);
    else
        std::printf(" %s %02ld:%02ld:%02ld", label, seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

int main(int argc, char** argv) {
    using vostra::InvokeKind;
    using vostra::Variant;
    if (argc != 4) {
        std::fprintf(stderr, "usage: rise_set_cxx DEGREES_WEST DEGREES_NORTH yyyy-mm-dd\n");
        return 2;
    }
    vostra::Dispatch* object = VostraCreate();
    const Variant date = Variant::text(argv[3]);
    Variant rise;
    Variant set;
    // invokeByName needs somewhere to put a result even for a put or a method whose result is not
    // used.
    Variant ignored;
    bool ok = true;
    // Once a step fails, ok stays false and the later steps return without calling the object.
    // Only the first failure is printed, and the exit code follows from it.
    const auto step = [&](const char* name, InvokeKind kind, std::vector<Variant> args, Variant& out) {
        if (!ok)
            return;
        const vostra::CallStatus status = object->invokeByName(name, kind, args, out);
        if (!status.ok()) {
            std::fprintf(stderr, "rise_set_cxx: %s failed: error %d, %s\n", name,
                         static_cast<int>(status.number), status.description.c_str());
            ok = false;
        }
    };
    // Inputs come first, then the computation, then the two reads; moving a read above RADEC2ALTAZ
    // would ask for a time before this day's has been computed.
    step("LNG", InvokeKind::PropertyPut, {Variant::number(std::atof(argv[1]))}, ignored);
    step("lat", InvokeKind::PropertyPut, {Variant::number(std::atof(argv[2]))}, ignored);
    step("UTDate", InvokeKind::PropertyPut, {date}, ignored);
    step("PlanetName", InvokeKind::PropertyPut, {Variant::text("Jupiter")}, ignored);
    step("RADEC2ALTAZ", InvokeKind::Method, {date}, ignored);
    step("RiseDate", InvokeKind::PropertyGet, {}, rise);
    step("SetDate", InvokeKind::PropertyGet, {}, set);
    if (ok) {
        std::printf("Jupiter");
        printTime("rise", rise.rawNumber());
        printTime("set", set.rawNumber());
        std::printf("\n");
    }
    // There is no early return after VostraCreate, so this one release covers failed runs too.
    object->release();
    return ok ? 0 : 1;
}
