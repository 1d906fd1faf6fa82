#pragma once
// Per-user secrets (passwords) kept apart from the settings files: in the desktop's secret
// service when one runs on the session bus, else in a file of mode 0600 in the per-user config
// folder. Reads and writes finish later, on the event loop, through a callback.

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class SecretStore {
public:
    // ok false with the reason in error; a secret never stored reads as ok with an empty text.
    using ReadDone = std::function<void(bool ok, const QString& secret, const QString& error)>;
    using WriteDone = std::function<void(bool ok, const QString& error)>;

    virtual ~SecretStore() = default;
    virtual void read(const QString& key, ReadDone done) = 0;
    // An empty secret removes the key.
    virtual void write(const QString& key, const QString& secret, WriteDone done) = 0;
};

// The secret service when the session bus has one, else the file "secrets" beside the settings
// files ($XDG_CONFIG_HOME/radiosuite). service names the program's entries in the secret service.
std::unique_ptr<SecretStore> makeSecretStore(const QString& service);
// The file store alone, in folder dir (tests, and machines without a secret service).
std::unique_ptr<SecretStore> makeFileSecretStore(const QString& dir);

}  // namespace platform
