#pragma once
// Everything the frame's logic reaches outside itself, handed in by main.cpp (or a test).

#include <functional>

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::state {
class CalibrationTables;
class ChartColours;
class ChartDrawing;
class ChartSetUp;
class ChunkLoader;
class ClientLink;
class ControlSurface;
struct DisplayState;
class PictureSaves;
class Publisher;
class RunButtons;
class RunCommands;
class RunCorrections;
struct RunState;
class LiveRecording;
class SavedData;
class ServerLink;
class SessionLog;
}  // namespace spectrograph::state
namespace spectrograph::display {
class DisplayServices;
}
namespace spectrograph::datafiles {
class DatafileServices;
}
namespace spectrograph::network {
class NetworkServices;
}
namespace spectrograph::instruments {
class InstrumentServices;
}

namespace spectrograph::shell {

class AcquisitionHooks;

// The charts as start-up and the frame use them: laid out for the run and drawn from the screen
// buffer. One object answers both, so it is handed in once.
struct ShellCharts {
    template <class Charts>
    explicit ShellCharts(Charts& charts) : setUp(charts), drawing(charts) {}
    state::ChartSetUp& setUp;
    state::ChartDrawing& drawing;
};

// The correction arrays and the calibration tables the stored options load, both kept by one
// object.
struct ShellCorrections {
    template <class Corrections>
    explicit ShellCorrections(Corrections& corrections) : arrays(corrections), calibration(corrections) {}
    state::RunCorrections& arrays;
    state::CalibrationTables& calibration;
};

struct ShellServices {
    state::RunState& run;
    platform::SettingsStore& settings;
    platform::UserPrompts& prompts;
    const platform::Clock& clock;
    state::ControlSurface& controls;
    // The session log and the status line.
    state::SessionLog& log;
    AcquisitionHooks& acquisition;
    display::DisplayServices& display;
    // The display's switches, such as "Avg" that the A key turns over.
    state::DisplayState& displayState;
    datafiles::DatafileServices& datafiles;
    network::NetworkServices& network;
    state::Publisher& publisher;
    instruments::InstrumentServices& instruments;
    // Process priority (the priority helper); empty does nothing.
    std::function<void(int)> setPriority;
    // The news check (0: the check made at start); empty does nothing.
    std::function<void(int)> checkForNews;
    // Shows the strip-chart data-source window without blocking; empty shows none.
    std::function<void()> showUDSForm;
    // Server mode: the connected clients; client mode: the connection to the server.
    state::ClientLink& clients;
    state::ServerLink& server;
    ShellCharts charts;
    state::ChartColours& chartColours;
    state::PictureSaves& pictures;
    // The run control's commands, the correction arrays, the calibration tables and the view of
    // the loaded file.
    state::RunCommands& runCommands;
    ShellCorrections corrections;
    state::ChunkLoader& chunks;
    state::RunButtons& runButtons;
    state::LiveRecording& recording;
    state::SavedData& saved;
};

}  // namespace spectrograph::shell
