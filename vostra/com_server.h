#pragma once
// Entry points of libvostra.so: the class factory, self-registration in the per-user
// registration file, and creation of a registered class by its programmatic identifier.

#include "vostra/dispatch.h"
#include "vostra/vostra_export.h"

#include <cstdint>

// Result codes of the entry points.
inline constexpr std::int32_t kVostraOk = 0;
inline constexpr std::int32_t kVostraFalse = 1;
inline constexpr std::int32_t kVostraFail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t kVostraClassNotRegistered = static_cast<std::int32_t>(0x80040154u);
inline constexpr std::int32_t kVostraClassNotAvailable = static_cast<std::int32_t>(0x80040111u);
inline constexpr std::int32_t kVostraRegistrationFailed = static_cast<std::int32_t>(0x80040201u);

extern "C" {

typedef vostra::Dispatch* (*VostraFactory)();

// A new object of the class Vostra; free it with release().
VOSTRA_API vostra::Dispatch* VostraCreate();

VOSTRA_API std::int32_t DllRegisterServer();
VOSTRA_API std::int32_t DllUnregisterServer();
// The factory of a class id ("{...}").
VOSTRA_API std::int32_t DllGetClassObject(const char* classId, VostraFactory* factory);
// kVostraOk when no object of the library is alive.
VOSTRA_API std::int32_t DllCanUnloadNow();

// Creates the class registered under a programmatic id ("Vostra.Vostra") through the
// registration file, loading its server library when it is another file.
VOSTRA_API std::int32_t VostraCreateObject(const char* progId, vostra::Dispatch** object);
}
