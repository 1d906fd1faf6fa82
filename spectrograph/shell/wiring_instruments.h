#pragma once
// The Icom coupling's and the noise calibrator's neighbours, each a translation into the core's subsystems.

#include <memory>

#include "spectrograph/instruments/icom_coupling.h"
#include "spectrograph/instruments/noise_calibrator.h"
#include "spectrograph/shell/built_later.h"

namespace spectrograph::acquisition {
class CorrectionControls;
}
namespace spectrograph::display {
class Waterfall;
}
namespace spectrograph::network {
class NetClient;
class NetServer;
}  // namespace spectrograph::network

namespace spectrograph::shell {

class InstrumentAdapters {
public:
    // The calibrator's tables are the correction controls', built after the calibrator.
    explicit InstrumentAdapters(BuiltLater<acquisition::CorrectionControls> corrections);
    ~InstrumentAdapters();
    InstrumentAdapters(const InstrumentAdapters&) = delete;
    InstrumentAdapters& operator=(const InstrumentAdapters&) = delete;

    // Made once the server, the client and the charts it reaches exist.
    instruments::IcomHost& makeIcomHost(network::NetServer& server, network::NetClient& client,
                                        display::Waterfall& charts);
    instruments::CalibratorHost& calibratorHost();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace spectrograph::shell
