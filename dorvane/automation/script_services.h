#pragma once
// What the script interpreter reaches outside itself: the planner (status line, PC clock, the
// moment's values, waits), the desktop (keys, windows, programs), DDE pokes and I/O ports.

#include "common/result.h"
#include "platform/desktop.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace dorvane::automation {

// The values the script variables read, as the planner last computed them.
struct ScriptVariables {
    double jupAzimuth = 0.0;
    double jupAltitude = 0.0;
    double sunAzimuth = 0.0;
    double sunAltitude = 0.0;
    double cmlIII = 0.0;
    double ioPhase = 0.0;
    QString lmstLabel;  // the sidereal time label as shown, " LMST: HH:MM:SS"
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // The main window's one-line status label.
    virtual void showStatus(const QString& text) = 0;
    virtual QString status() const = 0;
    // The PC clock's local reading, as a date value.
    virtual double pcClockNow() = 0;
    virtual std::int64_t monotonicMs() = 0;
    virtual ScriptVariables variables() = 0;
    // The modes active at the current minute, each preceded by three blanks; empty for none.
    virtual QString activeModeNames() = 0;
    // Lets windows and timers run for about ms milliseconds; false when the program is ending.
    virtual bool wait(int ms) = 0;
    // Lets windows and timers run until done() holds, the run is stopped or ms have passed;
    // done() is asked again at each wake(). False when the program is ending.
    virtual bool waitFor(int ms, const std::function<bool()>& done) = 0;
    // From an event during waitFor(): what done() reads may have changed.
    virtual void wake() = 0;
    // The step box after a line (a message with an OK button).
    virtual void stepBox(const QString& text) = 0;
};

// x86 I/O ports, 16 bits at a time (the port and the port above it).
class IoPorts {
public:
    virtual ~IoPorts() = default;
    virtual common::Result<std::uint16_t> read16(std::uint16_t port) = 0;
    virtual common::Status write16(std::uint16_t port, std::uint16_t value) = 0;
};

// Keystrokes, windows and programs of the desktop. Failures carry an error number.
class DesktopControl {
public:
    virtual ~DesktopControl() = default;
    // Keys in the send-keys notation ({ENTER}, +^% for Shift, Ctrl, Alt) to the focused window.
    virtual common::Status sendKeys(const QString& keys, bool waitProcessed) = 0;
    // True when a top-level window title contains the text, without regard to case: the
    // interpreter hands the text over in upper case.
    virtual bool windowExists(const QString& titlePart) = 0;
    // Activates the first top-level window whose title contains the text, without regard to case.
    virtual common::Status activateWindow(const QString& titlePart) = 0;
    // Starts a command line (program and arguments, never through a shell).
    virtual common::Status startProgram(const QString& commandLine, bool takeFocus) = 0;
};

// A DDE poke: a text value to an item of an application's topic.
class DdeClient {
public:
    virtual ~DdeClient() = default;
    virtual common::Status poke(const QString& application, const QString& topic, const QString& item,
                                const QString& value) = 0;
};

// Error numbers of failures, as the operations report them.
namespace failure {
inline constexpr int kInvalidCall = platform::kDesktopNoSuchKey;
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOutOfStack = 28;
inline constexpr int kFileNotFound = 53;
inline constexpr int kNoDdeAnswer = 282;
inline constexpr int kInvalidPropertyValue = 380;
inline constexpr int kInvalidPort = 8002;
inline constexpr int kPortAlreadyOpen = 8005;
inline constexpr int kPortAccessFailed = 8015;
inline constexpr int kNoDisplay = platform::kDesktopNoDisplay;
}  // namespace failure

}  // namespace dorvane::automation
