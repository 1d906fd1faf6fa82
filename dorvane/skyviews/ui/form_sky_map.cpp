/*
 * Shows the sky over the observer at one moment, with stars, tracks, horizon and antenna as
 * chosen, and beside it the positions and the time. UpdateSkymap does the drawing: it collects the
 * planner state, m_options, m_stars, m_horizon and m_antenna, makes a new image and refreshes the
 * labels. The check boxes change an option, store it and redraw, while the file buttons replace
 * the horizon or the antenna. The constructor loads all of this first, then lays out the widgets
 * and only then draws, because the image is sized from the laid-out picture.
 */
#include "dorvane/skyviews/ui/form_sky_map.h"

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/number_text.h"
#include "dorvane/engine/text_helpers.h"
#include "dorvane/skyviews/antenna_drawing.h"
#include "dorvane/skyviews/chart_settings.h"
#include "dorvane/skyviews/ui/chart_picture.h"
#include "dorvane/skyviews/ui/form_define_ant.h"
#include "dorvane/skyviews/ui/form_find_ant.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvane::skyviews::ui {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// A name typed without an extension gets ".txt".
QString withTxtExtension(const QString& path) {
    // "site" becomes "site.txt", while "site.dat" and "north.site" stay as they are, since
    // whatever follows the last dot counts as an extension.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".txt") : path;
}
}  // namespace

FormSkyMap::FormSkyMap(const ChartServices& services, QWidget* parent)
    : ChartWindow(services, "FormSkyMap", "skymap", parent) {
    setWindowTitle(QStringLiteral("SkyMap"));
    m_picture = new ChartPicture("PicSkyMap", this);
    connect(m_picture, &ChartPicture::pointerMoved, this, &FormSkyMap::showPointer);

    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const auto add = [column](QWidget* w) {
        column->addWidget(w);
        return w;
    };
    add(checkBox("ChkGrid", QStringLiteral("Grid"), QStringLiteral("Display an ALTAZ Grid on the map."),
                 ChartSwitch::SkyMapGrid, &SkyMapOptions::grid));
    add(checkBox("ChkStars", QStringLiteral("Plot Stars"), QStringLiteral("Plot Stars on Sky Map."),
                 ChartSwitch::SkyMapStars, &SkyMapOptions::stars));
    add(checkBox("ChkJupTrack", QStringLiteral("Jup Track"),
                 QStringLiteral("Show track of Jupiter through the sky."), ChartSwitch::SkyMapJupiterTrack,
                 &SkyMapOptions::jupiterTrack));
    add(checkBox("ChkSunTrack", QStringLiteral("Sun Track"),
                 QStringLiteral("Show the track of the Sun through the sky."), ChartSwitch::SkyMapSunTrack,
                 &SkyMapOptions::sunTrack));
    add(checkBox("chkGalacticPlane", QStringLiteral("Galactic Plane"),
                 QStringLiteral("Show track of Galactic Plane - 0 is the center region."),
                 ChartSwitch::SkyMapGalacticPlane, &SkyMapOptions::galacticPlane));
    // This box has no caption because the button beside it names it. Otherwise it works like the
    // boxes made by checkBox().
    auto* horizon = new QCheckBox(m_column);
    horizon->setObjectName(QStringLiteral("chkHorizon"));
    m_options.horizon = readChartSwitch(m_services.settings, ChartSwitch::SkyMapHorizon);
    horizon->setChecked(m_options.horizon);
    connect(horizon, &QCheckBox::clicked, this, [this](bool on) {
        m_options.horizon = on;
        storeChartSwitch(m_services.settings, ChartSwitch::SkyMapHorizon, on);
        UpdateSkymap();
    });
    cmdHorizon = new QPushButton(QStringLiteral("Horizon File"), m_column);
    cmdHorizon->setObjectName(QStringLiteral("cmdHorizon"));
    connect(cmdHorizon, &QPushButton::clicked, this, &FormSkyMap::cmdHorizon_Click);
    auto* horizonRow = new QHBoxLayout;
    horizonRow->addWidget(horizon);
    horizonRow->addWidget(cmdHorizon, 1);
    column->addLayout(horizonRow);
    cmdAnt = new QPushButton(QStringLiteral("Load Ant"), m_column);
    cmdAnt->setObjectName(QStringLiteral("cmdAnt"));
    cmdAnt->setToolTip(QStringLiteral("Load an antenna definition file."));
    connect(cmdAnt, &QPushButton::clicked, this, &FormSkyMap::cmdAnt_Click);
    add(cmdAnt);
    cmdDefAnt = new QPushButton(QStringLiteral("Define Ant"), m_column);
    cmdDefAnt->setObjectName(QStringLiteral("cmdDefAnt"));
    cmdDefAnt->setToolTip(QStringLiteral("Create or modify an antenna definition file."));
    connect(cmdDefAnt, &QPushButton::clicked, this, &FormSkyMap::cmdDefAnt_Click);
    add(cmdDefAnt);
    LBLAntName = static_cast<QLabel*>(add(namedLabel(m_column, "LBLAntName")));
    LBLAntName->setWordWrap(true);
    auto* mag = new QPushButton(QStringLiteral("mag"), m_column);
    mag->setObjectName(QStringLiteral("CmdMag"));
    mag->setToolTip(QStringLiteral("Set star magnitude limit."));
    connect(mag, &QPushButton::clicked, this, &FormSkyMap::CmdMag_Click);
    add(mag);
    add(namedLabel(m_column, "LabelJup", QStringLiteral("Jupiter:")));
    LBLJupAlt = static_cast<QLabel*>(add(namedLabel(m_column, "LBLJupAlt")));
    LBLJupAz = static_cast<QLabel*>(add(namedLabel(m_column, "LBLJupAz")));
    add(namedLabel(m_column, "LabelSun", QStringLiteral("Sun:")));
    LBLSunAlt = static_cast<QLabel*>(add(namedLabel(m_column, "LBLSunAlt")));
    LBLSunAz = static_cast<QLabel*>(add(namedLabel(m_column, "LBLSunAz")));
    LBLDateFormat = static_cast<QLabel*>(add(namedLabel(m_column, "LBLDateFormat")));
    LBLDate = static_cast<QLabel*>(add(namedLabel(m_column, "LBLDate")));
    LBLTime = static_cast<QLabel*>(add(namedLabel(m_column, "LBLTime")));
    ImageCamera = cameraButton(m_column);
    connect(ImageCamera, &QToolButton::clicked, this, [this] { snapshot(*m_picture, *ImageCamera); });
    add(ImageCamera);
    column->addStretch();

    const StoredSkyMap stored = StoredSkyMap::read(m_services.settings);
    m_options.starMagnitudeLimit = static_cast<float>(std::clamp(stored.StarMag, 0.0, 5.0));
    const QString catalogue = m_services.findFile(QStringLiteral("star.dat"));
    m_stars = readStarCatalogue(catalogue);

    // The name is kept even when the file cannot be loaded, so horizonDialogStart can still start
    // from it; the stored setting is not touched either.
    m_horizonFileName = stored.HorizonFileName;
    LoadHorizonFile(m_horizonFileName);
    QString antennaFile = stored.AntennaFile;
    antennaFile.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    if (!antennaFile.isEmpty())
        LoadAntFile(common::toSlashPath(antennaFile));

    resize(640, 520);
    // A hidden window gets its resize event only when it is shown, so the constructor calls layOut
    // itself. Without it UpdateSkymap would size the image from a picture not yet placed.
    layOut();
    startTimerIfRealTime(60000);
    GetPointer();
    UpdateSkymap();
}

