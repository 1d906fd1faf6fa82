/*
 * Shows Jupiter's daily track on a plane of central meridian longitude against Io phase, with a
 * sprite at the present point. Drawing is in two layers on one image: PlotDay() rebuilds
 * background, scale and track, and PlotJup() then puts the sprite on it. A timer or refresh
 * normally needs only PlotJup(); GetPointer() calls PlotDay() when the date has changed, and a
 * clicked option runs both in that order. The read-outs follow the mouse over the plane and return
 * to the present point when it moves over the window around it.
 */
#include "dorvane/skyviews/ui/form_cmio_plane.h"

#include "common/date_value.h"
#include "dorvane/engine/text_helpers.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/chart_settings.h"
#include "dorvane/skyviews/cmio_plane.h"
#include "dorvane/skyviews/ui/chart_picture.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace dorvane::skyviews::ui {

namespace {

// The legend: three samples of track over the plane's blue, with their captions.
QPixmap legendPicture() {
    QPixmap pm(96, 181);
    pm.fill(QColor(0, 0, 150));
    QPainter p(&pm);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 2, 96, 14), Qt::AlignHCenter, QStringLiteral("Jupiter Track"));
    struct Sample {
        QColor colour;
        Qt::PenStyle style;
        const char* caption;
        bool labels;
    } samples[] = {{Qt::white, Qt::SolidLine, "Above horizon", true},
                   {QColor(0, 255, 255), Qt::SolidLine, "Below horizon", false},
                   {Qt::white, Qt::DotLine, "Next day", false}};
    // Each sample takes 50 pixels. For the first, y is 30: the line rises from (10, 50) to (80,
    // 30) and its caption starts at 56. The third has y 130 and a caption box from 156 to 170,
    // which still fits the height of 181.
    int y = 30;
    for (const Sample& s : samples) {
        p.setPen(QPen(s.colour, 1, s.style));
        p.drawLine(10, y + 20, 80, y);
        p.setPen(Qt::white);
        if (s.labels) {
            p.drawText(8, y + 30, QStringLiteral("3"));
            p.drawText(78, y + 12, QStringLiteral("4"));
        }
        p.drawText(QRect(0, y + 26, 96, 14), Qt::AlignHCenter, QString::fromLatin1(s.caption));
        y += 50;
    }
    return pm;
}

}  // namespace

