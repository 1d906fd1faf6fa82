#pragma once
// A run-time error inside a member; the member ends and its caller gets the number and text.

#include "vostra/variant.h"

#include <string>

namespace vostra {

struct AutomationError {
    ErrorNumber number;
    std::string description;
};

[[noreturn]] void raise(ErrorNumber number);
[[noreturn]] void raise(ErrorNumber number, std::string description);
// The automation run time's text of an error number.
std::string errorDescription(ErrorNumber number);

}  // namespace vostra
