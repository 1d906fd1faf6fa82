/*
 * Looks up option texts in the settings store and converts them to typed values. The free
 * conversion functions return nullopt on failure, and the reader methods built on them then leave
 * the caller's variable alone, so it should hold a sensible value beforehand. A default is passed
 * as text and goes through the same conversion as a stored value. The free functions storedOption
 * and storeOption use the program's title, while an OptionReader looks under the title it was
 * constructed with.
 */
#include "spectrograph/state/option_reader.h"

#include <cmath>
#include <limits>

#include "common/number_text.h"
#include "platform/settings_store.h"

namespace spectrograph::state {

std::optional<bool> toYesNo(const QString& text) {
    auto v = common::parseBool(text);
    if (!v.ok())
        return std::nullopt;
    return v.value();
}

bool isExactlyTrue(const QString& text) {
    return text == QLatin1String("True");
}

// Two steps can fail: finding a number at the start of the text, then fitting it to the type.
// "40000" passes the first and fails the second, while toInt32 accepts it.
std::optional<std::int16_t> toInt16(const QString& text) {
    auto number = common::leadingNumber(text);
    if (!number.ok())
        return std::nullopt;
    auto v = common::toInt16(number.value());
    if (!v.ok())
        return std::nullopt;
    return v.value();
}

std::optional<std::int32_t> toInt32(const QString& text) {
    auto number = common::leadingNumber(text);
    if (!number.ok())
        return std::nullopt;
    auto v = common::toInt32(number.value());
    if (!v.ok())
        return std::nullopt;
    return v.value();
}

std::optional<double> toReal(const QString& text) {
    auto number = common::leadingNumber(text);
    // Infinities and NaN are refused here, which toSingle also relies on.
    if (!number.ok() || !std::isfinite(number.value()))
        return std::nullopt;
    return number.value();
}

std::optional<float> toSingle(const QString& text) {
    auto v = toReal(text);
    // The range is tested before the cast, because converting a double beyond float's range is
    // undefined. 1e39 is finite as a double but above float's maximum of about 3.4e38, so it
    // fails. An empty v is caught first and never dereferenced.
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(*v);
}

QString numberForStore(double value) {
    return common::plainText(value);
}

QString storedOption(const platform::SettingsStore& store, const QString& key, const QString& fallback,
                     const QString& section) {
    return store.value(kSettingsApp, section, key, fallback);
}

void storeOption(platform::SettingsStore& store, const QString& key, const QString& value,
                 const QString& section) {
    store.setValue(kSettingsApp, section, key, value);
}

// Only a reference to the store is kept, so the store must outlive the reader.
OptionReader::OptionReader(const platform::SettingsStore& store, QString app)
    : m_store(store), m_app(std::move(app)) {}

QString OptionReader::raw(const QString& key, const QString& defaultText, const QString& section) const {
    return m_store.value(m_app, section, key, defaultText);
}

bool OptionReader::contains(const QString& key, const QString& section) const {
    return m_store.contains(m_app, section, key);
}

void OptionReader::text(const QString& key, const QString& def, QString& out, const QString& section) const {
    out = raw(key, def, section);
}

void OptionReader::trimmed(const QString& key, const QString& def, QString& out,
                           const QString& section) const {
    out = raw(key, def, section).trimmed();
}

void OptionReader::yesNo(const QString& key, const QString& def, bool& out, const QString& section) const {
    if (auto v = toYesNo(raw(key, def, section)))
        out = *v;
}

// Writes out on each call, unlike yesNo: a stored "true" or "1" sets it to false here instead of
// leaving it unchanged.
void OptionReader::exactlyTrue(const QString& key, const QString& def, bool& out,
                               const QString& section) const {
    out = isExactlyTrue(raw(key, def, section));
}

void OptionReader::real(const QString& key, const QString& def, double& out, const QString& section) const {
    if (auto v = toReal(raw(key, def, section)))
        out = *v;
}

// If neither a stored text nor def converts, an empty optional stays empty, so the caller can tell
// a missing value from a stored 0.
void OptionReader::real(const QString& key, const QString& def, std::optional<double>& out,
                        const QString& section) const {
    if (auto v = toReal(raw(key, def, section)))
        out = *v;
}

void OptionReader::single(const QString& key, const QString& def, float& out, const QString& section) const {
    if (auto v = toSingle(raw(key, def, section)))
        out = *v;
}

void OptionReader::int16(const QString& key, const QString& def, std::int16_t& out,
                         const QString& section) const {
    if (auto v = toInt16(raw(key, def, section)))
        out = *v;
}

void OptionReader::int32(const QString& key, const QString& def, std::int32_t& out,
                         const QString& section) const {
    if (auto v = toInt32(raw(key, def, section)))
        out = *v;
}

}  // namespace spectrograph::state
