#pragma once
// Dotted IPv4 address check and the connection state read from the network interfaces.

#include <QList>
#include <QString>

namespace common {

// Four "."-separated parts after trimming blanks; each part's leading number must lie in 0..255,
// and a part worth 0 must be written "0". Texts of 6 characters or fewer are not valid.
// Anything after the third "." is the fourth part ("1.2.3.4.5" reads its fourth part as 4.5).
bool IsValidIpAddress(const QString& address);

// What the connection state looks at: the non-loopback interfaces that are up and running.
enum class LinkKind { Lan, Modem };
struct NetworkLink {
    LinkKind kind = LinkKind::Lan;
    bool up = false;
};

// Connection-state flags: modem 1, LAN 2.
inline constexpr int kConnectionModem = 1;
inline constexpr int kConnectionLan = 2;
int connectionFlags(const QList<NetworkLink>& links);

}  // namespace common
