#pragma once
// An automation value as the class's properties and arguments hold it.

#include "vostra/vostra_export.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vostra {

enum class VariantType { Empty, Null, Integer, Long, Double, Date, String, Boolean };

// Error numbers of the automation run time that members report.
enum class ErrorNumber : int {
    None = 0,
    InvalidProcedureCall = 5,
    Overflow = 6,
    TypeMismatch = 13,
    FileNotFound = 53,
    InvalidUseOfNull = 94,
    MemberNotFound = 438,
    WrongArgumentCount = 450,
    EntryPointNotFound = 453,
};

class VOSTRA_API Variant {
public:
    Variant() = default;
    static Variant null();
    static Variant integer(std::int16_t v);
    static Variant longValue(std::int32_t v);
    static Variant number(double v);
    static Variant date(double dateValue);
    static Variant text(std::string v);
    static Variant boolean(bool v);

    VariantType type() const { return m_type; }
    bool isEmpty() const { return m_type == VariantType::Empty; }
    bool isNull() const { return m_type == VariantType::Null; }
    bool isNumeric() const;
    // The number held (Empty 0, True -1); 0 for Null and text (use the converters below).
    double rawNumber() const { return m_number; }
    const std::string& rawText() const { return m_text; }

    // Text for display: numbers with ".", dates as "yyyy-mm-dd hh:nn:ss", Empty "", Null "Null".
    std::string toDisplayText() const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    VariantType m_type = VariantType::Empty;
    double m_number = 0.0;
    std::string m_text;
};

}  // namespace vostra
