// The exported entry points; built only into libvostra.so.

#include "vostra/com_server.h"
#include "vostra/planet_routines.h"
#include "vostra/registration.h"
#include "vostra/vostra.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Asks the loader which file holds VostraCreate, then resolves links to an absolute path. Empty
// when either step fails.
std::string ownFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&VostraCreate), &info) == 0 || info.dli_fname == nullptr)
        return {};
    std::error_code ec;
    const auto path = std::filesystem::canonical(info.dli_fname, ec);
    return ec ? std::string() : path.string();
}

// A server file is loaded only when it is a regular file that no other user can change.
bool trustedServerFile(const std::string& path) {
    // A relative path would depend on the working folder or the loader's search path.
    if (path.empty() || path.front() != '/')
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // stat follows links, so owner and mode are those of the target file. The owner must be this
    // user or root; mode 0644 passes the next test, 0664 does not.
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

extern "C" {

vostra::Dispatch* VostraCreate() {
    return new vostra::Vostra();
}

std::int32_t DllRegisterServer() {
    std::string error;
    const std::string self = ownFile();
    // Stops before the registration file is touched when there is no path to register.
    if (self.empty())
        return kVostraRegistrationFailed;
    return vostra::registerServer(vostra::registrationFilePath(), self, error) ? kVostraOk
                                                                               : kVostraRegistrationFailed;
}

std::int32_t DllUnregisterServer() {
    std::string error;
    return vostra::unregisterServer(vostra::registrationFilePath(), error) ? kVostraOk
                                                                           : kVostraRegistrationFailed;
}

std::int32_t DllGetClassObject(const char* classId, VostraFactory* factory) {
    if (factory == nullptr)
        return kVostraFail;
    *factory = nullptr;
    // The comparison is exact, so letter case and braces count. The output is already cleared, so
    // a caller gets nullptr with this code.
    if (classId == nullptr || std::strcmp(classId, vostra::kClassId) != 0)
        return kVostraClassNotAvailable;
    *factory = &VostraCreate;
    return kVostraOk;
}

std::int32_t DllCanUnloadNow() {
    return vostra::liveObjectCount() == 0 ? kVostraOk : kVostraFalse;
}

// Looks the class up, gets a factory either from this library or from the registered one, then
// calls it. The output is null on every failure after the argument check.
std::int32_t VostraCreateObject(const char* progId, vostra::Dispatch** object) {
    if (object == nullptr || progId == nullptr)
        return kVostraFail;
    *object = nullptr;
    const auto location = vostra::findClass(vostra::registrationFilePath(), progId);
    if (!location)
        return kVostraClassNotRegistered;
    std::error_code ec;
    const std::string self = ownFile();
    // Compares the files, not the spelling of their paths, so a link to this library counts as
    // itself. An error makes the result false and leads to the branch for another file.
    const bool isSelf = !self.empty() && std::filesystem::equivalent(location->serverPath, self, ec);
    VostraFactory factory = nullptr;
    if (isSelf) {
        // The registered class id is still checked: an entry with this file's path but a foreign
        // id ends as kVostraClassNotAvailable.
        const std::int32_t rc = DllGetClassObject(location->classId.c_str(), &factory);
        if (rc != kVostraOk)
            return rc;
    } else {
        if (!trustedServerFile(location->serverPath))
            return kVostraClassNotRegistered;
        // Stays loaded for the life of the process, like any in-process server in use.
        void* handle = dlopen(location->serverPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return kVostraClassNotRegistered;
        using GetClassObject = std::int32_t (*)(const char*, VostraFactory*);
        // The cast checks nothing: the other library must export this very signature, and its
        // objects must share the layout of Dispatch.
        auto get = reinterpret_cast<GetClassObject>(dlsym(handle, "DllGetClassObject"));
        if (get == nullptr)
            return kVostraClassNotAvailable;
        const std::int32_t rc = get(location->classId.c_str(), &factory);
        if (rc != kVostraOk)
            return rc;
    }
    // Covers a server that reports success without supplying a factory.
    if (factory == nullptr)
        return kVostraClassNotAvailable;
    *object = factory();
    return *object != nullptr ? kVostraOk : kVostraFail;
}

}  // extern "C"
