#pragma once
// The server's and the client's neighbours, each a translation into the core's subsystems.

#include <memory>

#include "spectrograph/network/network_host.h"

namespace spectrograph::shell {

class SpectrographCore;

class NetworkAdapters {
public:
    explicit NetworkAdapters(SpectrographCore& core);
    ~NetworkAdapters();
    NetworkAdapters(const NetworkAdapters&) = delete;
    NetworkAdapters& operator=(const NetworkAdapters&) = delete;

    network::NetCharts& charts();
    network::ChartDescription& description();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