// Ties a box to one field of m_options, through the member pointer, and to one stored switch. The
// clicked signal, unlike toggled, does not fire for setChecked, so ticking a box from code neither
// stores nor redraws. The caller must add the box to the column.
QCheckBox* FormSkyMap::checkBox(const char* name, const QString& caption, const QString& tip,
                                ChartSwitch which, bool SkyMapOptions::*option) {
    auto* box = new QCheckBox(caption, m_column);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    m_options.*option = readChartSwitch(m_services.settings, which);
    box->setChecked(m_options.*option);
    connect(box, &QCheckBox::clicked, this, [this, which, option](bool on) {
        m_options.*option = on;
        storeChartSwitch(m_services.settings, which, on);
        UpdateSkymap();
    });
    return box;
}

// In real-time mode the pointer moves to the current GMT; otherwise it stays where it was. It has
// to run before UpdateSkymap, which turns m_pointer into the moment drawn.
void FormSkyMap::GetPointer() {
    if (m_services.state.clock.RealTimeMode)
        m_pointer = minuteIndex(m_services.gmt.currentGmt());
}

void FormSkyMap::UpdateSkymap() {
    const engine::PlannerState& s = m_services.state;
    // The map is square, so the shorter side decides: a 496 by 300 picture gives 300. The minimum
    // of 16 keeps the image from being null while the picture has no size.
    const int side = std::max(16, std::min(m_picture->width(), m_picture->height()));
    QImage image(side, side, QImage::Format_RGB32);
    SkyMapInput input;
    input.moment = chartMoment(s, m_pointer);
    input.tracks = &s.track;
    input.observerLat = s.observer.ObserverLat;
    input.useGmt = s.clock.UseGMT;
    input.observerTz = s.observer.ObserverTZ;
    input.stars = &m_stars;
    input.horizon = &m_horizon;
    // The layer is set only when an antenna is in use, and it reads m_antenna when drawSkyMap
    // calls it, with that call's frame and label space.
    if (hasAntenna()) {
        input.antennaLayer = [this](QPainter& p, const MapFrame& frame, common::LabelSpace& labels) {
            drawAntennaLayers(p, frame, m_antenna, labels);
        };
    }
    const SkyMapLabels labels = drawSkyMap(image, m_options, input);
    LBLJupAlt->setText(labels.LBLJupAlt);
    LBLJupAz->setText(labels.LBLJupAz);
    LBLSunAlt->setText(labels.LBLSunAlt);
    LBLSunAz->setText(labels.LBLSunAz);
    m_picture->setImage(image);
    DoDateLabels();
}

