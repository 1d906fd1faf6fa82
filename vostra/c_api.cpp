// The C interface: a thin layer over the dispatch interface of the class.

#include "vostra/vostra_c.h"

#include "vostra/dispatch.h"
#include "vostra/variant.h"
#include "vostra/vostra.h"

#include <cstdint>
#include <new>
#include <string>
#include <vector>

// Holds one reference to the dispatch object. The two strings live here because C callers receive
// bare pointers into them.
struct VostraObject {
    vostra::Dispatch* dispatch = nullptr;
    std::string errorText;
    // Holds the text of the last value handed out, which the caller sees as a C string.
    std::string resultText;
};

namespace {

// Every numeric type travels in the one `number` field and is narrowed here. A null string becomes
// an empty one, and an unlisted type code gives a default Variant, not an error.
vostra::Variant toVariant(const VostraValue& value) {
    using vostra::Variant;
    switch (value.type) {
        case VOSTRA_NULL:
            return Variant::null();
        case VOSTRA_INTEGER:
            return Variant::integer(static_cast<std::int16_t>(value.number));
        case VOSTRA_LONG:
            return Variant::longValue(static_cast<std::int32_t>(value.number));
        case VOSTRA_DOUBLE:
            return Variant::number(value.number);
        case VOSTRA_DATE:
            return Variant::date(value.number);
        case VOSTRA_STRING:
            return Variant::text(value.text != nullptr ? value.text : "");
        case VOSTRA_BOOLEAN:
            return Variant::boolean(value.number != 0.0);
        default:
            return Variant();
    }
}

// The type goes out as its plain number, so the VariantType values must stay in step with the
// VOSTRA_ codes. A text pointer lasts until the next string result or vostra_free.
void fromVariant(VostraObject& object, const vostra::Variant& variant, VostraValue& value) {
    value.type = static_cast<int>(variant.type());
    value.number = variant.rawNumber();
    value.text = nullptr;
    if (variant.type() == vostra::VariantType::String) {
        object.resultText = variant.rawText();
        value.text = object.resultText.c_str();
    }
}

int invoke(VostraObject* object, const char* name, vostra::InvokeKind kind,
           const std::vector<vostra::Variant>& args, VostraValue* result) {
    // This exit comes before errorText is updated, so the object keeps the text of its previous
    // call.
    if (object == nullptr || name == nullptr)
        return static_cast<int>(vostra::ErrorNumber::InvalidProcedureCall);
    vostra::Variant out;
    const vostra::CallStatus status = object->dispatch->invokeByName(name, kind, args, out);
    object->errorText = status.description;
    // On failure the caller's result is left untouched.
    if (status.ok() && result != nullptr)
        fromVariant(*object, out, *result);
    return static_cast<int>(status.number);
}

}  // namespace

extern "C" {

// Returns null when either allocation fails; the half-built holder is deleted first, so nothing
// leaks.
VostraObject* vostra_new(void) {
    auto* object = new (std::nothrow) VostraObject;
    if (object == nullptr)
        return nullptr;
    object->dispatch = new (std::nothrow) vostra::Vostra();
    if (object->dispatch == nullptr) {
        delete object;
        return nullptr;
    }
    return object;
}

void vostra_free(VostraObject* object) {
    if (object == nullptr)
        return;
    // The dispatch object is released, not deleted, since it is reference counted. Text pointers
    // obtained earlier end with the holder.
    object->dispatch->release();
    delete object;
}

int vostra_put(VostraObject* object, const char* name, VostraValue value) {
    return invoke(object, name, vostra::InvokeKind::PropertyPut, {toVariant(value)}, nullptr);
}

int vostra_get(VostraObject* object, const char* name, VostraValue* value) {
    return invoke(object, name, vostra::InvokeKind::PropertyGet, {}, value);
}

int vostra_call(VostraObject* object, const char* name, const VostraValue* args, int count,
                VostraValue* result) {
    std::vector<vostra::Variant> values;
    // A null args pointer gives an empty argument list whatever count says, and so does a count of
    // zero or less.
    for (int i = 0; args != nullptr && i < count; ++i)
        values.push_back(toVariant(args[i]));
    return invoke(object, name, vostra::InvokeKind::Method, values, result);
}

const char* vostra_error_text(const VostraObject* object) {
    // Points into the object, so copy the text before the next put, get or call replaces it.
    return object != nullptr ? object->errorText.c_str() : "";
}

}  // extern "C"
