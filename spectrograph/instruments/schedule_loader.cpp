/*
 * Turns a path into a schedule: checks the path, reads the file within a size limit, hands the
 * bytes to the parsers and puts a good result into the shared schedule table. readReport does this
 * for a report without touching shared state, and LoadReportSchedule adds the log lines, the table
 * and the disarming on top of it. A failed load leaves the table as it was.
 */
#include "spectrograph/instruments/schedule_loader.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

#include "common/file_routines.h"
#include "common/result.h"
#include "platform/settings_store.h"
#include "spectrograph/instruments/schedule_settings.h"

namespace spectrograph::instruments {

namespace {

// A path refused here is not logged: LoadScheduleFile just returns false, and readReport leaves
// error empty, which LoadReportSchedule takes as nothing to log.
bool usablePath(const QString& path) {
    return !path.trimmed().isEmpty() && common::FileExists(path) && QFileInfo::exists(path);
}

common::Result<QByteArray> readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return common::Result<QByteArray>::failure(file.errorString());
    if (file.size() > kMaxScheduleFileBytes)
        return common::Result<QByteArray>::failure(QStringLiteral("the file is too large"));
    // One byte over the limit is asked for, so a file that grew after the size check is still
    // noticed without being read whole.
    QByteArray bytes = file.read(kMaxScheduleFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return common::Result<QByteArray>::failure(file.errorString());
    if (bytes.size() > kMaxScheduleFileBytes)
        return common::Result<QByteArray>::failure(QStringLiteral("the file is too large"));
    return bytes;
}

}  // namespace

bool ScheduleLoader::LoadScheduleFile(const QString& path) {
    if (!usablePath(path))
        return false;
    const auto bytes = readBytes(path);
    if (!bytes) {
        m_s.log(QStringLiteral("Load Schedule File Error: ") + bytes.errorText());
        return false;
    }
    auto table = readScheduleFile(*bytes);
    if (!table) {
        // A readable file without a window gives false without a log line.
        if (table.error().code != kNoScheduleWindows)
            m_s.log(QStringLiteral("Load Schedule File Error: ") + table.errorText());
        return false;
    }
    m_s.data.table = std::move(*table);
    return true;
}

ReportSchedule ScheduleLoader::readReport(const QString& path) const {
    ReportSchedule out;
    if (!usablePath(path)) {
        out.outcome = ReportSchedule::Outcome::Failed;
        return out;
    }
    const auto bytes = readBytes(path);
    if (!bytes) {
        out.outcome = ReportSchedule::Outcome::Failed;
        out.error = bytes.errorText();
        return out;
    }
    // floor drops the time of day, so 45000.73 becomes 45000 and today's block is not taken for a
    // past one.
    return readReportSchedule(*bytes, std::floor(m_s.ut.correctedNow()), m_s.options.DorvaneStartOffset,
                              m_s.options.DorvaneEndOffset);
}

ReportSchedule ScheduleLoader::LoadReportSchedule(const QString& path) {
    ReportSchedule report = readReport(path);
    for (const QString& window : report.notTaken)
        m_s.log(QStringLiteral("Dorvane window not scheduled, the offsets make it stop before it starts: ") +
                window);
    switch (report.outcome) {
        case ReportSchedule::Outcome::Read:
            // Copied, not moved, because the report is returned to the caller as well.
            m_s.data.table = report.table;
            break;
        case ReportSchedule::Outcome::NoWindows:
            m_s.log(QStringLiteral("There are no legitimate dates in the Dorvane Report to schedule."));
            // Cleared in memory and in the store, so the schedule does not come back armed when
            // the settings are read again.
            m_s.options.DorvaneDoSchedule = false;
            storeReportScheduleArmed(m_s.store, false);
            break;
        case ReportSchedule::Outcome::Failed:
            if (!report.error.isEmpty())
                m_s.log(QStringLiteral("Load Dorvane File Error: ") + report.error);
            break;
        case ReportSchedule::Outcome::BadTime:
            break;
    }
    return report;
}

}  // namespace spectrograph::instruments
