#pragma once
// The CSV export's options as kept in the settings section "Export", which its options window
// shows and changes.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace spectrograph::datafiles {

struct ExportOptions {
    QString ExpDelimiter = QStringLiteral("comma");  // "comma", "tab" or "space"
    int ExpOrder = 0;                                // 0 high to low, 1 low to high
    bool ExpReverseData = false;
    int ExpDateFormat = 0;  // 0..7
    int ExpTimeFormat = 0;  // 0..3
    QString ExpDateCustom;
    QString ExpTimeCustom;
    double ExpOffset = 0;  // Hz added to every label

    bool operator==(const ExportOptions&) const = default;
};

// A stored delimiter outside the list reads as "space", a format code outside its range as 0.
ExportOptions GetExpSettings(const platform::SettingsStore& settings);
void SaveExpSettings(platform::SettingsStore& settings, const ExportOptions& options);

}  // namespace spectrograph::datafiles
