/*
 * Builds tagged values, turns them into text, compares them, and throws the errors that members
 * report. A value has a type, one number slot and one text slot; each factory fills only what its
 * type needs and leaves the rest at its default, which the field-by-field comparison relies on.
 * The raise functions throw an AutomationError, with the text of errorDescription unless the
 * caller supplies its own.
 */
#include "vostra/variant.h"

#include "vostra/automation_error.h"
#include "vostra/conversion.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace vostra {

Variant Variant::null() {
    Variant v;
    v.m_type = VariantType::Null;
    return v;
}

Variant Variant::integer(std::int16_t value) {
    Variant v;
    v.m_type = VariantType::Integer;
    v.m_number = value;
    return v;
}

Variant Variant::longValue(std::int32_t value) {
    Variant v;
    v.m_type = VariantType::Long;
    v.m_number = value;
    return v;
}

Variant Variant::number(double value) {
    Variant v;
    v.m_type = VariantType::Double;
    v.m_number = value;
    return v;
}

Variant Variant::date(double dateValue) {
    Variant v;
    v.m_type = VariantType::Date;
    v.m_number = dateValue;
    return v;
}

Variant Variant::text(std::string value) {
    Variant v;
    v.m_type = VariantType::String;
    v.m_text = std::move(value);
    return v;
}

Variant Variant::boolean(bool value) {
    Variant v;
    v.m_type = VariantType::Boolean;
    v.m_number = value ? -1.0 : 0.0;
    return v;
}

// Goes by the type alone: text that spells a number is not numeric, and neither is Empty, although
// its number slot reads 0.
bool Variant::isNumeric() const {
    switch (m_type) {
        case VariantType::Integer:
        case VariantType::Long:
        case VariantType::Double:
        case VariantType::Date:
        case VariantType::Boolean:
            return true;
        default:
            return false;
    }
}

std::string Variant::toDisplayText() const {
    char buffer[64];
    switch (m_type) {
        case VariantType::Empty:
            return {};
        case VariantType::Null:
            return "Null";
        case VariantType::String:
            return m_text;
        case VariantType::Boolean:
            return m_number != 0.0 ? "True" : "False";
        case VariantType::Date: {
            // Written as a negated comparison so that NaN also ends in "?". The limit keeps dates
            // beyond about 8200 years from day zero away from the calendar conversion.
            if (!(std::fabs(m_number) < 3e6))
                return "?";
            const CivilDateTime c = civilFromDateValue(m_number);
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day,
                          c.hour, c.minute, c.second);
            return buffer;
        }
        default:
            // Fifteen significant digits hide binary rounding, so 0.1 prints as "0.1", and %g
            // drops trailing zeros, so an Integer 3 prints as "3".
            std::snprintf(buffer, sizeof buffer, "%.15g", m_number);
            return buffer;
    }
}

// The type counts as well: integer(3) and number(3.0) differ. A value holding NaN is not even
// equal to itself.
bool operator==(const Variant& a, const Variant& b) {
    return a.m_type == b.m_type && a.m_number == b.m_number && a.m_text == b.m_text;
}

std::string errorDescription(ErrorNumber number) {
    switch (number) {
        case ErrorNumber::None:
            return {};
        case ErrorNumber::InvalidProcedureCall:
            return "Invalid procedure call or argument";
        case ErrorNumber::Overflow:
            return "Overflow";
        case ErrorNumber::TypeMismatch:
            return "Type mismatch";
        case ErrorNumber::FileNotFound:
            return "File not found";
        case ErrorNumber::InvalidUseOfNull:
            return "Invalid use of Null";
        case ErrorNumber::MemberNotFound:
            return "Object doesn't support this property or method";
        case ErrorNumber::WrongArgumentCount:
            return "Wrong number of arguments or invalid property assignment";
        case ErrorNumber::EntryPointNotFound:
            return "Can't find DLL entry point";
    }
    // Reached by a number outside the listed enumerators, for instance one cast from an int.
    return "Application-defined or object-defined error";
}

void raise(ErrorNumber number) {
    throw AutomationError{number, errorDescription(number)};
}

void raise(ErrorNumber number, std::string description) {
    throw AutomationError{number, std::move(description)};
}

}  // namespace vostra
