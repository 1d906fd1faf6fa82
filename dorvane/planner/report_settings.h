#pragma once
// The prediction report's stored options: the report window's boxes, the prediction window's
// altitude limits and the folder reports were last saved in.

#include <QString>

namespace platform {
class SettingsStore;
}

namespace dorvane::planner {

// The report window's boxes as stored. A check value is 0 clear, 1 checked, 2 grayed, stored
// with its sign place (" 1") and read as its number rounded half to even (0 outside -32768 to
// 32767). The minimum duration is kept as typed.
struct StoredReportOptions {
    QString ReportMinDuration = QStringLiteral("0");
    int ReportHeader = 1;
    int ReportIncludeHA = 0;
    int ReportIoOnly = 0;
    int ReportNoNONE = 0;

    static StoredReportOptions read(const platform::SettingsStore& store);
    void write(platform::SettingsStore& store) const;
};

// "ReportIncludeHA" as the prediction window loads it: set only when the stored number is 1.
bool readReportIncludeHA(const platform::SettingsStore& store);

// The prediction window's limit boxes as stored ("0" when missing).
struct StoredReportLimits {
    QString ReportJupAltMin = QStringLiteral("0");
    QString ReportSunAltMax = QStringLiteral("0");

    static StoredReportLimits read(const platform::SettingsStore& store);
};
// The limits as singles with their sign place (" 10").
void storeReportLimits(platform::SettingsStore& store, float jupAltMin, float sunAltMax);

// "ReportDir", else the program folder.
QString readReportDir(const platform::SettingsStore& store, const QString& programFolder);
void storeReportDir(platform::SettingsStore& store, const QString& folder);

}  // namespace dorvane::planner
