// The locator's list as a peer may send it: at most 101 servers, each with a checked address and
// a port 1..65535, one row per server.

#include "spectrograph/network/publisher_replies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spectrograph::network;
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const LocatedServers list = parseLocatedServers(text);
    if (list.servers.size() != list.rows.size() || list.servers.size() > kMaxLocatedServers)
        std::abort();
    for (const LocatedServer& s : list.servers) {
        if (s.port < 1 || s.port > 65535 || !isStrictIpv4(s.address))
            std::abort();
    }
    (void)classifyReply(text);
    return 0;
}
