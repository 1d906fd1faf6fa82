// The main window's control state has one home: what the logic sets there the window shows, what
// the user changes in the window the logic reads back from there.

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "spectrograph/display/waterfall.h"
#include "spectrograph/shell/tests/form_window.h"

namespace spectrograph::shell::testing {
namespace {

TEST(ControlState, WhatTheLogicSetsIsShownAndWhatTheUserChangesIsReadBack) {
    Window w;
    w.form.show();
    state::ControlSurface& logic = w.core.controls();

    // A typed box.
    auto* hiF = w.form.widget<QLineEdit>(ControlId::txtHiF);
    logic.setCaption(ControlId::txtHiF, QStringLiteral("28"));
    EXPECT_EQ(hiF->text(), QStringLiteral("28"));
    hiF->selectAll();
    QTest::keyClicks(hiF, QStringLiteral("31.5"));
    EXPECT_EQ(w.core.controlModel().caption(ControlId::txtHiF), QStringLiteral("31.5"));

    // A check box.
    auto* avg = w.form.widget<QCheckBox>(ControlId::chkAvg);
    logic.setVisible(ControlId::chkAvg, true);
    logic.setChecked(ControlId::chkAvg, true);
    EXPECT_TRUE(avg->isChecked());
    QTest::mouseClick(avg, Qt::LeftButton);
    EXPECT_FALSE(avg->isChecked());
    EXPECT_FALSE(w.core.controlModel().isChecked(ControlId::chkAvg));

    // A slider, its range and its position.
    auto* limit = w.form.widget<QAbstractSlider>(ControlId::SliderLimit);
    logic.setMaximum(ControlId::SliderLimit, 4095);
    logic.setValue(ControlId::SliderLimit, 4095);
    EXPECT_EQ(limit->maximum(), 4095);
    EXPECT_EQ(limit->value(), 4095);
    limit->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(w.core.controlModel().value(ControlId::SliderLimit), 4095 - limit->pageStep());

    // The status line is the caption of LBLCS, which the session log sets.
    w.core.sessionLog().setStatusText(QStringLiteral("Stand Alone Mode"));
    EXPECT_EQ(w.form.status(), QStringLiteral("Stand Alone Mode"));
    EXPECT_EQ(w.core.controlModel().caption(ControlId::LBLCS), QStringLiteral("Stand Alone Mode"));
}

// "NO DISPLAY" set by the charts again after another status line was shown is shown again.
TEST(ControlState, AStatusSetAgainAfterAnotherIsShownAgain) {
    Window w;
    w.core.waterfall().mnuNoDisplayClick();
    ASSERT_EQ(w.form.status(), QStringLiteral("NO DISPLAY"));
    w.core.sessionLog().setStatusText(QStringLiteral("Stand Alone Mode"));
    ASSERT_EQ(w.form.status(), QStringLiteral("Stand Alone Mode"));
    w.core.waterfall().mnuNoDisplayClick();
    w.core.waterfall().mnuNoDisplayClick();
    EXPECT_EQ(w.form.status(), QStringLiteral("NO DISPLAY"));
}

// Choosing the colour process in use again: the click takes the check mark off, the command puts
// it back.
TEST(ControlState, AColourProcessChosenAgainKeepsItsCheckMark) {
    for (const ControlId entry : {ControlId::mnuColorMultiply, ControlId::mnuNoMultiply}) {
        Window w;
        QAction* action = w.form.action(entry);
        action->trigger();
        ASSERT_TRUE(action->isChecked()) << entry;
        action->trigger();
        EXPECT_TRUE(action->isChecked()) << entry;
        EXPECT_TRUE(w.core.controlModel().isChecked(entry)) << entry;
    }
}

}  // namespace
}  // namespace spectrograph::shell::testing
