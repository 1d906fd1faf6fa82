/*
 * Keeps the two charts' colour widgets and the ColourPanel in step. The constructor wires the
 * widgets first, then sets the panel's listener and shows the current view. From then on user
 * input goes to the panel or the controls, and each view the panel reports comes back through
 * show(), which compares it with m_shown and touches only the widgets whose fields changed. Charts
 * are numbered 1 and 2 for the panel and the controls, but 0 and 1 in the arrays here.
 */
#include "spectrograph/display/ui/colour_panel_form.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <functional>
#include <utility>

#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/ui/event_hook.h"

namespace spectrograph::display {
namespace {

// The type is tested before the cast, which is valid only for mouse events. The second press of a
// double click has another event type and does not count.
bool isRightPress(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

bool isEscape(const QEvent* event) {
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// A field set and not yet shown: remembered, then shown.
template <typename T, typename Show>
void follow(const std::optional<T>& now, std::optional<T>& last, Show&& show) {
    // An unset field means nothing to show, so the widget keeps what it has and last keeps its
    // value.
    if (!now || now == last)
        return;
    // Recorded before showing: setting a slider emits valueChanged, which calls the panel, and
    // should that lead back here the field already counts as shown.
    last = now;
    show(*now);
}

}  // namespace

ColourPanelForm::ColourPanelForm(ColourPanel& panel, ColourControls& colours,
                                 const std::array<ColourChartWidgets, 2>& widgets, QObject* parent)
    : QObject(parent), m_panel(panel), m_colours(colours) {
    for (std::size_t i = 0; i < 2; ++i) {
        const ColourChartWidgets& w = widgets[i];
        // The plain pointers become QPointers, so a widget destroyed before the form reads as null
        // and is skipped.
        m_widgets[i] = Chart{w.offset, w.offsetText, w.offsetLabel, w.gain, w.gainText, w.gainLabel};
    }
    for (const int chart : {1, 2}) {
        const Chart& w = m_widgets[chart == 1 ? 0 : 1];
        // The offset boxes start hidden: what was last shown says so. The gain slider's right
        // click toggles from what the logic knows: tell it how its box starts.
        if (w.offsetText)
            m_shown.charts[chart == 1 ? 0 : 1].offsetTextShown = !w.offsetText->isHidden();
        // Only the panel is told here; m_shown keeps no value for this box, so the first view that
        // carries the field is applied.
        if (w.gainText)
            m_panel.setGainTextShown(chart, !w.gainText->isHidden());
        connectChart(chart);
    }
    // The panel outlives the form and keeps this listener, so it holds a QPointer and does nothing
    // once the form is gone.
    m_panel.setListener([self = QPointer<ColourPanelForm>(this)](const ColourPanelView& view) {
        if (self)
            self->show(view);
    });
    // The widgets are already connected, so a slider moved by this first view reports its position
    // back to the panel.
    show(m_panel.view());
}

void ColourPanelForm::connectChart(int chart) {
    const Chart& w = m_widgets[chart == 1 ? 0 : 1];
    // The event hooks belong to the watched widgets and can outlive the form, so their actions use
    // the controls directly and not the form.
    ColourControls& colours = m_colours;
    if (w.offset) {
        // The slider's position is what its let-go reads.
        connect(w.offset, &QAbstractSlider::valueChanged, this,
                [this, chart](int value) { m_panel.setOffset(chart, value); });
        // Qt emits this when a mouse drag ends; a move by keyboard reaches the panel through
        // valueChanged alone.
        connect(w.offset, &QAbstractSlider::sliderReleased, this, [this, chart] {
            if (chart == 1)
                m_colours.slider1ButtonUp();
            else
                m_colours.slider2ButtonUp();
        });
        // A right click offers the slider's text box.
        new EventHook(w.offset, [&colours, chart](QEvent* e) {
            // The hook only observes, so the slider still gets the press afterwards.
            if (isRightPress(e))
                colours.sliderRightDown(chart);
        });
    }
    if (w.gain) {
        connect(w.gain, &QAbstractSlider::valueChanged, this,
                [this, chart](int value) { m_panel.setGain(chart, value); });
        connect(w.gain, &QAbstractSlider::sliderReleased, this,
                [this, chart] { m_colours.gainSliderButtonUp(chart); });
        // Gain takes the chart number in a single call for both charts, where the offset's let-go
        // has one method for each.
        new EventHook(w.gain, [&colours, chart](QEvent* e) {
            if (isRightPress(e))
                colours.gainSliderRightDown(chart);
        });
    }
    if (QLineEdit* box = w.offsetText)
        connect(box, &QLineEdit::returnPressed, this,
                [this, chart, box] { m_colours.txtColorOffsetEnter(chart, box->text()); });
    // Enter hands over the text as typed, without checking it here. Unlike the offset box, this
    // one also listens for Escape.
    if (QLineEdit* box = w.gainText) {
        connect(box, &QLineEdit::returnPressed, this,
                [this, chart, box] { m_colours.txtColorGainEnter(chart, box->text()); });
        // Escape returns to the slider.
        new EventHook(box, [&colours, chart](QEvent* e) {
            if (isEscape(e))
                colours.txtColorGainEscape(chart);
        });
    }
}

// m_shown is updated field by field as the view is applied, so a second call with the same view
// changes no widget.
void ColourPanelForm::show(const ColourPanelView& view) {
    for (std::size_t i = 0; i < 2; ++i)
        showChart(view.charts[i], m_shown.charts[i], m_widgets[i]);
}

// follow records a field before the action tests its widget, so a field whose widget is missing
// still counts as shown.
void ColourPanelForm::showChart(const ColourChartPanel& now, ColourChartPanel& last, const Chart& w) {
    // A maximum before a position, which it may limit.
    follow(now.offsetMaximum, last.offsetMaximum, [&](int max) {
        // With the slider's maximum at 100 and a view bringing maximum 200 and position 150,
        // setting the position first would stop at 100, and it would not be tried again because
        // 150 is already recorded.
        if (w.offset)
            w.offset->setMaximum(max);
    });
    follow(now.offset, last.offset, [&](int position) {
        if (w.offset)
            w.offset->setValue(position);
    });
    // Slider and text box have separate visibility fields; nothing here hides one when the other
    // appears.
    follow(now.offsetSliderShown, last.offsetSliderShown, [&](bool shown) {
        if (w.offset)
            w.offset->setVisible(shown);
    });
    follow(now.offsetText, last.offsetText, [&](const QString& text) {
        if (w.offsetText)
            w.offsetText->setText(text);
    });
    // The constructor recorded how this box starts, so a view saying hidden for a hidden box
    // changes nothing.
    follow(now.offsetTextShown, last.offsetTextShown, [&](bool shown) {
        if (w.offsetText)
            w.offsetText->setVisible(shown);
    });
    follow(now.offsetLabel, last.offsetLabel, [&](const QString& text) {
        if (w.offsetLabel)
            w.offsetLabel->setText(text);
    });
    follow(now.gain, last.gain, [&](int position) {
        if (w.gain)
            w.gain->setValue(position);
    });
    follow(now.gainSliderShown, last.gainSliderShown, [&](bool shown) {
        if (w.gain)
            w.gain->setVisible(shown);
    });
    follow(now.gainText, last.gainText, [&](const QString& text) {
        if (w.gainText)
            w.gainText->setText(text);
    });
    follow(now.gainTextShown, last.gainTextShown, [&](bool shown) {
        if (w.gainText)
            w.gainText->setVisible(shown);
    });
    follow(now.gainLabel, last.gainLabel, [&](const QString& text) {
        if (w.gainLabel)
            w.gainLabel->setText(text);
    });
    follow(now.gainLabelShown, last.gainLabelShown, [&](bool shown) {
        if (w.gainLabel)
            w.gainLabel->setVisible(shown);
    });
}

}  // namespace spectrograph::display
