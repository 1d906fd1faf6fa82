#pragma once
// What the local-connection window shows and stores: the LAN address, the server port, the
// Internet address and whether the publisher is asked for it.

#include <QList>
#include <QString>

#include <optional>

#include "common/internet.h"

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct ShellOptions;
}

namespace spectrograph::network {

// "Internet Connection Detected" with the kind of link on a second line, or "... Not Detected".
QString connectionStateText(const QList<common::NetworkLink>& links);

struct LocalConnectionEntry {
    QString lanIp;
    QString port;
    QString internetIp;
    bool internetIpEdited = false;
    bool checkIp = false;
};

// Checks the entry and stores it; returns the reason when a value is refused (nothing stored).
// The Internet address is stored only when the user edited it, so a later answer of the
// publisher is not overwritten with the address the window showed before it arrived.
std::optional<QString> storeLocalConnection(const LocalConnectionEntry& entry, state::ShellOptions& options,
                                            platform::SettingsStore& settings);

}  // namespace spectrograph::network
