// Downloads from a local HTTP server: a signed file runs, anything else is kept and not run.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

#include "platform/clock.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/http_get.h"
#include "platform/process.h"
#include "tests/support/http_server.h"
#include "updater/command_line.h"
#include "updater/ui/form_updater.h"
#include "updater/update_downloader.h"

using namespace updater;

namespace {

// Leaves a marker beside itself when it runs.
const QByteArray kInstaller = "#!/bin/sh\ntouch \"$0.ran\"\n";
// Leaves a marker with another ending, so a test can tell which of the two scripts ran.
const QByteArray kOtherInstaller = "#!/bin/sh\ntouch \"$0.other\"\n";

// Gives each test its own key pair, server, settings and temporary folder, with the public key
// already in the settings. A test sets up routes with serve() and withdraw(), calls download() and
// then looks at the stored files.
class DownloaderTest : public ::testing::Test {
protected:
    DownloaderTest() {
        // Returns 1 when the library is already initialised, which happens from the second test of
        // a process on, so only a negative value is a failure.
        EXPECT_GE(sodium_init(), 0);
        publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
        // Base64, because the raw key bytes would not survive as settings text.
        settings.setValue(QStringLiteral("updater"), QStringLiteral("Settings"), QStringLiteral("PublicKey"),
                          QString::fromLatin1(publicKey.toBase64()));
        config.updatesDir = dir.filePath(QStringLiteral("Updates"));
        // All three limits lie well below the 10 seconds download() waits, so a stalled transfer
        // is reported as a failure before the test gives up.
        config.connectTimeoutMs = 2000;
        config.idleTimeoutMs = 500;
        config.totalTimeoutMs = 2000;
        server.neverAnswer(QStringLiteral("/slow/setup.sh"));
    }
    // Makes a detached signature: 64 raw bytes without the message, as the server offers them
    // under ".sig".
    QByteArray sign(const QByteArray& m) const {
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(m.constData()),
                             static_cast<unsigned long long>(m.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return sig;
    }
    // Runs one download; returns the failure text, empty on success.
    QString download(const QString& path) {
        // Made anew for each call, so only the files, the settings and the server's routes carry
        // over between downloads.
        UpdateDownloader d(*http, clock, *launcher, settings, config);
        // Both spies are attached before the start, so that a failure reported at once, such as a
        // URL without a file name, is not missed.
        QSignalSpy ok(&d, &UpdateDownloader::succeeded);
        QSignalSpy failed(&d, &UpdateDownloader::failed);
        d.doDownload(server.url(path).toString());
        // If neither signal comes, the returned text is empty as on success, but this check has
        // already failed the test.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ok.isEmpty() || !failed.isEmpty(); }, 10000))
            << path.toStdString();
        return failed.isEmpty() ? QString() : failed.first().first().toString();
    }
    QString stored(const char* name) const {
        return config.updatesDir + QLatin1Char('/') + QLatin1String(name);
    }
    QByteArray content(const char* name) const {
        QFile f(stored(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    QByteArray publicKey;
    QByteArray secretKey;
    void serve(const char* path, const QByteArray& body) {
        server.route(QString::fromLatin1(path), 200, body);
    }
    // Answers 404 from now on; without it the signature served for an earlier case would still be
    // there.
    void withdraw(const char* path) { server.route(QString::fromLatin1(path), 404, "Not found"); }

    support::HttpTestServer server;
    QTemporaryDir dir;
    platform::fakes::MemorySettingsStore settings;
    platform::SystemClock clock;
    std::unique_ptr<platform::ProcessLauncher> launcher = platform::makeProcessLauncher();
    std::unique_ptr<platform::HttpGet> http = platform::makeHttpGet();
    DownloaderConfig config;
};

TEST_F(DownloaderTest, SignedFileRunsOthersAreKeptAndNotRun) {
    struct Case {
        const char* what;
        QByteArray file;
        // In the "tampered" row the signature is well formed but belongs to the other script, so
        // only the comparison can refuse it. "nonsense" has 8 bytes, neither the 64 of a raw
        // signature nor the 88 of its Base64 text.
        std::optional<QByteArray> signature;  // nullopt: no ".sig" on the server
        bool configureKey;
        const char* failure;  // empty: runs
    } cases[] = {
        {"signed", kInstaller, sign(kInstaller), true, ""},
        {"base64 signature", kInstaller, sign(kInstaller).toBase64(), true, ""},
        {"no signature", kInstaller, std::nullopt, true, "no signature"},
        {"tampered", kOtherInstaller, sign(kInstaller), true, "does not match"},
        {"garbage signature", kInstaller, QByteArray("nonsense"), true, "malformed"},
        {"no key", kInstaller, sign(kInstaller), false, "No update signing key"},
    };
    for (const auto& c : cases) {
        serve("/setup.sh", c.file);
        if (c.signature)
            serve("/setup.sh.sig", *c.signature);
        else
            withdraw("/setup.sh.sig");
        // The key is not put back, so the row without a key has to stay last.
        if (!c.configureKey)
            settings.remove(QStringLiteral("updater"), QStringLiteral("Settings"),
                            QStringLiteral("PublicKey"));
        // All rows store under the same name, so a marker from an earlier row would pass for a run
        // in this one.
        QFile::remove(stored("setup.sh.ran"));
        QFile::remove(stored("setup.sh.other"));

        const QString failure = download(QStringLiteral("/setup.sh"));
        EXPECT_EQ(content("setup.sh"), c.file) << c.what;  // stored either way
        if (*c.failure == 0) {
            EXPECT_TRUE(failure.isEmpty()) << c.what << ": " << failure.toStdString();
            // The script runs as a process of its own and may finish after success is reported, so
            // its marker is waited for.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(stored("setup.sh.ran")); }, 5000))
                << c.what;
        } else {
            EXPECT_TRUE(failure.contains(QLatin1String(c.failure)))
                << c.what << ": " << failure.toStdString();
            EXPECT_TRUE(failure.contains(QLatin1String("not run"))) << c.what;
            // There is no signal for something that does not happen; the pause gives a script
            // started by mistake time to leave its marker.
            QTest::qWait(100);
            EXPECT_FALSE(QFile::exists(stored("setup.sh.ran")) || QFile::exists(stored("setup.sh.other")))
                << c.what;
            // Also catches an execute permission left on this path by an earlier row that ran.
            EXPECT_FALSE(QFile::permissions(stored("setup.sh")) & QFileDevice::ExeOwner) << c.what;
        }
    }
}

TEST(UpdateSignatureUrl, SigGoesOnThePathBeforeAnyQuery) {
    const struct {
        const char *file, *signature;
    } cases[] = {
        {"http://example.org/setup.sh", "http://example.org/setup.sh.sig"},
        {"http://example.org/get/setup.sh?channel=beta&v=2",
         "http://example.org/get/setup.sh.sig?channel=beta&v=2"},
        {"http://example.org/setup.sh#top", "http://example.org/setup.sh.sig#top"},
        {"http://example.org/my%20setup.sh?x=%2F", "http://example.org/my%20setup.sh.sig?x=%2F"},
    };
    // Compared in fully encoded form, so "%20" and "%2F" have to come through unchanged and not
    // decoded.
    for (const auto& c : cases)
        EXPECT_EQ(signatureUrl(QUrl(QString::fromLatin1(c.file))).toString(QUrl::FullyEncoded),
                  QString::fromLatin1(c.signature))
            << c.file;
}

TEST_F(DownloaderTest, AnAddressWithAQueryVerifiesAndRuns) {
    serve("/setup.sh?channel=beta", kInstaller);
    // The signature is offered only with ".sig" before the query, the form signatureUrl() builds.
    serve("/setup.sh.sig?channel=beta", sign(kInstaller));
    const QString failure = download(QStringLiteral("/setup.sh?channel=beta"));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The query does not become part of the stored name.
    EXPECT_EQ(content("setup.sh"), kInstaller);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(stored("setup.sh.ran")); }, 5000));
}

TEST_F(DownloaderTest, FailedTransfersKeepTheEarlierFile) {
    // 5000 bytes: accepted at first, then over the limit of 1000 set below.
    const QByteArray longFile(5000, 'a');
    serve("/setup.sh", longFile);
    // Fails only at the signature, after the transfer, so the file is stored and serves as the
    // earlier file for the steps that follow.
    EXPECT_FALSE(download(QStringLiteral("/setup.sh")).isEmpty());  // no signature
    ASSERT_EQ(content("setup.sh"), longFile);

    settings.setValue(QStringLiteral("updater"), QStringLiteral("Settings"),
                      QStringLiteral("MaxDownloadBytes"), QStringLiteral("1000"));
    EXPECT_TRUE(download(QStringLiteral("/setup.sh")).contains(QLatin1String("larger than 1000")));
    EXPECT_EQ(content("setup.sh"), longFile);

    // This address also ends in "setup.sh", so it aims at the same stored file; the comparison
    // with "short" at the end cannot show that, only that the last download won.
    EXPECT_TRUE(download(QStringLiteral("/slow/setup.sh")).contains(QLatin1String("timed out")));
    EXPECT_TRUE(download(QStringLiteral("/missing.sh")).contains(QLatin1String("404")));
    // The body of the 404 answer must not be stored as if it were the file.
    EXPECT_FALSE(QFile::exists(stored("missing.sh")));
    // Nothing follows the last slash, so there is no name to store under.
    EXPECT_FALSE(download(QStringLiteral("/dir/")).isEmpty());

    // A shorter file replaces the longer one whole.
    serve("/setup.sh", "short");
    // Five bytes pass the limit, which still holds; the failure is again the missing signature,
    // after the file has been stored.
    EXPECT_FALSE(download(QStringLiteral("/setup.sh")).isEmpty());
    EXPECT_EQ(content("setup.sh"), QByteArray("short"));
}

TEST_F(DownloaderTest, WindowDrivesTheDownload) {
    platform::fakes::ScriptedPrompts prompts;
    UpdateDownloader d(*http, clock, *launcher, settings, config);

    // No "U": the length is shown and Update reports the missing file.
    UpdaterCommands onlyLength = ProcessCmd(QStringLiteral("|L 1500.6"));
    FormUpdater idle(d, prompts, onlyLength);
    EXPECT_EQ(idle.windowTitle(), QStringLiteral("Fenlowe  Application Updater"));
    EXPECT_EQ(idle.findChild<QLabel*>(QStringLiteral("LBLProg"))->text(), QStringLiteral(" Length  1501"));
    EXPECT_EQ(idle.findChild<QLabel*>(QStringLiteral("LBLFile"))->text(), QStringLiteral("Download File"));
    // The answer is lined up before the click, because the prompt appears while the click is
    // handled.
    prompts.expectMessage(platform::MsgResult::Ok);
    QTest::mouseClick(idle.findChild<QPushButton*>(QStringLiteral("cmdUpdate")), Qt::LeftButton);
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("Error downloading:\r\nNo file to download.")});
    EXPECT_EQ(idle.findChild<QLabel*>(QStringLiteral("LBLFile"))->text(),
              QStringLiteral("No file to download."));

    serve("/setup.sh", kInstaller);
    serve("/setup.sh.sig", sign(kInstaller));
    const UpdaterCommands commands =
        ProcessCmd(QStringLiteral("|U ") + server.url(QStringLiteral("/setup.sh")).toString());
    // A second downloader, so that the first window, still alive with its own, has no part in this
    // download.
    UpdateDownloader d2(*http, clock, *launcher, settings, config);
    FormUpdater window(d2, prompts, commands);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("LBLFile"))->text(), commands.url);
    // Attached before the click that starts the download, so the signal is recorded whenever it
    // comes.
    QSignalSpy finished(&window, &FormUpdater::finished);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdUpdate")), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(stored("setup.sh.ran")); }, 5000));
    // Still the one message from the first window: a download that succeeds asks and reports
    // nothing.
    EXPECT_EQ(prompts.messages().size(), 1);
}

}  // namespace
