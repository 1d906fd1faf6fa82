/*
 * Keeps the antenna's address in the settings and its password in the secret store, and mirrors
 * both in the shell options. load() first starts moving a password left in the settings, then
 * reads the secret and hands over both values from the options. The callbacks given to the secret
 * store use this object, so it must outlive them.
 */
#include "spectrograph/network/antenna_link.h"

#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "spectrograph/network/antenna_settings.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {
// The password's name in the secret store.
const QString kPasswordKey = QStringLiteral("ANT_PW");
}  // namespace

void AntennaLink::takeOverPlainPassword() {
    const std::optional<QString> stored = storedPlainAntennaPassword(m_s.settings);
    if (!stored)
        return;
    const QString plain = *stored;
    // An empty entry is removed without a write, so it cannot replace a password already in the
    // secret store.
    if (plain.isEmpty()) {
        removePlainAntennaPassword(m_s.settings);
        return;
    }
    // The plain copy goes only once the secret store holds the password.
    m_s.secrets.write(kPasswordKey, plain, [this](bool ok, const QString&) {
        if (ok)
            removePlainAntennaPassword(m_s.settings);
    });
}

void AntennaLink::load(std::function<void(const QString&, const QString&)> done) {
    takeOverPlainPassword();
    m_s.secrets.read(kPasswordKey,
                     [this, done = std::move(done)](bool ok, const QString& secret, const QString&) {
                         // A failed read leaves ANT_PW as it was, and done still runs with that
                         // value.
                         if (ok)
                             m_s.options.ANT_PW = secret;
                         done(m_s.options.ANT_IP, m_s.options.ANT_PW);
                     });
}

void AntennaLink::store(const QString& ip, const QString& password,
                        std::function<void(bool, const QString&)> done) {
    m_s.options.ANT_IP = ip;
    storeAntennaIp(m_s.settings, ip);
    m_s.secrets.write(kPasswordKey, password,
                      [this, password, done = std::move(done)](bool ok, const QString& error) {
                          // The options take the new password only after a successful write,
                          // whereas the address was changed before it.
                          if (ok)
                              m_s.options.ANT_PW = password;
                          done(ok, error);
                      });
}

}  // namespace spectrograph::network
