/*
 * Shows a world map in a dialog and turns a click into a time zone number. The map widget reports
 * pointer positions to the form, which keeps the x of the last one that lay in the zone bar. A
 * left click converts that x to a zone and puts the number in the window title. The caller reads
 * the picked zone after the dialog closes; the Cancel button puts it back to the no-pick value.
 */
#include "dorvane/planner/ui/form_time_zones.h"

#include "dorvane/planner/time_zone_bar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

namespace {

class ZoneMap : public QWidget {
public:
    ZoneMap(FormTimeZones* form, const QImage& map) : QWidget(form), m_form(form), m_map(map) {
        setObjectName(QStringLiteral("picZones"));
        setFixedSize(kZoneMapWidth, kZoneMapHeight);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, m_map);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_form->pointerMoved(static_cast<float>(event->position().x()),
                             static_cast<float>(event->position().y()));
    }
    // The press stops here and does not go on to the form, whose own mousePressEvent would
    // otherwise pick a second time.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        // Takes the press position first, so a press in the bar picks its own column even if no
        // move came before it.
        m_form->pointerMoved(static_cast<float>(event->position().x()),
                             static_cast<float>(event->position().y()));
        m_form->Form_Click();
    }

private:
    FormTimeZones* m_form;
    QImage m_map;
};

}  // namespace

FormTimeZones::FormTimeZones(const QImage& map, QWidget* parent) : QDialog(parent), m_picked(kNoZonePicked) {
    setObjectName(QStringLiteral("FormTimeZones"));
    setWindowTitle(
        QStringLiteral("Time Zones  - Select the appropriate time zone from the bar at the bottom."));
    auto* picture = new ZoneMap(this, map);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Without this, Enter could press a button, as push buttons in a dialog are auto-default.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &FormTimeZones::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormTimeZones::cmdCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FormTimeZones::pointerMoved(float x, float y) {
    if (y >= static_cast<float>(kZoneBarTop))
        m_lastPointerX = x;
}

void FormTimeZones::getTZ() {
    // A click above the bar picks the column remembered earlier, or the one at x = 0 if the
    // pointer has not yet been in the bar.
    m_picked = zoneForPointerX(m_lastPointerX);
}

void FormTimeZones::Form_Click() {
    getTZ();
    setWindowTitle(QStringLiteral("Time Zone  ") + QString::number(m_picked));
}

void FormTimeZones::mousePressEvent(QMouseEvent* event) {
    // A click beside the map (not on a button) picks too.
    if (event->button() == Qt::LeftButton)
        Form_Click();
    QDialog::mousePressEvent(event);
}

void FormTimeZones::cmdOK_Click() {
    accept();
}

void FormTimeZones::cmdCancel_Click() {
    // Clears a zone clicked earlier, so the caller does not read it after a cancel.
    m_picked = kNoZonePicked;
    reject();
}

}  // namespace dorvane::planner::ui
