#include "spectrograph/network/antenna_link.h"

#include "platform/secret_store.h"
#include "platform/settings_store.h"
#include "spectrograph/state/settings_title.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

namespace {
const QString kPasswordKey = QStringLiteral("ANT_PW");
}  // namespace

void AntennaLink::takeOverPlainPassword() {
    if (!m_s.settings.contains(state::kSettingsApp, state::kSettingsSection, kPasswordKey))
        return;
    const QString plain = m_s.settings.value(state::kSettingsApp, state::kSettingsSection, kPasswordKey);
    if (plain.isEmpty()) {
        m_s.settings.remove(state::kSettingsApp, state::kSettingsSection, kPasswordKey);
        return;
    }
    // The plain copy goes only once the secret store holds the password.
    m_s.secrets.write(kPasswordKey, plain, [this](bool ok, const QString&) {
        if (ok)
            m_s.settings.remove(state::kSettingsApp, state::kSettingsSection, kPasswordKey);
    });
}

void AntennaLink::load(std::function<void(const QString&, const QString&)> done) {
    takeOverPlainPassword();
    m_s.secrets.read(kPasswordKey,
                     [this, done = std::move(done)](bool ok, const QString& secret, const QString&) {
                         if (ok)
                             m_s.options.ANT_PW = secret;
                         done(m_s.options.ANT_IP, m_s.options.ANT_PW);
                     });
}

void AntennaLink::store(const QString& ip, const QString& password,
                        std::function<void(bool, const QString&)> done) {
    m_s.options.ANT_IP = ip;
    m_s.settings.setValue(state::kSettingsApp, state::kSettingsSection, QStringLiteral("ANT_IP"), ip);
    m_s.secrets.write(kPasswordKey, password,
                      [this, password, done = std::move(done)](bool ok, const QString& error) {
                          if (ok)
                              m_s.options.ANT_PW = password;
                          done(ok, error);
                      });
}

}  // namespace spectrograph::network
