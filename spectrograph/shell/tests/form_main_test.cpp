/*
 * Tests the main window mostly on its own, without the services behind it: which menus and
 * controls it builds, how it lays them out, and how it passes on keys and its closing. Controls
 * are looked up by object name, so those names are part of what is tested. One test attaches a
 * frame with a harness that records the effects. The layout test changes values that the form asks
 * for through queries, applies the layout and searches for overlaps with crowding(). The last test
 * compares the form with the control registry in both directions.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "spectrograph/shell/tests/shell_harness.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/state/control_registry.h"

namespace spectrograph::shell::testing {
namespace {

TEST(FormMain, HasItsMenusControlsAndStatusLine) {
    FormMain form;
    QStringList bar;
    for (QAction* a : form.menuBar()->actions())
        bar << a->objectName();
    // The list is compared as a whole, so a menu that is added, removed or moved along the bar has
    // to be changed here too.
    EXPECT_EQ(bar, (QStringList{"mnuFile", "mnuInfo", "MnuView", "mnuViewCalibrator", "mnuColor", "mnuMode",
                                "mnuReceiver", "mnuIdentity", "mnuSpectrograph", "mnuOptions",
                                "mnuListServers", "mnuHelp"}));
    EXPECT_FALSE(form.action(QStringLiteral("mnuReceiver"))->isVisible());
    // The trailing blanks belong to the caption; trimming the text in the form would fail this
    // check.
    EXPECT_EQ(form.action(QStringLiteral("mnuOptions"))->text(), QStringLiteral("&Options          "));
    // Entries that live in a menu other than where their neighbours might suggest.
    const struct {
        const char* entry;
        const char* menu;
    } places[] = {{"mnuRadioBridgeIP", "mnuReceiver"}, {"mnuRadioBridgePort", "mnuReceiver"},
                  {"mnuSDRPlay", "mnuReceiver"},       {"mnuMakePublic", "mnuNetwork"},
                  {"mnuMaxClients", "mnuNetwork"},     {"mnuServerAutoStart", "mnuOptions"}};
    // An entry may hang in more than one place, so all the menus holding it are collected. Each
    // menu goes in under its own name and under the name of its action, since the table's name may
    // be found on either.
    for (const auto& p : places) {
        const QAction* entry = form.action(QString::fromLatin1(p.entry));
        ASSERT_NE(entry, nullptr) << p.entry;
        QStringList holders;
        for (QObject* w : entry->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(w))
                holders << m->objectName() << m->menuAction()->objectName();
        EXPECT_TRUE(holders.contains(QString::fromLatin1(p.menu)))
            << p.entry << " in " << holders.join(u',').toStdString();
    }
    for (const char* built : {"mnuExit", "mnuSessionLog", "mnuAtomicClock", "mnuAbout", "mnuOnLineHelp"})
        EXPECT_TRUE(form.action(QString::fromLatin1(built))->isEnabled()) << built;
    for (const char* notYet :
         {"mnuSave", "mnuServer", "mnuNoMultiply", "mnuCheckForUpdates", "mnuPriorityHigh"})
        EXPECT_FALSE(form.action(QString::fromLatin1(notYet))->isEnabled()) << notYet;
    // Searched as plain QObject because the list mixes widgets with timers, and a timer is not a
    // widget.
    for (const char* name :
         {"LBLCS", "LBLSweeps", "LBLClients", "LBLXY", "FrameControls", "picShowTop", "chkAvg", "SliderLimit",
          "cmdStart", "cmdConnect", "txtLowF", "Timer1", "Timer2", "TimerDate"})
        EXPECT_NE(form.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    // Sets the text by control id and reads it by object name, which shows that both lead to the
    // same label.
    form.setCaption(ControlId::LBLCS, QStringLiteral("Stand Alone Mode"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("LBLCS"))->text(), QStringLiteral("Stand Alone Mode"));
}

TEST(FormMain, WidthFollowsTheDisplayedSweeps) {
    struct Case {
        int sw;
        int width;
    };
    // Both 300 and 600 sweeps give a width of 900, so there is a lower limit; 1200 sweeps give
    // 1500. Each case gets a new form, so no width carries over from the one before.
    for (const Case c : {Case{300, 900}, Case{600, 900}, Case{1200, 1500}}) {
        FormMain form;
        form.setDisplayedSweeps(c.sw);
        form.show();
        // Asks for 400, narrower than any expected width. The form must keep the width set by the
        // sweeps and not the one requested.
        form.resize(400, 600);
        EXPECT_EQ(form.width(), c.width) << c.sw;
    }
}

TEST(FormMain, KeysTypedIntoControlsReachTheFrameAndCloseRunsTheShutdown) {
    platform::fakes::MemorySettingsStore store;
    ShellHarness h(store);
    FormMain form;
    MainFrame frame(h.services, h.shell, h.options, nullptr);
    // The frame has to be attached before the keys are sent, as their effects are checked in the
    // harness that the frame was built on.
    form.setFrame(&frame);
    form.show();
    auto* lowF = form.findChild<QLineEdit*>(QStringLiteral("txtLowF"));
    lowF->setFocus();
    QTest::keyClick(lowF, Qt::Key_A);  // key preview: typing A toggles the Avg box
    EXPECT_TRUE(h.controls.checked.value(ControlId::chkAvg));
    QTest::keyClick(lowF, Qt::Key_Escape);
    EXPECT_TRUE(h.run.EscPressed);
    // The shutdown must set the quitting flag and end with unloading the windows, as the last
    // entry in the journal. The blank at the end of that entry is part of the recorded text.
    form.close();
    EXPECT_TRUE(h.run.Quitting);
    EXPECT_EQ(h.journal.calls.last(), QStringLiteral("unloadWindows "));
}

// The windows logic names by enum are found by their object names and tags.
TEST(FormMain, FindsAndUnloadsTheWindowsOverItByNameAndTag) {
    FormMain form;
    form.show();
    // The window flag makes this a window of its own although the form is its parent, so the form
    // also deletes it. It counts as open only while it is shown: merely existing, or being hidden
    // again, is not enough.
    auto* combine = new QWidget(&form, Qt::Window);
    combine->setObjectName(QStringLiteral("FormCombineFiles"));
    EXPECT_FALSE(form.windowOpen(state::OtherWindow::FormCombineFiles));
    combine->show();
    EXPECT_TRUE(form.windowOpen(state::OtherWindow::FormCombineFiles));
    combine->hide();
    EXPECT_FALSE(form.windowOpen(state::OtherWindow::FormCombineFiles));

    // These windows have no parent, so only their tag can lead the form to them. The QPointer
    // turns null when the window is deleted, which lets the test ask about it after an unload
    // without touching freed memory.
    const auto tagged = [](const char* tag) {
        auto* window = new QWidget;
        window->setProperty("tag", QString::fromLatin1(tag));
        window->show();
        return QPointer<QWidget>(window);
    };
    const QPointer<QWidget> report = tagged("Dorvane");
    const QPointer<QWidget> dates = tagged("DateEntry");
    const QPointer<QWidget> other = tagged("UDS");
    form.unloadWindows(state::WindowGroup::DateEntry);
    // Passes whether the window is already deleted or only hidden. Windows of the other groups are
    // used without that guard, because they must survive this call.
    EXPECT_FALSE(dates && dates->isVisible());
    EXPECT_TRUE(report->isVisible());
    form.unloadWindows(state::WindowGroup::Dorvane);
    EXPECT_FALSE(report && report->isVisible());
    EXPECT_TRUE(other->isVisible());
    form.unloadWindows(state::WindowGroup::All);
    EXPECT_FALSE(other && other->isVisible());
    EXPECT_TRUE(form.isVisible());
    // No event loop runs in this test, so deletions put off until later would never happen. This
    // call carries them out, and only then can the pointers be expected to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(report.isNull() && dates.isNull() && other.isNull());
}

// Visible children of one parent that overlap or leave the parent; empty when none.
QString crowding(const QWidget* parent) {
    QWidgetList shown;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(parent) && w->objectName() != QLatin1String("PicColorScale"))
            shown << w;
    for (int i = 0; i < shown.size(); ++i) {
        if (!parent->rect().contains(shown[i]->geometry()))
            return shown[i]->objectName() + " lies outside";
        // Starting at i + 1 compares each pair once and no widget with itself. Touching edges are
        // fine: a widget at x = 0 with width 10 covers pixels 0 to 9, so a neighbour starting at
        // 10 does not intersect it.
        for (int j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                return shown[i]->objectName() + " overlaps " + shown[j]->objectName();
    }
    return {};
}

TEST(FormMain, ControlsStayInTheirPlacesAtEverySize) {
    FormMain form;
    bool two = false;
    int channels = 200;
    // Both queries read the local variables by reference. A new value takes effect in the layout
    // once applyLayout() is called, which is why each change below is followed by that call.
    form.setTwoReceiversQuery([&] { return two; });
    form.setChannelCountQuery([&] { return channels; });
    form.show();
    auto* surface = form.centralWidget();
    auto* panel = form.findChild<QWidget*>(QStringLiteral("FrameControls"));
    auto* second = form.findChild<QWidget*>(QStringLiteral("FrameColorControls2"));
    // Each visible chart is one row per channel high, whatever the count.
    for (const int count : {50, 200, 512}) {
        channels = count;
        form.applyLayout();
        // The minimum height is read after applyLayout(), so it belongs to the current channel
        // count. The fixed 555 may lie below it; the form must then stay at its minimum, which the
        // first check in the loop allows for.
        for (const int height : {555, form.minimumHeight(), 800, form.minimumHeight() + 100}) {
            form.resize(form.width(), height);
            // Delivers the pending resize and layout events, so the positions checked below are
            // the final ones.
            QCoreApplication::processEvents();
            const std::string at = std::to_string(count) + " channels, height " + std::to_string(height);
            EXPECT_GE(form.height(), form.minimumHeight()) << at;
            EXPECT_EQ(crowding(surface).toStdString(), "") << at;
            EXPECT_EQ(crowding(panel).toStdString(), "") << at;
            for (const char* chart : {"picShowTop", "picShowBottom"})
                EXPECT_EQ(form.findChild<QWidget*>(QString::fromLatin1(chart))->height(), count)
                    << chart << " " << at;
            for (const char* name :
                 {"cmdStart", "txtLowF", "txtHiF", "Slider1", "SliderColorGain", "LBLCS", "picShowTop",
                  "picShowBottom", "SliderLimit", "chkAvg", "chkLinkControls", "PicColorScale"})
                EXPECT_TRUE(form.findChild<QWidget*>(QString::fromLatin1(name))->isVisible())
                    << name << " " << at;
            // The "Avg" box under the bottom chart stays inside the window.
            const QWidget* avg = form.findChild<QWidget*>(QStringLiteral("chkAvg"));
            EXPECT_LE(avg->geometry().bottom(), surface->height()) << at;
            // Makes up for crowding() leaving the scale out: it may share space with the panel but
            // must lie wholly inside it. Both rectangles are relative to a parent, so the
            // comparison has meaning only while the two have the same one.
            const QRect scale = form.findChild<QWidget*>(QStringLiteral("PicColorScale"))->geometry();
            EXPECT_TRUE(panel->geometry().contains(scale)) << at;
        }
    }
    channels = 200;
    form.applyLayout();
    // The second receiver's colour controls stay hidden with their panel for one receiver.
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("Slider2"))->isVisible());
    // Changes the answer to the query alone; the second set of controls must appear once the
    // layout is applied again, and without crowding either panel.
    two = true;
    form.applyLayout();
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("Slider2"))->isVisible());
    EXPECT_EQ(crowding(second).toStdString(), "");
    EXPECT_EQ(crowding(panel).toStdString(), "");
}

// Handing the form the views it already shows keeps them (a second attach must not free them).
TEST(FormMain, PictureViewsGivenTwiceStayOnTheForm) {
    FormMain form;
    auto* top = new QWidget;
    top->setObjectName(QStringLiteral("picShowTop"));
    form.setPictureViews({top});
    form.setPictureViews({top});
    QPointer<QWidget> kept(top);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("picShowTop")), top);
    // The new view has the same object name as the old one. The old view must be deleted within
    // the call, since no events are processed before the check, and a search by name must then
    // find the new one.
    auto* replacement = new QWidget;
    replacement->setObjectName(QStringLiteral("picShowTop"));
    form.setPictureViews({replacement});
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(form.findChild<QWidget*>(QStringLiteral("picShowTop")), replacement);
}

// The window builds each row of the registry, under the parent the row names, and nothing the
// registry does not hold.
TEST(FormMain, BuildsEveryRegisteredControlAndNothingElse) {
    FormMain form;
    int built = 0;
    for (const ControlSpec& spec : controlRegistry()) {
        const QString name = QString::fromLatin1(spec.name);
        if (spec.kind == ControlKind::Window)
            continue;
        // A row marked as not built must really be absent. Once its control is added to the form
        // this fails, as a reminder to change the row's kind.
        if (spec.kind == ControlKind::NotBuilt) {
            EXPECT_FALSE(form.hasControl(name))
                << spec.name << " is on the form: take it off the waiting list";
            continue;
        }
        ++built;
        EXPECT_TRUE(form.hasControl(name)) << spec.name;
        if (spec.kind == ControlKind::Entry || spec.kind == ControlKind::BarCommand) {
            const QAction* a = form.action(name);
            ASSERT_NE(a, nullptr) << spec.name;
            EXPECT_EQ(a->text(), QString::fromUtf8(spec.caption)) << spec.name;
            EXPECT_EQ(a->isCheckable(), spec.checkable()) << spec.name;
            // Only compares whether there is a shortcut at all, by looking at the first character
            // of the registry's text; which keys it names is not checked.
            EXPECT_EQ(a->shortcut().isEmpty(), !*spec.shortcut) << spec.name;
            // An entry must hang in the menu its row names as parent. A bar command has no such
            // menu, so an empty name stands for the menu bar, and the loop below adds the same
            // empty name when it finds a QMenuBar.
            const QString holder = spec.kind == ControlKind::Entry
                                       ? QString::fromLatin1(controlSpec(spec.parent).name)
                                       : QString();
            QStringList holders;
            for (QObject* o : a->associatedObjects())
                if (auto* m = qobject_cast<QMenu*>(o))
                    holders << m->objectName();
                else if (qobject_cast<QMenuBar*>(o))
                    holders << QString();
            EXPECT_TRUE(holders.contains(holder)) << spec.name << " in " << holders.join(u',').toStdString();
        } else if (!spec.isMenu() && spec.kind != ControlKind::Window && spec.kind != ControlKind::Timer) {
            // Menus and timers do not reach this branch; for them the hasControl() check above is
            // all there is.
            const auto* w = form.findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << spec.name;
            const QString parent = QString::fromLatin1(controlSpec(spec.parent).name);
            EXPECT_EQ(w->parentWidget()->objectName(), parent) << spec.name;
        }
    }
    // Guards against a registry that is nearly empty or a loop that skips too much, as either
    // would pass all the checks above.
    EXPECT_GT(built, 180);
    // Every named control, timer and menu entry of the window is a registry row.
    QStringList strays;
    QObjectList own;
    for (QObject* o : form.centralWidget()->findChildren<QObject*>())
        own << o;
    for (QObject* o : form.findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        own << o;
    for (QObject* o : form.findChildren<QAction*>())
        own << o;
    // The other direction: every named object has to have a row. Objects without a name and those
    // with Qt's own "qt_" prefix are passed over.
    for (const QObject* o : std::as_const(own))
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QLatin1String("qt_")) &&
            !controlByName(o->objectName()))
            strays << o->objectName();
    // Goes over the actions again without the exception for "qt_", so an action with such a name
    // is a stray as well. Other stray actions are then listed twice, which is why duplicates are
    // removed before the report.
    for (const QAction* a : form.findChildren<QAction*>())
        if (!a->objectName().isEmpty() && !controlByName(a->objectName()))
            strays << a->objectName();
    strays.removeDuplicates();
    EXPECT_TRUE(strays.isEmpty()) << strays.join(u' ').toStdString();
}

}  // namespace
}  // namespace spectrograph::shell::testing