FormCMIoPlane::FormCMIoPlane(const ChartServices& services, QWidget* parent)
    : ChartWindow(services, "FormCMIoPlane", "cmio", parent) {
    setWindowTitle(QStringLiteral("CmIII - Io Plane Display"));
    // Without tracking, mouseMoveEvent() would run only while a button is held, and the read-outs
    // would keep the last pointer values after the mouse left the plane.
    setMouseTracking(true);
    Pic1 = new ChartPicture("Pic1", this);
    Pic1->setFixedSize(kPlaneSize, kPlaneSize);
    // The labels used here are created further down. That works because the lambda looks up the
    // members when the pointer moves, not when it is connected.
    connect(Pic1, &ChartPicture::pointerMoved, this, [this](int x, int y) {
        const PlaneReadout r = planePointerReadout(x, y, m_cmlShift, m_services.state.probability);
        LBLCML->setText(r.LBLCML);
        LBLioPhase->setText(r.LBLioPhase);
        LBLProb->setText(r.LBLProb);
    });

    auto* grid = new QGridLayout(this);
    grid->addWidget(Pic1, 0, 0);
    auto* under = new QVBoxLayout;
    under->addWidget(namedLabel(this, "Label2", QStringLiteral("System III Central Meridian Longitude")), 0,
                     Qt::AlignHCenter);
    auto* boxes = new QHBoxLayout;
    chkShowLegend = option("chkShowLegend", QStringLiteral("Show Legend"), ChartSwitch::PlaneShowLegend);
    ChkShowScale = option("ChkShowScale", QStringLiteral("ShowScale"), ChartSwitch::PlaneShowScale);
    ChkShowScale->setToolTip(QStringLiteral("Show scale markings on the perimeter of chart."));
    chkShowZones = option("chkShowZones", QStringLiteral("Show Zones"), ChartSwitch::PlaneShowZones);
    chkShift45 = option("chkShift45", QStringLiteral("Shift Display 45 deg."), ChartSwitch::PlaneShift45);
    for (QCheckBox* b : {chkShowLegend, ChkShowScale, chkShowZones, chkShift45})
        boxes->addWidget(b);
    under->addLayout(boxes);
    grid->addLayout(under, 1, 0);

    auto* column = new QVBoxLayout;
    column->addWidget(namedLabel(this, "Label3", QStringLiteral("Io Phase Axis")));
    column->addWidget(namedLabel(this, "Label1", QStringLiteral("Last Plotted...")));
    LBLDateFormat = namedLabel(this, "LBLDateFormat", QStringLiteral("YYYY MM DD"));
    QFont small = LBLDateFormat->font();
    small.setPointSizeF(6.75);
    LBLDateFormat->setFont(small);
    column->addWidget(LBLDateFormat);
    LBLDate = namedLabel(this, "LBLDate", QStringLiteral("Date:"));
    LBLTime = namedLabel(this, "LBLTime", QStringLiteral("Time:"));
    LBLCML = namedLabel(this, "LBLCML", QStringLiteral("CML:"));
    LBLioPhase = namedLabel(this, "LBLioPhase", QStringLiteral("Io Phase:"));
    LBLProb = namedLabel(this, "LBLProb", QStringLiteral("Prob:"));
    for (QLabel* l : {LBLDate, LBLTime, LBLCML, LBLioPhase})
        column->addWidget(l);
    auto* probRow = new QHBoxLayout;
    probRow->addWidget(LBLProb);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("cmdProbHelp"));
    help->setFixedWidth(24);
    connect(help, &QPushButton::clicked, this, [this] {
        // A replaced openDocument gets the path even when it is empty; the desktop is asked only
        // when the page was found.
        const QString page = m_services.findFile(QStringLiteral("about_cml.htm"));
        if (openDocument)
            openDocument(page);
        else if (!page.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    });
    probRow->addWidget(help);
    column->addLayout(probRow);
    Image1 = namedLabel(this, "Image1");
    Image1->setPixmap(legendPicture());
    column->addWidget(Image1);
    column->addStretch();
    ImageCamera = cameraButton(this);
    connect(ImageCamera, &QToolButton::clicked, this, [this] { snapshot(*Pic1, *ImageCamera); });
    column->addWidget(ImageCamera, 0, Qt::AlignRight);
    grid->addLayout(column, 0, 1, 2, 1);

    // The shift must be known before GetPointer(), because its first call draws the scale and the
    // track with it.
    m_cmlShift = on(chkShift45) ? 45 : 0;
    Image1->setVisible(on(chkShowLegend));
    // CreateBackground() leaves the image alone when no picture can be loaded, so a black plane of
    // the right size has to be there to draw on.
    m_plane = QImage(kPlaneSize, kPlaneSize, QImage::Format_RGB32);
    m_plane.fill(Qt::black);
    GetPointer();
    PlotJup();
    startTimerIfRealTime(6000);
}

QCheckBox* FormCMIoPlane::option(const char* name, const QString& caption, ChartSwitch which) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(readChartSwitch(m_services.settings, which));
    connect(box, &QCheckBox::clicked, this, [this, box, which] { optionClicked(box, which); });
    return box;
}

bool FormCMIoPlane::on(const QCheckBox* box) const {
    return box->isChecked();
}

void FormCMIoPlane::optionClicked(QCheckBox* box, ChartSwitch which) {
    storeChartSwitch(m_services.settings, which, box->isChecked());
    // The shift is updated before the redraw, as background, scale, track and sprite position all
    // depend on it.
    if (box == chkShift45)
        m_cmlShift = box->isChecked() ? 45 : 0;
    if (box == chkShowLegend)
        Image1->setVisible(box->isChecked());
    // PlotDay() wipes the sprite along with the old background, so PlotJup() has to follow.
    PlotDay();
    PlotJup();
}

void FormCMIoPlane::UpdateCMIoPlane() {
    GetPointer();
    PlotJup();
}

void FormCMIoPlane::GetPointer() {
    const engine::PlannerState& s = m_services.state;
    // The track belongs to a date: redraw it whenever the date changes.
    const double day = std::floor(s.clock.ProgramTime);
    if (day != m_plottedDay) {
        m_plottedDay = day;
        PlotDay();
    }
    if (s.clock.RealTimeMode)
        m_pointer = minuteIndex(m_services.gmt.currentGmt());
}

