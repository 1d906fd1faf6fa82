#pragma once
// Late-bound access to an object: members looked up by name or called by number.

#include "vostra/variant.h"
#include "vostra/vostra_export.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vostra {

enum class InvokeKind { Method, PropertyGet, PropertyPut };

// Outcome of a call: an automation run-time error number and its text, or success.
struct CallStatus {
    ErrorNumber number = ErrorNumber::None;
    std::string description;
    bool ok() const { return number == ErrorNumber::None; }
};

class VOSTRA_API Dispatch {
public:
    virtual ~Dispatch();
    // Member number of a name (case does not matter); -1 when there is none.
    virtual std::int32_t idOfName(std::string_view name) const = 0;
    // Arguments in their natural order; trailing optional arguments may be left out.
    virtual CallStatus invoke(std::int32_t dispId, InvokeKind kind, const std::vector<Variant>& args,
                              Variant& result) = 0;
    // Frees an object made by the library's factory.
    virtual void release() = 0;

    CallStatus invokeByName(std::string_view name, InvokeKind kind, const std::vector<Variant>& args,
                            Variant& result) {
        const std::int32_t id = idOfName(name);
        if (id == -1)
            return {ErrorNumber::MemberNotFound, "Object doesn't support this property or method"};
        return invoke(id, kind, args, result);
    }
};

}  // namespace vostra
