/*
 * Copies the state of the run buttons onto two push buttons, once at binding and again at each
 * call of the listener.
 */
#include "spectrograph/acquisition/ui/run_buttons_form.h"

#include <QPointer>
#include <QPushButton>

namespace spectrograph::acquisition {

void showRunButtons(const RunButtonControls& controls, const state::RunButtonsView& view) {
    // A missing button is skipped.
    if (controls.start) {
        controls.start->setText(view.startCaption);
        controls.start->setEnabled(view.startEnabled);
        controls.start->setVisible(view.startVisible);
    }
    if (controls.save) {
        controls.save->setText(view.saveCaption);
        controls.save->setVisible(view.saveVisible);
    }
}

void bindRunButtons(state::RunButtons& buttons, const RunButtonControls& controls) {
    // QPointer turns null when its button is deleted, so the listener may outlive the window.
    QPointer<QPushButton> start = controls.start;
    QPointer<QPushButton> save = controls.save;
    buttons.setListener([start, save](const state::RunButtonsView& view) {
        showRunButtons({start, save}, view);
    });
    showRunButtons(controls, buttons.view());
}

}  // namespace spectrograph::acquisition
