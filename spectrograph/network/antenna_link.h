#pragma once
// The antenna controller's address and password. The address is a setting; the password is kept
// in the per-user secret store, never in the settings file or the log. A password that an
// earlier version left in the settings file moves to the secret store.

#include <QString>

#include <functional>

namespace platform {
class SecretStore;
class SettingsStore;
}  // namespace platform
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

class AntennaLink {
public:
    struct Services {
        state::ShellOptions& options;
        platform::SettingsStore& settings;
        platform::SecretStore& secrets;
    };
    explicit AntennaLink(Services services) : m_s(services) {}

    // The address and password (ANT_IP, ANT_PW) as stored; done may come later.
    void load(std::function<void(const QString& ip, const QString& password)> done);
    // Stores both; done tells whether the password was kept, with the reason when not.
    void store(const QString& ip, const QString& password,
               std::function<void(bool ok, const QString& error)> done);
    // Moves a plain-text ANT_PW of the settings file to the secret store.
    void takeOverPlainPassword();

private:
    Services m_s;
};

}  // namespace spectrograph::network