void FormCMIoPlane::CreateBackground() {
    QImage picture;
    // The picture is chosen by three of the boxes. The scale is not among them because it is drawn
    // on top afterwards.
    const QString path =
        m_services.findFile(planePictureName(on(chkShift45), on(chkShowLegend), on(chkShowZones)));
    if (path.isEmpty() || !picture.load(path))
        return;  // the plane keeps its previous image
    // Scaled to the exact square, ignoring the picture's own proportions, since tracks, sprite and
    // pointer read-outs are all worked out for a plane of kPlaneSize pixels.
    m_plane = picture.convertToFormat(QImage::Format_RGB32).scaled(kPlaneSize, kPlaneSize);
    m_sprite.forget();
    if (on(ChkShowScale))
        drawPlaneScale(m_plane, m_cmlShift, QFontInfo(font()).pointSize());
}

void FormCMIoPlane::PlotDay() {
    // Remembered so that a timer that was off, as with a fixed time, is not started by the redraw.
    // Restarting also begins a full new interval.
    const bool wasRunning = m_timer.isActive();
    m_timer.stop();
    CreateBackground();
    m_sprite.forget();
    const engine::PlannerState& s = m_services.state;
    std::vector<QRectF> scaleLabels;
    // Measured with the same shift and font size that CreateBackground() used, so these boxes
    // match the scale labels already drawn; drawDayTrack() receives them together with the track.
    if (on(ChkShowScale))
        for (const PlaneLabel& label : planeScaleLabels(m_plane, m_cmlShift, QFontInfo(font()).pointSize()))
            scaleLabels.push_back(label.box);
    drawDayTrack(m_plane, s.track, m_cmlShift, s.clock.UseGMT, s.observer.ObserverTZ, scaleLabels);
    Pic1->setImage(m_plane);
    if (wasRunning)
        m_timer.start();
}

void FormCMIoPlane::PlotJup() {
    const bool wasRunning = m_timer.isActive();
    m_timer.stop();
    const ChartMoment m = chartMoment(m_services.state, m_pointer);
    // Kept as members because mouseMoveEvent() shows them again later. Only the sprite moves here;
    // the day's track is not redrawn.
    m_currentCml = static_cast<float>(m.cmlIII);
    m_currentIo = static_cast<float>(m.ioPhase);
    LBLCML->setText(QStringLiteral("CML: ") + shownNumber(m_currentCml, u"###.#"));
    LBLioPhase->setText(QStringLiteral("Io Phase: ") + shownNumber(m_currentIo, u"###.#"));
    const QPoint corner = planeSpriteCorner(m_currentCml, m_currentIo, m_cmlShift);
    m_sprite.move(m_plane, corner.x(), corner.y(), jupiterPicture());
    Pic1->setImage(m_plane);
    DoCaption();
    if (wasRunning)
        m_timer.start();
}

void FormCMIoPlane::DoCaption() {
    const engine::PlannerState& s = m_services.state;
    const bool real = s.clock.RealTimeMode;
    const bool gmt = s.clock.UseGMT;
    const double base = real ? s.clock.ProgramTime : s.clock.FixedTime;
    // The zone is in hours and is added, so zones west of Greenwich are negative. With -5, 45000.5
    // (noon GMT) becomes about 45000.2917, shown as 07:00:00. Near midnight the date changes with
    // it, because date and time are both formatted from the shifted value.
    const double shown = gmt ? base : base + s.observer.ObserverTZ / 24.0;
    // A local copy goes into the formatting call and from there to the label, so the shared state
    // is only read.
    QString caption = s.DateFormatCaption;
    const QString date = engine::FormatDateByPreference(shown, s.DFormat, caption);
    const QString time = common::formatDate(shown, u"hh:nn:ss");
    if (real) {
        setWindowTitle(gmt ? QStringLiteral("CML-Io Phase Plane GMT Real Time")
                           : QStringLiteral("CML-Io Phase Plane Local Real Time"));
    } else {
        setWindowTitle(QStringLiteral("CML-Io Phase Plane ") + time + QStringLiteral("   ") + date +
                       (gmt ? QStringLiteral(" GMT (FIXED)") : QStringLiteral(" Local (FIXED)")));
    }
    LBLTime->setText(time);
    LBLDate->setText(date);
    LBLDateFormat->setText(caption);
}

void FormCMIoPlane::mouseMoveEvent(QMouseEvent* event) {
    // The stored point holds true longitudes, so no shift is passed here. The handler for the
    // plane starts from pixels and therefore needs it.
    const PlaneReadout r = planeReadout(m_currentCml, m_currentIo, m_services.state.probability);
    LBLCML->setText(r.LBLCML);
    LBLioPhase->setText(r.LBLioPhase);
    LBLProb->setText(r.LBLProb);
    ChartWindow::mouseMoveEvent(event);
}

}  // namespace dorvane::skyviews::ui
