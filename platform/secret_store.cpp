/*
 * Keeps secrets by key, either through QtKeychain jobs or in one text file that only its owner may
 * read. makeSecretStore chooses by asking the session bus whether a secret service is registered,
 * and callers see just the SecretStore interface. The keychain store starts one job a call and
 * answers when that job finishes. The file store keeps nothing in memory: a call loads the whole
 * file into a map, and a write changes the map and replaces the file.
 */
#include "platform/secret_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QMap>

#include <qt6keychain/keychain.h>

#include "platform/files/atomic_file.h"

namespace platform {

namespace {

// One entry a line: the key and the secret, each percent-encoded, joined by "=".
class FileSecretStore final : public SecretStore {
public:
    explicit FileSecretStore(QString dir) : m_dir(std::move(dir)) {}

    void read(const QString& key, ReadDone done) override {
        QMap<QString, QString> entries;
        // A missing file loads as an empty map without an error, so a key that was never stored
        // gives ok and an empty text.
        const QString error = load(entries);
        if (!error.isEmpty())
            done(false, QString(), error);
        else
            done(true, entries.value(key), QString());
    }

    void write(const QString& key, const QString& secret, WriteDone done) override {
        // The whole file is rewritten below, so the other entries must be loaded first or they
        // would be lost.
        QMap<QString, QString> entries;
        const QString error = load(entries);
        if (!error.isEmpty()) {
            // A file that cannot be read is never written over.
            done(false, error);
            return;
        }
        if (secret.isEmpty())
            entries.remove(key);
        else
            entries.insert(key, secret);
        // Percent-encoding turns "=" and line breaks inside a key or secret into %XX, so the
        // separators stay unambiguous: key "a=b" with secret "x y" becomes "a%3Db=x%20y".
        QByteArray bytes;
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            bytes +=
                it.key().toUtf8().toPercentEncoding() + '=' + it.value().toUtf8().toPercentEncoding() + '\n';
        if (!QDir().mkpath(m_dir)) {
            done(false, QStringLiteral("Cannot create the folder ") + m_dir);
            return;
        }
        // Applied on every write, so a folder that already existed is narrowed to its owner too.
        QFile::setPermissions(m_dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const common::Status written = writeFileAtomically(path(), bytes, mode_t{0600});
        done(written.ok(), written.errorText());
    }

private:
    QString path() const { return m_dir + QStringLiteral("/secrets"); }

    // An error text when the file exists but cannot be read.
    QString load(QMap<QString, QString>& entries) const {
        QFile file(path());
        if (!file.exists())
            return QString();
        if (!file.open(QIODevice::ReadOnly))
            return file.errorString();
        const QByteArray bytes = file.readAll();
        // readAll() returns what it got even when reading breaks off, so the error is checked
        // before parsing. Otherwise write() would take a partial map for the whole and drop the
        // remaining entries.
        if (file.error() != QFileDevice::NoError)
            return file.errorString();
        // The final newline leaves an empty last piece, which has no "=" and is skipped, as is a
        // line with nothing before the "=". If a key occurs twice, the later line wins.
        for (const QByteArray& line : bytes.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq <= 0)
                continue;
            entries.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(eq))),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(eq + 1))));
        }
        return QString();
    }

    QString m_dir;
};

// The callbacks capture nothing of the store itself, so a job that is still running does not
// depend on the store staying alive.
class KeychainSecretStore final : public SecretStore {
public:
    explicit KeychainSecretStore(QString service) : m_service(std::move(service)) {}

    void read(const QString& key, ReadDone done) override {
        auto* job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job* j) {
            auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
            if (r->error() == QKeychain::NoError)
                done(true, r->textData(), QString());
            else if (r->error() == QKeychain::EntryNotFound)
                done(true, QString(), QString());
            else
                done(false, QString(), r->errorString());
        });
        job->start();
    }

    void write(const QString& key, const QString& secret, WriteDone done) override {
        QKeychain::Job* job = nullptr;
        if (secret.isEmpty()) {
            auto* d = new QKeychain::DeletePasswordJob(m_service);
            d->setKey(key);
            job = d;
        } else {
            auto* w = new QKeychain::WritePasswordJob(m_service);
            w->setKey(key);
            w->setTextData(secret);
            job = w;
        }
        // Taken by value now, because secret is a reference that may be gone when the job
        // finishes.
        const bool removing = secret.isEmpty();
        QObject::connect(
            job, &QKeychain::Job::finished, job, [done = std::move(done), removing](QKeychain::Job* j) {
                // Removing an entry that does not exist counts as done; for a real write the same
                // error stays a failure.
                const bool ok =
                    j->error() == QKeychain::NoError || (removing && j->error() == QKeychain::EntryNotFound);
                done(ok, ok ? QString() : j->errorString());
            });
        job->start();
    }

private:
    QString m_service;
};

QString configFolder() {
    // A relative XDG_CONFIG_HOME is ignored like an unset one. With /srv/conf the result is
    // /srv/conf/radiosuite.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/radiosuite");
}

// Asks only whether the name has an owner at this moment; a service that the bus could start on
// demand does not count until it runs.
bool secretServiceRunning() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
}

}  // namespace

// The choice holds for the life of the returned store, and entries are not copied between the two
// kinds. service matters to the keychain alone.
std::unique_ptr<SecretStore> makeSecretStore(const QString& service) {
    if (secretServiceRunning())
        return std::make_unique<KeychainSecretStore>(service);
    return makeFileSecretStore(configFolder());
}

std::unique_ptr<SecretStore> makeFileSecretStore(const QString& dir) {
    return std::make_unique<FileSecretStore>(dir);
}

}  // namespace platform
