/*
 * Checks that a run-buttons state object drives two real Qt push buttons: the tests change the
 * state through its setters and read text, enabled and visible back from the widgets. Each case
 * gets a fresh panel, so a change left by one case cannot satisfy the next. The last test destroys
 * the widgets first and goes on using the state.
 */
#include "spectrograph/acquisition/ui/run_buttons_form.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace spectrograph::acquisition {
namespace {

struct Panel {
    QWidget window;
    // The window owns both buttons as their parent, so they are not deleted by hand.
    QPushButton* start = new QPushButton(QStringLiteral("start"), &window);
    QPushButton* save = new QPushButton(QStringLiteral("save"), &window);
    state::RunButtons buttons;
    Panel() {
        bindRunButtons(buttons, {start, save});
        // A child widget counts as visible when its window is shown too; without this the
        // visibility checks would read false.
        window.show();
    }
};

// The binding shows the logic's first view at once: Start usable, the save toggle away.
TEST(RunButtonsForm, BindingShowsTheFirstView) {
    Panel p;
    EXPECT_EQ(p.start->text(), QStringLiteral("&Start"));
    EXPECT_TRUE(p.start->isEnabled());
    EXPECT_TRUE(p.start->isVisible());
    EXPECT_EQ(p.save->text(), QStringLiteral("&Start Saving"));
    EXPECT_FALSE(p.save->isVisible());
}

// Each change the logic makes reaches the buttons.
TEST(RunButtonsForm, EveryChangeReachesTheButtons) {
    struct Case {
        const char* what;
        std::function<void(state::RunButtons&)> set;
        std::function<void(const Panel&)> check;
    };
    const Case cases[] = {
        {"start caption", [](state::RunButtons& b) { b.setStartCaption(QStringLiteral("&Stop")); },
         [](const Panel& p) { EXPECT_EQ(p.start->text(), QStringLiteral("&Stop")); }},
        {"start disabled", [](state::RunButtons& b) { b.setStartEnabled(false); },
         [](const Panel& p) { EXPECT_FALSE(p.start->isEnabled()); }},
        {"start hidden", [](state::RunButtons& b) { b.setStartVisible(false); },
         [](const Panel& p) { EXPECT_FALSE(p.start->isVisible()); }},
        {"save caption", [](state::RunButtons& b) { b.setSaveCaption(QStringLiteral("&Stop Saving")); },
         [](const Panel& p) { EXPECT_EQ(p.save->text(), QStringLiteral("&Stop Saving")); }},
        {"save shown", [](state::RunButtons& b) { b.setSaveVisible(true); },
         [](const Panel& p) { EXPECT_TRUE(p.save->isVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p;
        const state::RunButtonsView before = p.buttons.view();
        c.set(p.buttons);
        // A setter that changed nothing fails here, even if the widget happens to hold the
        // expected value.
        EXPECT_NE(p.buttons.view(), before);
        c.check(p);
    }
}

// A button that goes before the logic ends its binding; later changes do not reach it.
TEST(RunButtonsForm, ButtonsThatWentAreLeftAlone) {
    auto window = std::make_unique<QWidget>();
    state::RunButtons buttons;
    bindRunButtons(buttons, {new QPushButton(window.get()), new QPushButton(window.get())});
    // Deletes both buttons through their parent while the state they were bound to lives on.
    window.reset();
    buttons.setStartCaption(QStringLiteral("&Stop"));
    buttons.setSaveVisible(true);
    EXPECT_EQ(buttons.view().startCaption, QStringLiteral("&Stop"));
}

}  // namespace
}  // namespace spectrograph::acquisition
