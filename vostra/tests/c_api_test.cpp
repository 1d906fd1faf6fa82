// The C interface of libvostra.so, loaded as a C program loads it: values in and out, errors
// with their texts, and a rise and set that put the target on the horizon.

#include "vostra/com_server.h"
#include "vostra/dispatch.h"
#include "vostra/vostra_c.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>

namespace vostra {
namespace {

// Loads the built library with dlopen and drives it through its exported functions, so symbol
// names are tested along with results. CInterface resolves seven entry points into typed pointers
// and closes the library when destroyed; missing symbols stay null, which is why a test asserts
// complete() before its first call. Objects are made, given properties, called, read and freed,
// and must be freed while the CInterface still lives. The last test repeats its inputs through the
// C++ dispatch interface and expects identical times.
struct CInterface {
    CInterface() {
        // RTLD_NOW makes unresolved symbols fail here and not in the middle of a test. RTLD_LOCAL
        // keeps the library's symbols out of the global scope, so that they are reached through
        // dlsym.
        handle = dlopen(VOSTRA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        // Each cast takes its type from the member, so the two cannot drift apart. dlsym checks no
        // signature: a member type that disagrees with the library would go unnoticed until the
        // call.
        make = reinterpret_cast<decltype(make)>(dlsym(handle, "vostra_new"));
        free = reinterpret_cast<decltype(free)>(dlsym(handle, "vostra_free"));
        put = reinterpret_cast<decltype(put)>(dlsym(handle, "vostra_put"));
        get = reinterpret_cast<decltype(get)>(dlsym(handle, "vostra_get"));
        call = reinterpret_cast<decltype(call)>(dlsym(handle, "vostra_call"));
        errorText = reinterpret_cast<decltype(errorText)>(dlsym(handle, "vostra_error_text"));
        create = reinterpret_cast<decltype(create)>(dlsym(handle, "VostraCreate"));
    }
    ~CInterface() {
        if (handle != nullptr)
            dlclose(handle);
    }
    // A copy would close the same handle a second time.
    CInterface(const CInterface&) = delete;
    CInterface& operator=(const CInterface&) = delete;
    bool complete() const { return make && free && put && get && call && errorText && create; }

    void* handle = nullptr;
    VostraObject* (*make)() = nullptr;
    void (*free)(VostraObject*) = nullptr;
    int (*put)(VostraObject*, const char*, VostraValue) = nullptr;
    int (*get)(VostraObject*, const char*, VostraValue*) = nullptr;
    int (*call)(VostraObject*, const char*, const VostraValue*, int, VostraValue*) = nullptr;
    const char* (*errorText)(const VostraObject*) = nullptr;
    Dispatch* (*create)() = nullptr;
};

VostraValue number(double v) {
    return {VOSTRA_DOUBLE, v, nullptr};
}
// The value borrows the pointer, so the characters must outlive its use.
VostraValue text(const char* v) {
    return {VOSTRA_STRING, 0.0, v};
}

TEST(VostraCInterface, ValuesGoInAndComeBackWithTheirKinds) {
    CInterface c;
    ASSERT_TRUE(c.handle != nullptr) << dlerror();
    ASSERT_TRUE(c.complete());
    VostraObject* obj = c.make();
    ASSERT_NE(obj, nullptr);

    struct Case {
        const char* name;
        VostraValue in;
        int type;
        double number;
        const char* text;
    };
    // The names differ in letter case, and the planet name carries spaces that must be gone when
    // it is read back.
    const Case cases[] = {
        {"lat", number(48.25), VOSTRA_DOUBLE, 48.25, nullptr},
        {"LNG", number(250.5), VOSTRA_DOUBLE, 250.5, nullptr},
        {"PlanetName", text(" jupiter "), VOSTRA_STRING, 0.0,
         "JUPITER"},  // the class stores the upper-cased name
        {"RA", number(3.5), VOSTRA_DOUBLE, 3.5, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(c.put(obj, k.name, k.in), 0) << c.errorText(obj);
        // Zeroed for each case, so that a value left over from the one before cannot pass as a
        // result.
        VostraValue out{};
        ASSERT_EQ(c.get(obj, k.name, &out), 0) << c.errorText(obj);
        EXPECT_EQ(out.type, k.type);
        // A null text in the case marks a numeric one.
        if (k.text != nullptr) {
            ASSERT_NE(out.text, nullptr);
            EXPECT_STREQ(out.text, k.text);
        } else {
            EXPECT_DOUBLE_EQ(out.number, k.number);
        }
    }
    // The body number follows the name through the class: 0..7 Mercury..Pluto.
    VostraValue planet{};
    // Relies on the loop above having put "jupiter" into this same object; no case sets the number
    // itself.
    ASSERT_EQ(c.get(obj, "PlanetNum", &planet), 0);
    EXPECT_EQ(planet.number, 3.0);
    c.free(obj);
}

TEST(VostraCInterface, ErrorsCarryTheMembersNumberAndText) {
    CInterface c;
    ASSERT_TRUE(c.complete()) << dlerror();
    VostraObject* obj = c.make();
    ASSERT_NE(obj, nullptr);
    // An unknown member gives its own error number and does not disturb the object, which is used
    // again below.
    EXPECT_EQ(c.put(obj, "NoSuchMember", number(1.0)), 438);
    EXPECT_STREQ(c.errorText(obj), "Object doesn't support this property or method");
    // A conversion of an empty date is a type mismatch of the class itself.
    const VostraValue bad = text("not a date");
    // The call needs no return value, so the result pointer is null.
    EXPECT_EQ(c.call(obj, "RADEC2ALTAZ", &bad, 1, nullptr), 13);
    EXPECT_STRNE(c.errorText(obj), "");
    // Success clears the text.
    EXPECT_EQ(c.put(obj, "lat", number(10.0)), 0);
    EXPECT_STREQ(c.errorText(obj), "");
    // A null object or member name must come back as an error code, and freeing null must do
    // nothing.
    EXPECT_NE(c.put(nullptr, "lat", number(10.0)), 0);
    EXPECT_NE(c.put(obj, nullptr, number(10.0)), 0);
    c.free(obj);
    c.free(nullptr);
}

TEST(VostraCInterface, JupiterRisesAndSetsOnTheHorizonAsTheDispatchInterfaceSays) {
    CInterface c;
    ASSERT_TRUE(c.complete()) << dlerror();
    struct Site {
        double lngWest;
        double latNorth;
        const char* date;
    };
    // Longitudes count westwards, so 200.0 is 160 degrees east. The sites cover both hemispheres.
    for (const Site& site : {Site{0.0, 51.4778, "2024-03-05"}, Site{105.5, 35.0, "2025-12-18"},
                             Site{200.0, -33.9, "2023-07-01"}}) {
        SCOPED_TRACE(site.date);
        VostraObject* obj = c.make();
        ASSERT_NE(obj, nullptr);
        const VostraValue date = text(site.date);
        // Site, date and body go in before the call, because the rise and set it works out depend
        // on them.
        ASSERT_EQ(c.put(obj, "LNG", number(site.lngWest)), 0);
        ASSERT_EQ(c.put(obj, "lat", number(site.latNorth)), 0);
        ASSERT_EQ(c.put(obj, "UTDate", date), 0);
        ASSERT_EQ(c.put(obj, "PlanetName", text("Jupiter")), 0);
        ASSERT_EQ(c.call(obj, "RADEC2ALTAZ", &date, 1, nullptr), 0) << c.errorText(obj);
        VostraValue rise{};
        VostraValue set{};
        ASSERT_EQ(c.get(obj, "RiseDate", &rise), 0);
        ASSERT_EQ(c.get(obj, "SetDate", &set), 0);
        EXPECT_EQ(rise.type, VOSTRA_DATE);
        EXPECT_EQ(set.type, VOSTRA_DATE);

        // The same object through the C++ interface.
        Dispatch* same = c.create();
        Variant ignored;
        ASSERT_TRUE(
            same->invokeByName("LNG", InvokeKind::PropertyPut, {Variant::number(site.lngWest)}, ignored)
                .ok());
        ASSERT_TRUE(
            same->invokeByName("lat", InvokeKind::PropertyPut, {Variant::number(site.latNorth)}, ignored)
                .ok());
        ASSERT_TRUE(
            same->invokeByName("UTDate", InvokeKind::PropertyPut, {Variant::text(site.date)}, ignored).ok());
        ASSERT_TRUE(
            same->invokeByName("PlanetName", InvokeKind::PropertyPut, {Variant::text("Jupiter")}, ignored)
                .ok());
        ASSERT_TRUE(
            same->invokeByName("RADEC2ALTAZ", InvokeKind::Method, {Variant::text(site.date)}, ignored).ok());
        Variant riseCxx;
        Variant setCxx;
        ASSERT_TRUE(same->invokeByName("RiseDate", InvokeKind::PropertyGet, {}, riseCxx).ok());
        ASSERT_TRUE(same->invokeByName("SetDate", InvokeKind::PropertyGet, {}, setCxx).ok());
        // Compared without tolerance: equal inputs must give the same double whichever interface
        // carries them.
        EXPECT_EQ(rise.number, riseCxx.rawNumber());
        EXPECT_EQ(set.number, setCxx.rawNumber());
        same->release();

        // At the rise and the set Jupiter stands on the horizon (refraction and the minute
        // steps of the times allow a little under a degree).
        for (const VostraValue& when : {rise, set}) {
            const VostraValue at{VOSTRA_DATE, when.number, nullptr};
            ASSERT_EQ(c.call(obj, "RADEC2ALTAZ", &at, 1, nullptr), 0) << c.errorText(obj);
            VostraValue alt{};
            ASSERT_EQ(c.get(obj, "Alt", &alt), 0);
            EXPECT_LT(std::fabs(alt.number), 1.0) << when.number;
        }
        c.free(obj);
    }
}

}  // namespace
}  // namespace vostra
