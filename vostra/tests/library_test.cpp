// libvostra.so as an outside program sees it: its exports, registration, creation by
// programmatic id, and calls by name and by number.

#include "vostra/com_server.h"
#include "vostra/registration.h"
#include "vostra/vostra.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace vostra {
namespace {

class LibraryFile {
public:
    // RTLD_NOW resolves the library's functions at load, so a missing one fails here and not in
    // mid-test. RTLD_LOCAL keeps its symbols out of the global scope, so they are reached through
    // this handle.
    LibraryFile() { m_handle = dlopen(VOSTRA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL); }
    ~LibraryFile() {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    // The destructor closes the handle, so a copy would close it a second time.
    LibraryFile(const LibraryFile&) = delete;
    LibraryFile& operator=(const LibraryFile&) = delete;
    template <typename F>
    F entry(const char* name) const {
        // A name that is not exported gives null. Check loaded() first: on Linux a null handle
        // makes dlsym search the whole program instead of failing.
        return reinterpret_cast<F>(dlsym(m_handle, name));
    }
    bool loaded() const { return m_handle != nullptr; }

private:
    void* m_handle = nullptr;
};

using RegisterFn = std::int32_t (*)();
using CreateObjectFn = std::int32_t (*)(const char*, Dispatch**);
using CanUnloadFn = std::int32_t (*)();

TEST(VostraLibrary, ExportsOnlyItsInterface) {
    LibraryFile lib;
    ASSERT_TRUE(lib.loaded()) << dlerror();
    for (const char* name : {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject",
                             "DllCanUnloadNow", "VostraCreate", "VostraCreateObject"}) {
        EXPECT_NE(lib.entry<void*>(name), nullptr) << name;
    }
    // Internal routines stay hidden (mangled names of two of them).
    EXPECT_EQ(lib.entry<void*>("_ZN6vostra24ComputeLocalSiderealTimeEdd"), nullptr);
    // A mangled name encodes the parameter types, so a change to either signature needs a new
    // string here.
    EXPECT_EQ(lib.entry<void*>(
                  "_ZN6vostra15registerServerERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_RS5_"),
              nullptr);
}

TEST(VostraLibrary, RegisterCreateByIdInvokeAndUnregister) {
    LibraryFile lib;
    ASSERT_TRUE(lib.loaded()) << dlerror();
    const std::string registry = registrationFilePath();
    ASSERT_FALSE(registry.empty());
    // Another server's line survives our registration and unregistration.
    std::filesystem::create_directories(std::filesystem::path(registry).parent_path());
    // Opening the stream truncates the file, so the test starts with exactly one entry. The
    // temporary is closed at the end of the statement, which puts the line on disk before the
    // library reads the file.
    std::ofstream(registry) << "Other.Class\\CLSID={11111111-2222-3333-4444-555555555555}\r\n";

    auto create = lib.entry<CreateObjectFn>("VostraCreateObject");
    Dispatch* obj = nullptr;
    // Creation by id depends on the registry file, so it is refused before registration and again
    // after unregistration.
    EXPECT_EQ(create("Vostra.Vostra", &obj), kVostraClassNotRegistered);

    ASSERT_EQ(lib.entry<RegisterFn>("DllRegisterServer")(), kVostraOk);
    std::vector<std::pair<std::string, std::string>> entries;
    ASSERT_TRUE(readRegistry(registry, entries));
    // The path given here does not matter, as only the number of entries is used; the extra one is
    // Other.Class.
    EXPECT_EQ(entries.size(), registrationEntries("/x").size() + 1);

    ASSERT_EQ(create("Vostra.Vostra", &obj), kVostraOk);
    ASSERT_NE(obj, nullptr);
    // A live object keeps the library in use. The same call gives kVostraOk once the object is
    // released below.
    EXPECT_EQ(lib.entry<CanUnloadFn>("DllCanUnloadNow")(), kVostraFalse);

    Variant result;
    // By name (case does not matter) and by number.
    ASSERT_TRUE(obj->invokeByName("lng", InvokeKind::PropertyPut, {Variant::number(90)}, result).ok());
    ASSERT_TRUE(
        obj->invoke(0x68030004, InvokeKind::PropertyPut, {Variant::text("2000-01-01 12:00")}, result).ok());
    ASSERT_TRUE(obj->invokeByName("LMST", InvokeKind::PropertyGet, {}, result).ok());
    // Sidereal time at Greenwich for this moment is about 18.697374 hours. Longitude counts west
    // as positive, so 90 degrees takes off 90 / 15 = 6 hours and leaves 12.697374. The tolerance
    // of 2e-5 hours is about 0.07 seconds.
    EXPECT_NEAR(result.rawNumber(), 12.697374542, 2e-5);
    ASSERT_TRUE(
        obj->invokeByName("PlanetName", InvokeKind::PropertyPut, {Variant::text(" jupiter ")}, result).ok());
    ASSERT_TRUE(obj->invoke(0x68030009, InvokeKind::PropertyGet, {}, result).ok());
    // The name was put in lower case with blanks around it, and still selects planet number 3.
    EXPECT_EQ(result, Variant::integer(3));
    // Jupiter's position comes from the planet library beside libvostra.so.
    ASSERT_TRUE(
        obj->invokeByName("RADEC2ALTAZ", InvokeKind::Method, {Variant::text("2000-01-01 12:00")}, result)
            .ok());
    ASSERT_TRUE(obj->invokeByName("RA", InvokeKind::PropertyGet, {}, result).ok());
    EXPECT_NEAR(result.rawNumber(), 1.6, 0.1);

    struct BadCall {
        const char* name;
        std::int32_t dispId;
        InvokeKind kind;
        std::vector<Variant> args;
        ErrorNumber number;
    };
    // These rows call by number, and name is only a label for a failed check. Writing a read-only
    // property gives the same error as an unknown id, while a wrong argument count and a Null
    // value have errors of their own.
    const BadCall bad[] = {
        {"unknown id", 0x12345, InvokeKind::PropertyGet, {}, ErrorNumber::MemberNotFound},
        {"read-only TransitEL",
         0x68030011,
         InvokeKind::PropertyPut,
         {Variant::number(1)},
         ErrorNumber::MemberNotFound},
        {"too many arguments",
         0x60030016,
         InvokeKind::Method,
         {Variant(), Variant()},
         ErrorNumber::WrongArgumentCount},
        {"put without value", 0x68030010, InvokeKind::PropertyPut, {}, ErrorNumber::WrongArgumentCount},
        {"Null sidereal time",
         0x6803000E,
         InvokeKind::PropertyPut,
         {Variant::null()},
         ErrorNumber::InvalidUseOfNull},
    };
    for (const BadCall& b : bad)
        EXPECT_EQ(obj->invoke(b.dispId, b.kind, b.args, result).number, b.number) << b.name;
    EXPECT_EQ(obj->invokeByName("NoSuchMember", InvokeKind::Method, {}, result).number,
              ErrorNumber::MemberNotFound);

    // The object is released before the unload check, which would otherwise still give
    // kVostraFalse.
    obj->release();
    EXPECT_EQ(lib.entry<CanUnloadFn>("DllCanUnloadNow")(), kVostraOk);

    ASSERT_EQ(lib.entry<RegisterFn>("DllUnregisterServer")(), kVostraOk);
    ASSERT_TRUE(readRegistry(registry, entries));
    // Unregistering removes only the library's own entries, so the other server's line is left
    // alone.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, "Other.Class\\CLSID");
    EXPECT_EQ(create("Vostra.Vostra", &obj), kVostraClassNotRegistered);
}

// The table is called directly, not looked up through dlsym. Checking the size, both ends and one
// entry in the middle catches a member that was added, dropped or moved across those points.
TEST(VostraLibrary, MemberTableFollowsTheInterfaceOrder) {
    const auto& table = Vostra::memberTable();
    ASSERT_EQ(table.size(), 40u);
    EXPECT_STREQ(table.front().name, "GetTimeZone");
    EXPECT_EQ(table.front().dispId, 0x60030012);
    EXPECT_STREQ(table.back().name, "TransitELlower");
    EXPECT_EQ(table.back().kind, InvokeKind::PropertyPut);
    EXPECT_EQ(table[23].dispId, 0x6003001B);  // NextTransit
}

}  // namespace
}  // namespace vostra
