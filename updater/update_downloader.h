#pragma once
// Fetches the update file into the "Updates" folder, fetches its signature, checks it and runs
// the verified file.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <memory>

#include "platform/files/atomic_file.h"
#include "platform/http_get.h"

namespace platform {
class Clock;
class ProcessLauncher;
class SettingsStore;
}  // namespace platform

namespace updater {

inline constexpr std::int64_t kDefaultMaxDownloadBytes = std::int64_t(512) << 20;

// Where the detached signature of the file at fileUrl lies: ".sig" added to the path, the query
// and fragment kept.
QUrl signatureUrl(const QUrl& fileUrl);

struct DownloaderConfig {
    QString updatesDir;    // the "Updates" folder
    QStringList keyFiles;  // installed public key files, tried in order
    int connectTimeoutMs = 15000;
    int idleTimeoutMs = 60000;
    int totalTimeoutMs = 60 * 60 * 1000;
};

class UpdateDownloader : public QObject {
    Q_OBJECT
public:
    UpdateDownloader(platform::HttpGet& http, const platform::Clock& clock,
                     platform::ProcessLauncher& launcher, const platform::SettingsStore& settings,
                     DownloaderConfig config, QObject* parent = nullptr);
    ~UpdateDownloader() override;

    // doDownload: returns at once; ends with succeeded() or failed().
    void doDownload(const QString& url);
    bool running() const { return m_stage != Stage::Idle; }

    // Size cap: setting "MaxDownloadBytes" (application "updater", section "Settings").
    std::int64_t maxDownloadBytes() const;
    // Elapsed time of the running download as "HH:nn:ss".
    QString elapsedText() const;
    QString storedPath() const { return m_path; }

Q_SIGNALS:
    void fileTextChanged(const QString& text);  // LBLFile
    void started();
    void succeeded();  // the installer runs; the updater may end
    void failed(const QString& description);

private:
    enum class Stage { Idle, File, Signature };
    void onFinished(const platform::HttpResult& result);
    void onFileFetched(const platform::HttpResult& result);
    void onSignatureFetched(const platform::HttpResult& result);
    void fail(const QString& description);

    platform::HttpGet& m_http;
    const platform::Clock& m_clock;
    platform::ProcessLauncher& m_launcher;
    const platform::SettingsStore& m_settings;
    DownloaderConfig m_config;
    Stage m_stage = Stage::Idle;
    QString m_url;
    QString m_path;
    std::unique_ptr<platform::AtomicFile> m_file;
    std::int64_t m_startMs = 0;
};

}  // namespace updater
