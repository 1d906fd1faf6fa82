// The saved server list as it may be found on disk: every accepted line gives one entry and one
// shown line, and the entries written back read again as the same number of servers or fewer.

#include "spectrograph/network/server_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spectrograph::network;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ServerListText list = parseServerList(bytes);
    if (list.servers.size() != list.lines.size())
        std::abort();
    const ServerListText again = parseServerList(serverListBytes(list.servers));
    if (again.servers.size() > list.servers.size())
        std::abort();
    return 0;
}
