#pragma once
// The one registry of the main window's controls, menus and timers: each is declared once, as data,
// in control_list.h. Logic addresses a control by its ControlId, so a misspelt name does not
// compile; the window builds every control from the same rows.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>

namespace spectrograph {

enum class ControlId : std::uint16_t {
#define CONTROL(name, kind, parent, caption, shortcut, flags, tip) name,
#include "spectrograph/state/control_list.h"
#undef CONTROL
};

// What the window builds for a row.
enum class ControlKind : std::uint8_t {
    Window,      // the main window itself
    BarMenu,     // a menu on the menu bar
    BarCommand,  // a command on the menu bar itself
    SubMenu,     // a menu inside a menu
    PopUpMenu,   // a menu shown at the pointer
    Entry,       // a menu entry
    Surface,     // the window's central surface
    Label,
    Picture,  // a plain frame, later replaced by a view or holding controls
    Panel,    // a framed panel
    Banners,  // the two banner strips, told apart by their index
    GroupBox,
    Slider,         // horizontal
    UprightSlider,  // vertical
    LineEdit,
    ComboBox,
    RadioButton,
    CheckBox,
    Button,
    List,
    Timer,
    NotBuilt,  // set by the logic, not on the window yet
};

namespace control_flags {
inline constexpr unsigned check = 1U;      // a checkable entry
inline constexpr unsigned off = 2U;        // starts disabled until its subsystem is wired
inline constexpr unsigned hidden = 4U;     // starts hidden
inline constexpr unsigned separated = 8U;  // a separator above the entry
}  // namespace control_flags

struct ControlSpec {
    ControlId id;
    const char* name;
    ControlKind kind;
    ControlId parent;  // the window is its own parent
    const char* caption;
    const char* shortcut;  // a key sequence in portable text, or empty
    unsigned flags;
    const char* toolTip;

    bool checkable() const { return (flags & control_flags::check) != 0; }
    bool startsEnabled() const { return (flags & control_flags::off) == 0; }
    bool startsHidden() const { return (flags & control_flags::hidden) != 0; }
    bool separated() const { return (flags & control_flags::separated) != 0; }
    bool isMenu() const;
};

// Every row, in building order.
std::span<const ControlSpec> controlRegistry();
const ControlSpec& controlSpec(ControlId id);
QString controlName(ControlId id);
std::optional<ControlId> controlByName(QStringView name);
// The control's name, for messages.
std::ostream& operator<<(std::ostream& out, ControlId id);

}  // namespace spectrograph
