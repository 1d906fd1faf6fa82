/*
 * Ties two line edits to a BandBoxes in both directions: typing updates the band, and the band's
 * listener writes texts back.
 */
#include "spectrograph/acquisition/ui/band_boxes_form.h"

#include <QLineEdit>
#include <QPointer>

namespace spectrograph::acquisition {

namespace {

// A box already showing the text keeps its cursor.
void show(QLineEdit* box, const QString& text) {
    // Writing only a differing text also ends the round trip from box to band and back.
    if (box && box->text() != text)
        box->setText(text);
}

}  // namespace

// The connections hold the band by reference, so it must outlive the boxes.
void bindBandBoxes(state::BandBoxes& band, const BandBoxControls& controls) {
    QPointer<QLineEdit> low = controls.low;
    QPointer<QLineEdit> high = controls.high;
    if (low) {
        band.setLowText(low->text());
        QObject::connect(low, &QLineEdit::textChanged, low,
                         [&band](const QString& text) { band.setLowText(text); });
    }
    if (high) {
        band.setHighText(high->text());
        QObject::connect(high, &QLineEdit::textChanged, high,
                         [&band](const QString& text) { band.setHighText(text); });
    }
    band.setListener([low, high](const state::BandTexts& texts) {
        show(low, texts.low);
        show(high, texts.high);
    });
}

}  // namespace spectrograph::acquisition
