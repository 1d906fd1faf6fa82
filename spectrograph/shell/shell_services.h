#pragma once
// Everything the frame's logic reaches outside itself, handed in by main.cpp (or a test).

#include <functional>

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::state {
class ControlSurface;
class RunButtons;
struct RunState;
}  // namespace spectrograph::state
namespace spectrograph::display {
class DisplayServices;
}
namespace spectrograph::datafiles {
class DatafileServices;
}
namespace spectrograph::network {
class NetworkServices;
class PublisherLink;
}  // namespace spectrograph::network
namespace spectrograph::instruments {
class InstrumentServices;
}

namespace spectrograph::shell {

class AcquisitionHooks;

struct ShellServices {
    state::RunState& run;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    const platform::Clock& clock;
    state::ControlSurface& controls;
    AcquisitionHooks& acquisition;
    display::DisplayServices& display;
    datafiles::DatafileServices& datafiles;
    network::NetworkServices& network;
    network::PublisherLink& publisher;
    instruments::InstrumentServices& instruments;
    // Process priority (the priority helper); empty does nothing.
    std::function<void(int)> setPriority;
    // The news check (0: the check made at start); empty does nothing.
    std::function<void(int)> checkForNews;
    // Shows the strip-chart data-source window without blocking; empty shows none.
    std::function<void()> showUDSForm;
    state::RunButtons& runButtons;
};

}  // namespace spectrograph::shell
