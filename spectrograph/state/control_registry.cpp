/*
 * Builds the table of controls from control_list.h and answers lookups by id or by name. An id is
 * used directly as the row index, which the compile-time check below guards; names go through a
 * hash.
 */
#include "spectrograph/state/control_registry.h"

#include <QHash>

#include <array>
#include <cstring>
#include <ostream>

namespace spectrograph {

namespace {

using namespace control_flags;

// The enum expands the same list, so a new row gives both the id and its entry here.
constexpr std::array kRegistry{
#define CONTROL(name, kind, parent, caption, shortcut, flags, tip) \
    ControlSpec{ControlId::name, #name, ControlKind::kind, ControlId::parent, caption, shortcut, flags, tip},
#include "spectrograph/state/control_list.h"
#undef CONTROL
};

constexpr bool rowsFollowTheIds() {
    for (std::size_t i = 0; i < kRegistry.size(); ++i)
        if (static_cast<std::size_t>(kRegistry[i].id) != i)
            return false;
    return true;
}
static_assert(rowsFollowTheIds(), "each row sits at its id's index");

}  // namespace

bool ControlSpec::isMenu() const {
    switch (kind) {
        case ControlKind::BarMenu:
        case ControlKind::BarCommand:
        case ControlKind::SubMenu:
        case ControlKind::PopUpMenu:
        case ControlKind::Entry:
            return true;
        default:
            return false;
    }
}

std::span<const ControlSpec> controlRegistry() {
    return kRegistry;
}

const ControlSpec& controlSpec(ControlId id) {
    // No range check: the id must be a declared one, not a number cast from elsewhere.
    return kRegistry[static_cast<std::size_t>(id)];
}

QString controlName(ControlId id) {
    return QString::fromLatin1(controlSpec(id).name);
}

std::optional<ControlId> controlByName(QStringView name) {
    // Filled once, on the first call, and kept for later ones. Matching is exact, including case.
    static const QHash<QString, ControlId> byName = [] {
        QHash<QString, ControlId> h;
        for (const ControlSpec& spec : kRegistry)
            h.insert(QString::fromLatin1(spec.name), spec.id);
        return h;
    }();
    // The keys are QString, so the view is copied for the search.
    const auto it = byName.constFind(name.toString());
    if (it == byName.cend())
        return std::nullopt;
    return *it;
}

std::ostream& operator<<(std::ostream& out, ControlId id) {
    return out << controlSpec(id).name;
}

}  // namespace spectrograph
