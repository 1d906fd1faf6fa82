#pragma once
// Reading options from the settings store with the conversions of the option table:
// text, trimmed text, yes/no, exactly "True", real, single, int16, int32. A text that does
// not convert leaves the target unchanged.

#include <QString>

#include <cstdint>
#include <optional>

#include "spectrograph/state/settings_title.h"

namespace platform {
class SettingsStore;
}

namespace spectrograph::state {

// "True"/"False" in any case, or a number (0 no, other yes); anything else fails.
std::optional<bool> toYesNo(const QString& text);
// Yes only for exactly "True".
bool isExactlyTrue(const QString& text);
// The leading number rounded half to even; fails outside the type's range.
std::optional<std::int16_t> toInt16(const QString& text);
std::optional<std::int32_t> toInt32(const QString& text);
std::optional<double> toReal(const QString& text);
std::optional<float> toSingle(const QString& text);
// Number text as stored in settings: "." whatever the locale, no exponent for ordinary values.
QString numberForStore(double value);

// One option's stored text under the program's title, or fallback when none is stored.
QString storedOption(const platform::SettingsStore& store, const QString& key,
                     const QString& fallback = QString(), const QString& section = kSettingsSection);
// Stores one option's text under the program's title.
void storeOption(platform::SettingsStore& store, const QString& key, const QString& value,
                 const QString& section = kSettingsSection);

class OptionReader {
public:
    explicit OptionReader(const platform::SettingsStore& store, QString app = kSettingsApp);

    QString raw(const QString& key, const QString& defaultText,
                const QString& section = kSettingsSection) const;
    bool contains(const QString& key, const QString& section = kSettingsSection) const;

    void text(const QString& key, const QString& def, QString& out,
              const QString& section = kSettingsSection) const;
    void trimmed(const QString& key, const QString& def, QString& out,
                 const QString& section = kSettingsSection) const;
    void yesNo(const QString& key, const QString& def, bool& out,
               const QString& section = kSettingsSection) const;
    void exactlyTrue(const QString& key, const QString& def, bool& out,
                     const QString& section = kSettingsSection) const;
    void real(const QString& key, const QString& def, double& out,
              const QString& section = kSettingsSection) const;
    void real(const QString& key, const QString& def, std::optional<double>& out,
              const QString& section = kSettingsSection) const;
    void single(const QString& key, const QString& def, float& out,
                const QString& section = kSettingsSection) const;
    void int16(const QString& key, const QString& def, std::int16_t& out,
               const QString& section = kSettingsSection) const;
    void int32(const QString& key, const QString& def, std::int32_t& out,
               const QString& section = kSettingsSection) const;

private:
    const platform::SettingsStore& m_store;
    QString m_app;
};

}  // namespace spectrograph::state
