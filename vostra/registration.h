#pragma once
// The class's entries in the per-user registration file, and lookup of a class by its
// programmatic identifier. The file holds "key=value" lines; other servers' lines are kept.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vostra {

inline constexpr const char* kProgId = "Vostra.Vostra";
inline constexpr const char* kClassId = "{0B7E5D2E-8C1F-4A63-B4E2-91D5F3A7C604}";
inline constexpr const char* kInterfaceId = "{D3F4A8B1-27C6-4E95-8A1D-5C60B2E9F718}";
inline constexpr const char* kTypeLibraryId = "{6E1B3C1A-52D4-4F0B-9A77-3D2C8E41B5A0}";
inline constexpr const char* kTypeLibraryVersion = "24.0";

// $XDG_DATA_HOME (else ~/.local/share) + "/radiosuite/com-registry.txt"; empty when neither is set.
std::string registrationFilePath();

// The entries that registering writes for a server library file.
std::vector<std::pair<std::string, std::string>> registrationEntries(const std::string& serverPath);

// Writes (or rewrites) the class's entries; false with a reason on failure.
bool registerServer(const std::string& registryPath, const std::string& serverPath, std::string& error);
// Removes every entry of the class, interface and type library; true when none is left.
bool unregisterServer(const std::string& registryPath, std::string& error);

struct ClassLocation {
    std::string classId;
    std::string serverPath;
};
// Class id and server file registered for a programmatic id.
std::optional<ClassLocation> findClass(const std::string& registryPath, std::string_view progId);

// Reads the file's entries in order (missing file: none). Fails on an oversized file.
bool readRegistry(const std::string& path, std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace vostra
