// The main window as a new user reads it: every menu in sight, captions and tooltips in place,
// read-outs beside the status line without covering it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "spectrograph/display/colour_controls.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/shell/tests/form_window.h"
#include "spectrograph/shell/ui/wrapping_menu_bar.h"
#include "tests/support/wait_until.h"

namespace spectrograph::shell::testing {
namespace {

// Where each visible menu of the bar can be clicked; empty when nowhere.
QStringList menusOutOfSight(FormMain& form) {
    auto* bar = qobject_cast<WrappingMenuBar*>(form.menuBar());
    if (!bar)
        return {QStringLiteral("no wrapping menu bar")};
    QStringList missing;
    if (auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        extension && extension->isVisible() && !extension->size().isEmpty())
        missing << QStringLiteral("extension button shown");
    const QList<QAction*> wrapped = bar->wrappedActions();
    const QList<QAction*> secondRow = bar->secondRow()->actions();
    const QRect firstRow = bar->rect();
    for (QAction* a : bar->actions()) {
        if (!a->isVisible())
            continue;
        const QString caption = a->text().remove(QLatin1Char('&'));
        if (const qsizetype i = wrapped.indexOf(a); i >= 0) {
            const QAction* stand = secondRow.value(i);
            const QRect place =
                stand ? bar->secondRow()->actionGeometry(const_cast<QAction*>(stand)) : QRect();
            if (!stand || stand->text() != caption || !bar->secondRow()->isVisible() ||
                !bar->secondRow()->rect().contains(place))
                missing << caption;
        } else if (!firstRow.contains(bar->actionGeometry(a))) {
            missing << caption;
        }
    }
    return missing;
}

TEST(FormReadability, EveryMenuIsInSightAtTheNarrowestWidthInEachMode) {
    struct Case {
        const char* mode;
        void (*enter)(Window&);
    };
    const Case cases[] = {
        {"stand-alone", [](Window& w) { w.core.modes().mnuStandAloneClick(); }},
        {"client", [](Window& w) { w.core.modes().mnuClientClick(); }},
        {"server", [](Window& w) { w.core.modes().mnuServerClick(); }},
    };
    for (const Case& c : cases) {
        Window w;
        w.options.LocalIP = QStringLiteral("127.0.0.1");
        w.form.show();
        c.enter(w);
        // A long receiver caption as a bridge address gives it.
        w.form.setVisible(ControlId::mnuReceiver, true);
        w.form.setCaption(ControlId::mnuReceiver,
                          QStringLiteral("Receiver:  TCP Bridge (RTL) 192.168.100.200"));
        ASSERT_EQ(w.form.width(), 900) << c.mode;
        EXPECT_EQ(menusOutOfSight(w.form), QStringList{}) << c.mode;
        if (QLatin1String(c.mode) == QLatin1String("client")) {
            EXPECT_TRUE(w.form.action(QStringLiteral("mnuListServers"))->isVisible());
        }
        // The second row lies inside the bar, which the window's surface follows.
        ASSERT_TRUE(support::waitUntil(
            [&] { return w.form.centralWidget()->y() >= w.form.menuBar()->geometry().bottom(); }));
    }
}

TEST(FormReadability, ASecondRowOpensTheMenuItStandsFor) {
    Window w;
    w.form.show();
    w.form.setVisible(ControlId::mnuReceiver, true);
    w.form.setCaption(ControlId::mnuReceiver, QStringLiteral("Receiver:  TCP Bridge (RTL) 192.168.100.200"));
    auto* bar = qobject_cast<WrappingMenuBar*>(w.form.menuBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->wrappedActions().isEmpty());
    QAction* help = w.form.action(QStringLiteral("mnuHelp"));
    const qsizetype i = bar->wrappedActions().indexOf(help);
    ASSERT_GE(i, 0) << "Help is the last menu, so the first to wrap";
    bar->secondRow()->actions().at(i)->trigger();
    ASSERT_TRUE(support::waitUntil([&] { return help->menu()->isVisible(); }));
    help->menu()->close();
    // Once the caption is short again every menu fits on one row.
    w.form.setVisible(ControlId::mnuReceiver, false);
    EXPECT_TRUE(bar->wrappedActions().isEmpty());
    EXPECT_FALSE(bar->secondRow()->isVisible());
}

TEST(FormReadability, ReadOutsNeverCoverTheStatusLine) {
    Window w;
    w.form.show();
    const QString stopped = QStringLiteral("Stopped 02:10:11    Scans/sec : 1.23456   Total Scans: 467");
    w.core.sessionLog().setStatusText(stopped);
    for (const auto& [sweeps, clients, xy] :
         {std::tuple{"467", "", ""}, std::tuple{"1234567", "12", "27.123 MHz 02:10:11"},
          std::tuple{"", "", ""}}) {
        w.form.setCaption(ControlId::LBLSweeps, QString::fromLatin1(sweeps));
        w.form.setCaption(ControlId::LBLClients, QString::fromLatin1(clients));
        w.form.setCaption(ControlId::LBLXY, QString::fromLatin1(xy));
        auto* status = w.form.findChild<QLabel*>(QStringLiteral("LBLCS"));
        QRect previous = status->geometry();
        for (const char* name : {"LBLSweeps", "LBLClients", "LBLXY"}) {
            auto* label = w.form.findChild<QLabel*>(QString::fromLatin1(name));
            if (label->text().isEmpty())
                continue;
            EXPECT_GE(label->x(), previous.right()) << name << " over the one before";
            EXPECT_GE(label->width(), label->sizeHint().width()) << name << " cut";
            previous = label->geometry();
        }
        // The usual status after a stop fits beside the read-outs.
        EXPECT_GE(status->contentsRect().width(), status->fontMetrics().horizontalAdvance(stopped)) << sweeps;
        EXPECT_TRUE(status->toolTip().isEmpty()) << sweeps;
    }
    // A status longer than the line keeps its whole text in the tooltip.
    const QString longer = stopped.repeated(3);
    w.core.sessionLog().setStatusText(longer);
    EXPECT_EQ(w.form.status(), longer);
    EXPECT_EQ(w.form.findChild<QLabel*>(QStringLiteral("LBLCS"))->toolTip(), longer);
}

// A status longer than the room beside the read-outs (a schedule waiting, the pointer over a
// chart) is shown whole; the read-outs go below it and cover neither it nor each other.
TEST(FormReadability, ALongStatusIsShownWholeBesideThePointerReadOut) {
    Window w;
    w.options.SW = 600;
    w.core.display().SW = 600;
    w.form.setDisplayedSweeps(600);
    w.form.show();
    const QString waiting =
        QStringLiteral("Schedule waiting: 12/19/2026 - 22:00:00 12/20/2026   04:30:00 Esc Cancels.");
    auto* status = w.form.findChild<QLabel*>(QStringLiteral("LBLCS"));
    auto label = [&](const char* name) { return w.form.findChild<QLabel*>(QString::fromLatin1(name)); };
    for (const auto& [sweeps, xy] :
         {std::pair{"", "26.123 MHz"}, std::pair{"1234.5", "26.123 MHz  ADC = 4095"}}) {
        w.core.sessionLog().setStatusText(waiting);
        w.form.setCaption(ControlId::LBLSweeps, QString::fromLatin1(sweeps));
        w.form.setCaption(ControlId::LBLXY, QString::fromLatin1(xy));
        EXPECT_GE(status->contentsRect().width(), status->fontMetrics().horizontalAdvance(waiting)) << xy;
        EXPECT_TRUE(status->toolTip().isEmpty()) << xy;
        QList<QRect> taken{status->geometry(), label("LBLADCres")->geometry()};
        if (!label("LBLBuff")->text().isEmpty())
            taken << label("LBLBuff")->geometry();
        for (const char* name : {"LBLSweeps", "LBLXY"}) {
            QLabel* l = label(name);
            if (l->text().isEmpty())
                continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << name << " cut";
            EXPECT_TRUE(w.form.centralWidget()->rect().contains(l->geometry())) << name;
            for (const QRect& other : std::as_const(taken))
                EXPECT_FALSE(l->geometry().intersects(other)) << name;
            taken << l->geometry();
        }
    }
    // A short status again: the read-outs come back beside it.
    w.core.sessionLog().setStatusText(QStringLiteral("Stopped"));
    EXPECT_EQ(label("LBLXY")->y(), status->y());
}

TEST(FormReadability, BoxesSlidersAndLinkBoxCarryTheirCaptionsAndTooltips) {
    Window w;
    w.form.show();
    const struct {
        const char* label;
        const char* caption;
        const char* box;
        const char* tip;
    } boxes[] = {
        {"LBLSFactor", "X-Scale Factor", "txtSFactor",
         "Enter Horizontal Scale Factor Here ( 1 = 1 Scan Line / Pixel)"},
        {"LBLLowF", "Low F (MHz)", "txtLowF", "Low frequency in MHz, 17 to below 30. Press Enter to apply."},
        {"LBLHiF", "Hi F (MHz)", "txtHiF",
         "High frequency in MHz, above 1 up to 3000. Press Enter to apply."},
    };
    for (const auto& b : boxes) {
        auto* label = w.form.findChild<QLabel*>(QString::fromLatin1(b.label));
        auto* box = w.form.findChild<QLineEdit*>(QString::fromLatin1(b.box));
        ASSERT_TRUE(label && box) << b.box;
        EXPECT_EQ(label->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(label->buddy(), box);
        EXPECT_EQ(box->toolTip(), QString::fromLatin1(b.tip));
        EXPECT_TRUE(label->isVisible() && label->width() >= label->sizeHint().width()) << b.label;
    }
    for (const char* slider : {"Slider1", "Slider2", "SliderColorGain", "SliderColorGain2"})
        EXPECT_EQ(w.form.findChild<QSlider*>(QString::fromLatin1(slider))->toolTip(),
                  QStringLiteral("Right click for text entry."));
    for (const char* box : {"txtColorOffset", "txtColorOffset2", "txtColorGain", "txtColorGain2"})
        EXPECT_EQ(w.form.findChild<QLineEdit*>(QString::fromLatin1(box))->toolTip(),
                  QStringLiteral("Press enter for slider."));
    auto* link = w.form.findChild<QAbstractButton*>(QStringLiteral("chkLinkControls"));
    EXPECT_EQ(link->text(), QStringLiteral("Link Color Controls"));
    EXPECT_EQ(
        link->toolTip(),
        QStringLiteral("Applies Color Offset and Color Gain to both channels of a dual channel receiver."));

    // The gain shows its value and its slider is as long as the offset's.
    w.core.colours().SetColorGain(2.5);
    auto* gainLabel = w.form.findChild<QLabel*>(QStringLiteral("LBLColorGain"));
    EXPECT_EQ(gainLabel->text(), QStringLiteral("Color Gain 2.5"));
    EXPECT_GE(gainLabel->width(), gainLabel->sizeHint().width());
    EXPECT_EQ(w.form.findChild<QSlider*>(QStringLiteral("SliderColorGain"))->width(),
              w.form.findChild<QSlider*>(QStringLiteral("Slider1"))->width());
}

TEST(FormReadability, CtrlHTogglesTheBottomDisplay) {
    Window w;
    w.form.show();
    QAction* hide = w.form.action(QStringLiteral("mnuHideBottomDisplay"));
    EXPECT_EQ(hide->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    ASSERT_TRUE(hide->isEnabled());
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    QTest::keyClick(&w.form, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(hide->isChecked());
    EXPECT_TRUE(w.core.display().HideLowerDisplay);
    QTest::keyClick(&w.form, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(hide->isChecked());
    EXPECT_FALSE(w.core.display().HideLowerDisplay);
}

TEST(FormReadability, HelpIsOnF1) {
    FormMain form;
    EXPECT_EQ(form.action(QStringLiteral("mnuOnLineHelp"))->shortcut(), QKeySequence(Qt::Key_F1));
}

}  // namespace
}  // namespace spectrograph::shell::testing