void FormSkyMap::DoDateLabels() {
    const engine::PlannerState& s = m_services.state;
    const bool gmt = s.clock.UseGMT;
    // ProgramTime counts days in GMT, so a zone in hours is divided by 24. With ObserverTZ -5,
    // 06:00 GMT is 0.25 of a day and becomes 0.0417, which is 01:00 local; near midnight the date
    // shifts as well.
    const double shown = gmt ? s.clock.ProgramTime : s.clock.ProgramTime + s.observer.ObserverTZ / 24.0;
    QString caption = s.DateFormatCaption;
    const QString date = engine::FormatDateByPreference(shown, s.DFormat, caption);
    LBLDateFormat->setText(caption);
    QFont font = LBLDate->font();
    font.setBold(gmt);
    font.setPointSize(gmt ? 6 : 7);
    LBLDate->setFont(font);
    LBLTime->setFont(font);
    LBLDate->setText((gmt ? QStringLiteral("GMT Date:") : QStringLiteral("Local Date:")) + date);
    LBLTime->setText((gmt ? QStringLiteral("GMT Time:") : QStringLiteral("Local Time:")) +
                     common::formatDate(shown, u"hh:nn:ss"));
}

void FormSkyMap::CmdMag_Click() {
    const std::optional<QString> answer = m_services.prompts.input(
        QStringLiteral("Enter limiting star magnitude (0 to 5)"), QStringLiteral("Star Magnitude"),
        common::plainTextSingle(m_options.starMagnitudeLimit));
    // Cancelling keeps the limit as it was.
    if (!answer)
        return;
    // The answer is clamped rather than refused, so 7 gives 5 and -2 gives 0. The constructor
    // holds the stored limit to the same range.
    const double limit = std::clamp(common::val(*answer), 0.0, 5.0);
    m_options.starMagnitudeLimit = static_cast<float>(limit);
    storeStarMagnitude(m_services.settings, m_options.starMagnitudeLimit);
    UpdateSkymap();
}

void FormSkyMap::showPointer(int px, int py) {
    const QImage& image = m_picture->image();
    if (image.isNull())
        return;
    // Half a pixel is added so that the centre of the pixel is converted, not its corner. The
    // frame is made from the size of the image shown, whatever size the widget has.
    const QPointF at = MapFrame(image.width(), image.height()).toMap(px + 0.5, py + 0.5);
    setWindowTitle(skyMapPointerText(at.x(), at.y()));
}

// An empty name and "NONE" both mean no antenna. m_antenna may still hold the last one loaded, so
// test this and not m_antenna.
bool FormSkyMap::hasAntenna() const {
    return !m_antennaFileName.isEmpty() && m_antennaFileName != QLatin1String("NONE");
}

int FormSkyMap::runDialog(QDialog& dialog) {
    return runModal ? runModal(dialog) : dialog.exec();
}

// Name, label and setting change only after the file has been read, so a refused file leaves the
// former antenna in use. An empty path or "NONE" clears just the label; clearing m_antennaFileName
// is left to cmdAnt_Click.
bool FormSkyMap::LoadAntFile(const QString& path) {
    if (path.isEmpty() || path == QLatin1String("NONE")) {
        LBLAntName->clear();
        return true;
    }
    if (!readAntennaInto(m_services, path, AntennaReader::SkyMap, m_antenna))
        return false;
    LBLAntName->setText(m_antenna.Name);
    m_antennaFileName = path;
    storeAntennaFile(m_services.settings, path);
    return true;
}

