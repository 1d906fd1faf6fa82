/*
 * Runs an update as a chain of two requests on one HttpGet, first the file and then its signature,
 * followed by the check and the launch. m_stage says which request is out, and onFinished uses it
 * to pick the handler. Both handlers set it back to Idle before anything else, so a slot on
 * failed() can start a new download. The file is started only after the signature has been
 * decoded, a key loaded and the file on disk verified.
 */
#include "updater/update_downloader.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/clock.h"
#include "platform/process.h"
#include "platform/settings_store.h"
#include "updater/command_line.h"
#include "updater/update_signature.h"
#include "updater/updater_settings.h"

namespace updater {

QUrl signatureUrl(const QUrl& fileUrl) {
    QUrl url = fileUrl;
    // Reading the path encoded and setting it in StrictMode keeps its percent escapes as they are:
    // /a%2Fb.sh becomes /a%2Fb.sh.sig.
    url.setPath(url.path(QUrl::FullyEncoded) + QStringLiteral(".sig"), QUrl::StrictMode);
    return url;
}

UpdateDownloader::UpdateDownloader(platform::HttpGet& http, const platform::Clock& clock,
                                   platform::ProcessLauncher& launcher,
                                   const platform::SettingsStore& settings, DownloaderConfig config,
                                   QObject* parent)
    : QObject(parent),
      m_http(http),
      m_clock(clock),
      m_launcher(launcher),
      m_settings(settings),
      m_config(std::move(config)) {
    connect(&m_http, &platform::HttpGet::finished, this, &UpdateDownloader::onFinished);
}

UpdateDownloader::~UpdateDownloader() {
    // This runs before m_file is destroyed, so a transfer that was given its raw pointer is
    // cancelled while the file object still exists.
    if (m_stage != Stage::Idle)
        m_http.cancel();
}

std::int64_t UpdateDownloader::maxDownloadBytes() const {
    return UpdaterSettings::read(m_settings).MaxDownloadBytes.value_or(kDefaultMaxDownloadBytes);
}

QString UpdateDownloader::elapsedText() const {
    // A start time ahead of the clock counts as 0. For 3725400 ms this gives 3725 s: 3725 / 3600 =
    // 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as 01:02:05.
    const std::int64_t seconds = std::max<std::int64_t>(0, (m_clock.monotonicMs() - m_startMs) / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void UpdateDownloader::doDownload(const QString& url) {
    if (m_stage != Stage::Idle)
        return;
    m_url = url.trimmed();
    if (m_url.isEmpty())
        return fail(QStringLiteral("No file to download."));
    if (!QDir().mkpath(m_config.updatesDir))
        return fail(QStringLiteral("Cannot create the folder %1.").arg(m_config.updatesDir));
    const auto name = updateFileName(m_url);
    if (!name)
        return fail(name.errorText());
    m_path = QDir(m_config.updatesDir).filePath(*name);

    Q_EMIT fileTextChanged(QStringLiteral("Downloading ") + m_url);
    // Set before started() so that its slots already get this download's time from elapsedText().
    m_startMs = m_clock.monotonicMs();
    Q_EMIT started();

    // A new download replaces the old file only once it is complete.
    m_file = std::make_unique<platform::AtomicFile>(m_path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        // The text is copied first, as reset() destroys the object that holds it.
        const QString why = m_file->errorString();
        m_file.reset();
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, why));
    }
    platform::HttpRequestLimits limits;
    limits.connectTimeoutMs = m_config.connectTimeoutMs;
    limits.idleTimeoutMs = m_config.idleTimeoutMs;
    limits.totalTimeoutMs = m_config.totalTimeoutMs;
    limits.maxBytes = maxDownloadBytes();
    // Set before the request so that a finished() sent from within the call would still reach
    // onFileFetched.
    m_stage = Stage::File;
    if (!m_http.getToDevice(QUrl::fromUserInput(m_url), limits, m_file.get())) {
        m_stage = Stage::Idle;
        m_file->cancel();
        m_file.reset();
        fail(QStringLiteral("A transfer is still executing."));
    }
}

// A result that comes while the stage is Idle is ignored.
void UpdateDownloader::onFinished(const platform::HttpResult& result) {
    if (m_stage == Stage::File)
        onFileFetched(result);
    else if (m_stage == Stage::Signature)
        onSignatureFetched(result);
}

void UpdateDownloader::onFileFetched(const platform::HttpResult& result) {
    m_stage = Stage::Idle;
    if (!result.ok()) {
        m_file->cancel();
        m_file.reset();
        // Outcomes not named below keep the error text of the result.
        QString why = result.error;
        if (result.outcome == platform::HttpResult::Outcome::HttpError)
            why = QStringLiteral("The server answered %1.").arg(result.status);
        else if (result.outcome == platform::HttpResult::Outcome::TooLarge)
            why = QStringLiteral("The file is larger than %1 bytes.").arg(maxDownloadBytes());
        else if (result.outcome == platform::HttpResult::Outcome::TimedOut)
            why = QStringLiteral("The download timed out.");
        return fail(why);
    }
    const qint64 size = m_file->size();
    // The file gets its final name before it is verified; the launch waits for onSignatureFetched.
    if (!m_file->commit()) {
        const QString why = m_file->errorString();
        m_file.reset();
        return fail(QStringLiteral("Cannot write %1: %2").arg(m_path, why));
    }
    m_file.reset();
    // A replaced file keeps the old one's mode: nothing unverified stays executable.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    Q_EMIT fileTextChanged(QStringLiteral("Finished Downloading. ") + QString::number(size - 1));

    platform::HttpRequestLimits limits;
    limits.connectTimeoutMs = m_config.connectTimeoutMs;
    limits.idleTimeoutMs = m_config.idleTimeoutMs;
    // With the default total of one hour the signature gets 60 seconds; a shorter total, such as
    // 20000 ms, still applies.
    limits.totalTimeoutMs = std::min(m_config.totalTimeoutMs, 60000);
    limits.maxBytes = kMaxSignatureFileBytes;
    m_stage = Stage::Signature;
    if (!m_http.get(signatureUrl(QUrl::fromUserInput(m_url)), limits)) {
        m_stage = Stage::Idle;
        fail(QStringLiteral("A transfer is still executing."));
    }
}

void UpdateDownloader::onSignatureFetched(const platform::HttpResult& result) {
    m_stage = Stage::Idle;
    const QString kept = QStringLiteral(" The file was kept in %1 and not run.").arg(m_config.updatesDir);
    if (!result.ok())
        return fail(QStringLiteral("The update has no signature (%1).")
                        .arg(signatureUrl(QUrl::fromUserInput(m_url)).toString()) +
                    kept);
    // The body may be 64 raw bytes or their hex or base64 text, so a text file with a line break
    // at its end works too.
    const auto signature = decodeKeyMaterial(result.body, kSignatureBytes);
    if (!signature)
        return fail(QStringLiteral("The update's signature is malformed.") + kept);
    const auto key = loadPublicKey(m_settings, m_config.keyFiles);
    if (!key)
        return fail(key.errorText() + kept);
    if (const auto verified = verifyFileSignature(m_path, *signature, *key); !verified)
        return fail(verified.errorText() + kept);

    // The owner's execute bit is set only here, after the check, because onFileFetched took it
    // away and a launch on Unix needs it.
    QFile::setPermissions(m_path,
                          QFile::permissions(m_path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    const auto started = m_launcher.startDetached(m_path, {}, m_config.updatesDir);
    if (!started)
        return fail(started.errorText());
    Q_EMIT succeeded();
}

void UpdateDownloader::fail(const QString& description) {
    Q_EMIT failed(description);
}

}  // namespace updater
