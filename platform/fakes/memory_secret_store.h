#pragma once
// Secrets kept in memory; answers at once, or fails every call with failText when it is set.

#include <QMap>

#include "platform/secret_store.h"

namespace platform::fakes {

class MemorySecretStore : public SecretStore {
public:
    void read(const QString& key, ReadDone done) override {
        if (!failText.isEmpty())
            done(false, QString(), failText);
        else
            done(true, secrets.value(key), QString());
    }
    void write(const QString& key, const QString& secret, WriteDone done) override {
        if (!failText.isEmpty()) {
            done(false, failText);
            return;
        }
        if (secret.isEmpty())
            secrets.remove(key);
        else
            secrets.insert(key, secret);
        done(true, QString());
    }

    QMap<QString, QString> secrets;
    QString failText;
};

}  // namespace platform::fakes