// The table is replaced only after the read and the check have both succeeded, so a failure leaves
// the former horizon in place. An empty name gives a table of zeros. Remembering the name is left
// to the caller.
bool FormSkyMap::LoadHorizonFile(const QString& name) {
    if (name.isEmpty()) {
        m_horizon.fill(0.0);
        return true;
    }
    const common::Result<QByteArray> bytes = readFileBytes(name);
    if (!bytes) {
        m_services.prompts.message(horizonNotFoundMessage(name), kChartMessageTitle);
        return false;
    }
    const HorizonRead read = readHorizonFile(*bytes);
    if (read.fault != HorizonFault::None) {
        m_services.prompts.message(horizonFaultMessage(read), kChartMessageTitle);
        return false;
    }
    m_horizon = read.table;
    cmdHorizon->setToolTip(QStringLiteral("Horizon File: ") + common::StripPath(name));
    return true;
}

// Picks where the file dialog opens. An absolute path whose folder exists is used as it is. A
// relative one, or one whose folder is gone, keeps only its file name: "old/hills.txt" with
// "/data" as the first data folder gives "/data/hills.txt".
QString FormSkyMap::horizonDialogStart() const {
    // Horizon files are kept in the planner's own folder, which the example one is copied to.
    const QString folder = m_services.dataFolders.isEmpty() ? QString() : m_services.dataFolders.front();
    if (m_horizonFileName.isEmpty())
        return folder;
    const QFileInfo current(m_horizonFileName);
    if (current.isAbsolute() && current.dir().exists())
        return m_horizonFileName;
    return folder.isEmpty() ? m_horizonFileName : folder + QLatin1Char('/') + current.fileName();
}

void FormSkyMap::cmdHorizon_Click() {
    const QString chosen =
        m_services.prompts.openFileName(QStringLiteral("Load Horizon File"), horizonDialogStart(),
                                        QStringLiteral("Horizon File (*.txt);;Any (*)"));
    if (chosen.isEmpty())
        return;
    const QString path = withTxtExtension(chosen);
    // A file that cannot be used is not remembered.
    if (LoadHorizonFile(path)) {
        m_horizonFileName = path;
        storeHorizonFileName(m_services.settings, path);
    }
    UpdateSkymap();
}

void FormSkyMap::cmdAnt_Click() {
    // This folder is only tested and reported; the finder takes its own starting folder from the
    // settings.
    const QString folder =
        hasAntenna() ? common::StripFileName(m_antennaFileName) : m_services.antennaFolder();
    if (!QFileInfo(folder).isDir()) {
        m_services.prompts.message(QStringLiteral("There was an error: ") + kCrLf +
                                       QStringLiteral("Path not found") + kCrLf +
                                       QStringLiteral("Ant File Name: ") + m_antennaFileName + kCrLf +
                                       QStringLiteral("Ant File Path: ") + folder,
                                   kChartMessageTitle);
        return;
    }
    FormFindAnt finder(m_services, this);
    finder.runModal = runModal;
    runDialog(finder);
    // Nothing chosen keeps the current name and loads that file again, the empty path of the
    // "NONE" line drops the antenna, and any other path is loaded. The dialog's result code is not
    // used, since choice() tells these cases apart.
    const QString chosen = finder.choice().value_or(m_antennaFileName);
    if (chosen.isEmpty() || chosen == QLatin1String("NONE")) {
        m_antennaFileName.clear();
        LBLAntName->clear();
    } else {
        LoadAntFile(chosen);
    }
    // Stores the name in force by now: the former one if the file was refused, or an empty one if
    // the antenna was dropped, a case LoadAntFile does not store.
    storeAntennaFile(m_services.settings, hasAntenna() ? m_antennaFileName : QString());
    UpdateSkymap();
}

void FormSkyMap::cmdDefAnt_Click() {
    // The editor has an antenna of its own, so edits reach this map only through the saved file.
    FormDefineAnt editor(m_services, this);
    runDialog(editor);
    // An antenna saved over this map's file shows at the next redraw.
    if (!m_antennaFileName.isEmpty())
        LoadAntFile(m_antennaFileName);
}

void FormSkyMap::layOut() {
    // At 640 by 520 the side is 520 - 24 = 496 and the column starts at 514. Its width is 120, as
    // 640 - 496 - 30 = 114 is below the minimum.
    const int side = std::max(100, height() - 24);
    m_picture->setGeometry(12, 12, side, side);
    m_column->setGeometry(side + 12 + 6, 12, std::max(120, width() - side - 30), side);
}

void FormSkyMap::resizeEvent(QResizeEvent* event) {
    ChartWindow::resizeEvent(event);
    if (isMinimized())
        return;
    layOut();
    GetPointer();
    UpdateSkymap();
}

}  // namespace dorvane::skyviews::ui
