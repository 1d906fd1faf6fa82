#pragma once
// The main window's frame logic: the Escape key, the key-release keys (chart navigation,
// movie keys, picture keys, the "Avg" toggle) and the shutdown order.

#include <QString>

namespace spectrograph::state {
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

class ClockSync;
class OptionReader;
struct ShellServices;

enum class FrameKey { Other, F2, F3, F4, F5, F12, Left, Right, P, A };

class MainFrame {
public:
    MainFrame(ShellServices& services, state::ShellState& state, state::ShellOptions& options, OptionReader& reader,
              ClockSync* clockSync);

    // The key-press handler: only Escape acts.
    void escapePressed();
    // The key-release handler.
    void keyReleased(FrameKey key, bool shift);
    // The unload handler: the shutdown, every step run in order.
    void shutdown();

private:
    void navigate(FrameKey key, bool shift);
    void movieKeys(FrameKey key);

    ShellServices& m_services;
    state::ShellState& m_state;
    state::ShellOptions& m_options;
    OptionReader& m_reader;
    ClockSync* m_clockSync;
};

}  // namespace spectrograph::shell
