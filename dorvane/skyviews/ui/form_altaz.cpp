/*
 * Shows the day's sky paths of Jupiter and the Sun on a prepared background, with a sprite for
 * each body at the current minute. AllPlots() does the main work: it starts from a clean
 * background, draws the ticked paths, places the sprites on top, hands the picture to the widget
 * and refreshes the labels. The two tick boxes decide what is drawn and keep their state in the
 * settings. GetPointer() supplies the minute index that chartMoment() turns into positions, and it
 * moves on only in real-time mode.
 */
#include "dorvane/skyviews/ui/form_altaz.h"

#include "common/number_text.h"
#include "dorvane/skyviews/altaz_chart.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/chart_settings.h"
#include "dorvane/skyviews/ui/chart_picture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace dorvane::skyviews::ui {

FormAltAz::FormAltAz(const ChartServices& services, QWidget* parent)
    : ChartWindow(services, "FormAltAz", "altaz", parent) {
    setWindowTitle(QStringLiteral("Jupiter Altitude vs Azimuth Display"));
    Pic1 = new ChartPicture("Pic1", this);
    Pic1->setFixedSize(kAltAzWidth, kAltAzHeight);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Pic1, 0, 0, 1, 2);
    QFont small = font();
    small.setPointSize(7);
    LBLaltAz = namedLabel(this, "LBLaltAz", QStringLiteral("AltAz:"));
    LBLaltAz->setFont(small);
    LBLDateTime = namedLabel(this, "LBLDateTime", QStringLiteral("Time/Date:"));
    grid->addWidget(LBLaltAz, 1, 0);
    grid->addWidget(LBLDateTime, 1, 1, Qt::AlignRight);
    auto* row = new QHBoxLayout;
    ImageCamera = cameraButton(this);
    connect(ImageCamera, &QToolButton::clicked, this, [this] { snapshot(*Pic1, *ImageCamera); });
    row->addWidget(ImageCamera);
    // The Sun's box is read first, as the window always did.
    ChkPlotSun = plotBox("ChkPlotSun", QStringLiteral("Plot Sun"),
                         QStringLiteral("Show Sun plot in yellow when checked."), ChartSwitch::AltAzPlotSun);
    ChkPlotJupiter =
        plotBox("ChkPlotJupiter", QStringLiteral("Plot Jupiter"),
                QStringLiteral("Show Jupiter plot in white when checked."), ChartSwitch::AltAzPlotJupiter);
    row->addWidget(ChkPlotJupiter);
    row->addWidget(ChkPlotSun);
    row->addStretch();
    grid->addLayout(row, 2, 0, 1, 2);

    // The first drawing has to wait until the boxes and labels exist: AllPlots() reads both tick
    // boxes and ends in DoLabels(), which writes to both labels.
    GetPointer();
    AllPlots();
    startTimerIfRealTime(1000);
}

QCheckBox* FormAltAz::plotBox(const char* name, const QString& caption, const QString& tip,
                              ChartSwitch which) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    // setChecked() does not raise clicked, so loading the stored state neither writes it back nor
    // starts a drawing before the window is complete.
    box->setChecked(readChartSwitch(m_services.settings, which));
    connect(box, &QCheckBox::clicked, this, [this, which](bool on) {
        storeChartSwitch(m_services.settings, which, on);
        AllPlots();
    });
    return box;
}

void FormAltAz::UpdateAltAz() {
    GetPointer();
    AllPlots();
    DoLabels();
}

void FormAltAz::GetPointer() {
    // With a fixed time the index keeps its last value, which is 0 if the window has not yet been
    // updated in real time.
    if (m_services.state.clock.RealTimeMode)
        m_pointer = minuteIndex(m_services.gmt.currentGmt());
}

void FormAltAz::AllPlots() {
    const engine::PlannerState& s = m_services.state;
    // A deep copy, so paths and sprites do not mark the background that later drawings start from.
    // What the sprites had saved belongs to the picture just replaced and is forgotten with it.
    m_chart = altAzBackground().copy();
    m_jupiter.forget();
    m_sun.forget();
    const engine::TrackTables& t = s.track;
    common::LabelSpace labels = altAzLabelSpace();
    if (ChkPlotJupiter->isChecked())
        drawAltAzPath(m_chart, AltAzBody::Jupiter, t.TrackJupAlt, t.TrackJupAz, s.clock.UseGMT,
                      s.observer.ObserverTZ, labels);
    if (ChkPlotSun->isChecked())
        drawAltAzPath(m_chart, AltAzBody::Sun, t.TrackSunAlt, t.TrackSunAz, s.clock.UseGMT,
                      s.observer.ObserverTZ, labels);
    GetPointer();
    const ChartMoment m = chartMoment(s, m_pointer);
    if (ChkPlotJupiter->isChecked()) {
        const QPoint at = altAzSpriteCorner(m.jupiter.azimuth, m.jupiter.altitude);
        m_jupiter.move(m_chart, at.x(), at.y(), jupiterPicture());
    }
    // The Sun's sprite is placed after Jupiter's, so it is the upper one where the two meet.
    if (ChkPlotSun->isChecked()) {
        const QPoint at = altAzSpriteCorner(m.sun.azimuth, m.sun.altitude);
        m_sun.move(m_chart, at.x(), at.y(), sunPicture());
    }
    Pic1->setImage(m_chart);
    DoLabels();
}

void FormAltAz::DoLabels() {
    const engine::PlannerState& s = m_services.state;
    // In real time the label follows the running program time; otherwise it shows the time the
    // user fixed.
    const double shown = s.clock.RealTimeMode ? s.clock.ProgramTime : s.clock.FixedTime;
    QFont f = LBLDateTime->font();
    f.setBold(s.clock.UseGMT);
    f.setPointSize(s.clock.UseGMT ? 6 : 7);
    LBLDateTime->setFont(f);
    LBLDateTime->setText(altAzTimeLabel(shown, s.clock.UseGMT, s.observer.ObserverTZ));
    LBLaltAz->setText(altAzLabel(s.moment.jupiter.altitudeDegrees, s.moment.jupiter.azimuthDegrees));
}

}  // namespace dorvane::skyviews::ui
