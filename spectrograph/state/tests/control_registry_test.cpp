// The registry of the main window's controls holds together: one row per name, parents that exist
// and come first, entries only under menus, no key sequence claimed twice.

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include "spectrograph/state/control_registry.h"

namespace spectrograph {
namespace {

// The kinds an Entry may sit under; BarCommand is left out, so an entry below one fails the parent
// test.
bool holdsEntries(ControlKind kind) {
    return kind == ControlKind::BarMenu || kind == ControlKind::SubMenu || kind == ControlKind::PopUpMenu;
}

// The kinds accepted as parent by the default branch of the parent test. Menus are not among them,
// so a widget placed under a menu fails.
bool holdsWidgets(ControlKind kind) {
    return kind == ControlKind::Window || kind == ControlKind::Surface || kind == ControlKind::Picture ||
           kind == ControlKind::Panel || kind == ControlKind::GroupBox;
}

// Checks the lookup in both directions, name to id and id to name, for each row.
TEST(ControlRegistry, NamesAreUniqueAndFindTheirRows) {
    QSet<QString> names;
    for (const ControlSpec& spec : controlRegistry()) {
        const QString name = QString::fromLatin1(spec.name);
        EXPECT_FALSE(name.isEmpty());
        // Tested before the insert, otherwise each name would collide with itself.
        EXPECT_FALSE(names.contains(name)) << spec.name;
        names.insert(name);
        // An assertion that stops the test, because the next line dereferences the optional.
        ASSERT_TRUE(controlByName(name).has_value()) << spec.name;
        EXPECT_EQ(*controlByName(name), spec.id) << spec.name;
        EXPECT_EQ(controlName(spec.id), name);
    }
    EXPECT_FALSE(controlByName(u"mnuNoSuchEntry").has_value());
    EXPECT_FALSE(controlByName(u"mnusave").has_value());  // names are case-sensitive
}

// Walks the rows in registry order and adds a control to seen only after its own checks, so a
// parent listed below its child fails even though it exists.
TEST(ControlRegistry, EveryParentExistsComesFirstAndCanHoldTheChild) {
    QSet<ControlId> seen;
    int roots = 0;
    for (const ControlSpec& spec : controlRegistry()) {
        const ControlSpec& parent = controlSpec(spec.parent);
        // The root is marked by naming itself as parent. It has to be a Window and is exempt from
        // the order check, since it is not yet in seen.
        if (spec.parent == spec.id) {
            ++roots;
            EXPECT_EQ(spec.kind, ControlKind::Window) << spec.name;
        } else {
            EXPECT_TRUE(seen.contains(spec.parent)) << spec.name << " before its parent " << parent.name;
        }
        switch (spec.kind) {
            case ControlKind::Entry:
                EXPECT_TRUE(holdsEntries(parent.kind)) << spec.name << " under " << parent.name;
                break;
            case ControlKind::SubMenu:
                EXPECT_TRUE(parent.kind == ControlKind::BarMenu || parent.kind == ControlKind::SubMenu)
                    << spec.name;
                break;
            // These kinds must hang directly on the window; a Timer inside a Panel, for example,
            // fails.
            case ControlKind::BarMenu:
            case ControlKind::BarCommand:
            case ControlKind::PopUpMenu:
            case ControlKind::Timer:
            case ControlKind::Surface:
                EXPECT_EQ(parent.kind, ControlKind::Window) << spec.name;
                break;
            // Takes the remaining kinds, the root included: its parent is itself, a Window, which
            // holdsWidgets accepts.
            default:
                EXPECT_TRUE(holdsWidgets(parent.kind)) << spec.name << " under " << parent.name;
        }
        seen.insert(spec.id);
    }
    EXPECT_EQ(roots, 1);
}

TEST(ControlRegistry, ShortcutsAreOnEntriesAndClaimedOnce) {
    QHash<QString, QString> claimed;
    for (const ControlSpec& spec : controlRegistry()) {
        // An empty shortcut text means the control has none; without this skip the kind check
        // would reject each row that is not an Entry.
        if (!*spec.shortcut)
            continue;
        EXPECT_EQ(spec.kind, ControlKind::Entry) << spec.name;
        // Lower case makes spellings such as Ctrl+S and ctrl+s count as the same claim. The map
        // keeps the first owner's name for the failure message.
        const QString keys = QString::fromLatin1(spec.shortcut).toLower();
        EXPECT_FALSE(claimed.contains(keys)) << spec.name << " and " << claimed.value(keys).toStdString();
        claimed.insert(keys, QString::fromLatin1(spec.name));
    }
    // A lower bound, so that a registry without shortcuts cannot pass merely because the loop
    // skipped every row.
    EXPECT_GE(claimed.size(), 5);
}

// Menus and commands carry a caption; only entries can be checkable.
TEST(ControlRegistry, MenusHaveCaptionsAndOnlyEntriesAreCheckable) {
    for (const ControlSpec& spec : controlRegistry()) {
        const bool onBarOrInMenu = spec.kind == ControlKind::BarMenu ||
                                   spec.kind == ControlKind::BarCommand ||
                                   spec.kind == ControlKind::SubMenu || spec.kind == ControlKind::Entry;
        if (onBarOrInMenu) {
            EXPECT_NE(*spec.caption, '\0') << spec.name;
        }
        // The separator mark is held to the same rule as the check mark: both belong to entries
        // only.
        if (spec.checkable() || spec.separated()) {
            EXPECT_EQ(spec.kind, ControlKind::Entry) << spec.name;
        }
    }
}

}  // namespace
}  // namespace spectrograph
