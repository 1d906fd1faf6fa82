#include "dorvane/planner/ui/form_time_zones.h"

#include "dorvane/planner/observer_editor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace dorvane::planner::ui {

namespace {

class ZoneChart : public QLabel {
public:
    ZoneChart(FormTimeZones* form, const QImage& map) : QLabel(form), m_form(form) {
        setObjectName(QStringLiteral("picZones"));
        QImage chart = map.convertToFormat(QImage::Format_RGB32);
        QPainter p(&chart);
        const double zoneWidth = 15.0 / kDegreesPerPixel;
        // Bands centred on each whole-hour meridian.
        for (int zone = -12; zone <= 12; ++zone) {
            const double centre = kWorldMapWidth / 2.0 + zone * zoneWidth;
            const QRectF band(centre - zoneWidth / 2, 0, zoneWidth, kWorldMapHeight);
            p.fillRect(band, (zone % 2 == 0) ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 40));
            p.setPen(Qt::yellow);
            p.drawText(band.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QString::number(zone));
        }
        setPixmap(QPixmap::fromImage(chart));
        setFixedSize(chart.size());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_form->pickAt(static_cast<int>(event->position().x()));
    }

private:
    FormTimeZones* m_form;
};

}  // namespace

FormTimeZones::FormTimeZones(const QImage& map, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormTimeZones"));
    setWindowTitle(QStringLiteral("Time Zone"));
    auto* chart = new ZoneChart(this, map);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(ok, &QPushButton::clicked, this, &FormTimeZones::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &FormTimeZones::cmdCancel_Click);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chart);
    layout->addLayout(buttons);
}

int FormTimeZones::zoneAtColumn(int x) {
    const double eastLongitude = x * kDegreesPerPixel - 180.0;
    return static_cast<int>(std::lround(eastLongitude / 15.0));
}

void FormTimeZones::pickAt(int x) {
    m_picked = zoneAtColumn(x);
    setWindowTitle(QStringLiteral("Time Zone  ") + QString::number(static_cast<int>(m_picked)));
}

void FormTimeZones::cmdOK_Click() {
    accept();
}

void FormTimeZones::cmdCancel_Click() {
    m_picked = kNoZone;
    reject();
}

}  // namespace dorvane::planner::ui
