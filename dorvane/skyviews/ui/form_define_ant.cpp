/*
 * Edits an antenna: its name, picture and a set of lobes, of which one at a time is in the boxes
 * while the map beside them shows the pattern. m_antenna is the working copy and m_currentLobe the
 * lobe being edited. Typed values reach m_antenna through cmdUpdate_Click(), except for the lobe
 * count, which takes effect while typing. Lobes are counted from 1, so the list for a single lobe
 * has two slots. m_changed records unsaved work, and done() asks about it before the dialog may
 * close.
 */
#include "dorvane/skyviews/ui/form_define_ant.h"

#include "common/file_routines.h"
#include "common/number_text.h"
#include "dorvane/skyviews/antenna_drawing.h"
#include "dorvane/skyviews/chart_moment.h"
#include "dorvane/skyviews/sky_map.h"
#include "dorvane/skyviews/ui/chart_picture.h"
#include "platform/files/atomic_file.h"
#include "platform/user_prompts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvane::skyviews::ui {

namespace {

const QString kFilter = QStringLiteral("Antenna File (*.ant);;Any (*)");
constexpr int kMapSide = 300;

// A name typed without an extension gets ".ant".
QString withAntExtension(const QString& path) {
    // "beam" becomes "beam.ant", while "beam.txt" stays as it is. Anything after a last dot counts
    // as an extension, so "beam.v2" is left alone too.
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".ant") : path;
}

// The count a box holds: its leading number to the nearest whole one; 0 when out of range.
int countIn(const QString& text) {
    // A text such as 40000 does not fit 16 bits and gives 0, which the callers treat as no usable
    // count.
    return common::toInt16(common::val(text)).valueOr(0);
}

}  // namespace

FormDefineAnt::FormDefineAnt(const ChartServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setObjectName(QStringLiteral("FormDefineAnt"));
    setWindowTitle(QStringLiteral("Define Antenna"));

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    const auto item = [this, file](const char* name, const QString& caption, auto slot) {
        QAction* a = file->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    item("mnuNew", QStringLiteral("&New Antenna"), [this] { mnuNew_Click(); });
    item("mnuLoadAnt", QStringLiteral("&Load Antenna"), [this] { mnuLoadAnt_Click(); });
    item("mnuSaveAnt", QStringLiteral("&Save Antenna"), [this] { mnuSaveAnt_Click(); });
    // A visible dialog closes by way of done(), so this exit also asks about unsaved changes, and
    // the dialog stays open if done() declines.
    item("mnuExit", QStringLiteral("E&xit"), [this] { close(); });

    auto* boxes = new QFormLayout;
    txtName = box("txtName", QString(),
                  QStringLiteral("Descriptive name for this antenna (does not equal file name.) "));
    boxes->addRow(QStringLiteral("Name"), txtName);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Editable so that a picture name outside the list, for instance one read from a file, can be
    // shown and kept.
    Combo1->setEditable(true);
    Combo1->setToolTip(QStringLiteral("Predefined antenna element image."));
    Combo1->addItems({QStringLiteral("NONE"), QStringLiteral("D1NS"), QStringLiteral("D1EW"),
                      QStringLiteral("D2NS"), QStringLiteral("D2EW"), QStringLiteral("DANS"),
                      QStringLiteral("DAEW")});
    boxes->addRow(QStringLiteral("Picture"), Combo1);
    txtLobes = box("txtLobes", QStringLiteral("1"),
                   QStringLiteral("Total number of lobes displayed for this antenna pattern"));
    boxes->addRow(QStringLiteral("Number of Lobes"), txtLobes);

    LBLLobe = namedLabel(this, "LBLLobe", QStringLiteral("LOBE # 1"));
    cmdLobeDown = new QPushButton(QStringLiteral("<"), this);
    cmdLobeDown->setObjectName(QStringLiteral("cmdLobeDown"));
    cmdLobeUp = new QPushButton(QStringLiteral(">"), this);
    cmdLobeUp->setObjectName(QStringLiteral("cmdLobeUp"));
    auto* lobeRow = new QHBoxLayout;
    lobeRow->addWidget(cmdLobeDown);
    lobeRow->addWidget(LBLLobe, 1, Qt::AlignCenter);
    lobeRow->addWidget(cmdLobeUp);
    boxes->addRow(lobeRow);
    txtALT = box("txtALT", QStringLiteral("0"),
                 QStringLiteral("Altitude or Elevation of the central point of this lobe."));
    boxes->addRow(QStringLiteral("ALT"), txtALT);
    txtAZ = box("txtAZ", QStringLiteral("0"), QStringLiteral("Azimuth of the central point of this lobe."));
    boxes->addRow(QStringLiteral("AZ"), txtAZ);
    txtNSBW = box("txtNSBW", QStringLiteral("0"), QStringLiteral("Vertical span of this lobe on degrees."));
    boxes->addRow(QStringLiteral("Vertical Beamwidth"), txtNSBW);
    txtEWBW =
        box("txtEWBW", QStringLiteral("0"), QStringLiteral("Horizontal width of this lobe in degrees."));
    boxes->addRow(QStringLiteral("Horiz. Beamwidth"), txtEWBW);
    txtGain = box("txtGain", QStringLiteral("0"),
                  QStringLiteral("Gain of this antenna lobe over an isotropic antenna."));
    boxes->addRow(QStringLiteral("Gain (dBi)"), txtGain);
    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setToolTip(
        QStringLiteral("Update any changes to the memory copy of this antenna - Remember to Save the "
                       "Antenna to make changes permanent."));
    boxes->addRow(cmdUpdate);

    m_picture = new ChartPicture("PicSkyMap", this);
    m_picture->setFixedSize(kMapSide, kMapSide);
    LBLpt = namedLabel(this, "LBLpt");
    auto* map = new QGridLayout;
    map->addWidget(new QLabel(QStringLiteral("N"), this), 0, 1, Qt::AlignHCenter);
    map->addWidget(new QLabel(QStringLiteral("E"), this), 1, 0, Qt::AlignVCenter);
    map->addWidget(m_picture, 1, 1);
    map->addWidget(new QLabel(QStringLiteral("W"), this), 1, 2, Qt::AlignVCenter);
    map->addWidget(new QLabel(QStringLiteral("S"), this), 2, 1, Qt::AlignHCenter);
    map->addWidget(LBLpt, 3, 0, 1, 3);

    auto* columns = new QHBoxLayout;
    columns->addLayout(boxes);
    columns->addLayout(map);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(columns);

    // Connected after the boxes have their starting texts, so filling them does not count as a
    // change. Typing here only sets the flag; the values are not copied to the antenna yet.
    for (QLineEdit* edit : {txtName, txtALT, txtAZ, txtNSBW, txtEWBW, txtGain})
        connect(edit, &QLineEdit::textChanged, this, [this] { m_changed = true; });
    connect(txtLobes, &QLineEdit::textChanged, this, &FormDefineAnt::txtLobes_Change);
    connect(cmdLobeDown, &QPushButton::clicked, this, &FormDefineAnt::cmdLobeDown_Click);
    connect(cmdLobeUp, &QPushButton::clicked, this, &FormDefineAnt::cmdLobeUp_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &FormDefineAnt::cmdUpdate_Click);
    connect(m_picture, &ChartPicture::pointerMoved, this, &FormDefineAnt::showPointer);

    // Opens without an antenna: two empty lobe slots, nothing drawn yet.
    m_antenna.Lobes.assign(2, Lobe{});
}

QLineEdit* FormDefineAnt::box(const char* name, const QString& text, const QString& tip) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(tip);
    return edit;
}

QString FormDefineAnt::folder() const {
    return m_services.antennaFolder();
}

// Fills the boxes from the current lobe and first makes sure that there is one to show. It also
// writes to the antenna: a missing slot is added and unusable values are replaced in the lobe
// itself, not just on screen.
void FormDefineAnt::UpdateLobeBoxes() {
    const auto c = static_cast<std::size_t>(m_currentLobe);
    // A raised lobe count alone does not lengthen the list here; a slot is added when its lobe
    // becomes the current one. With two slots, moving to lobe 2 makes the list three long.
    if (c >= m_antenna.Lobes.size()) {
        m_antenna.Lobes.resize(c + 1);
        m_antenna.Lobes[c].Outline.assign(361, OutlinePoint{});
    }
    Lobe& lobe = m_antenna.Lobes[c];
    // A new lobe has no beamwidths yet, and a width of zero or less is replaced by 10 degrees. A
    // negative azimuth becomes 0.
    if (lobe.NSBW <= 0.0)
        lobe.NSBW = 10.0;
    if (lobe.EWBW <= 0.0)
        lobe.EWBW = 10.0;
    if (lobe.AZ < 0.0)
        lobe.AZ = 0.0;
    // Each setText() that alters one of these boxes raises textChanged and so sets m_changed. A
    // caller that wants the antenna to count as unchanged has to clear the flag afterwards, as
    // mnuNew_Click() does.
    txtALT->setText(antennaNumberText(lobe.ALT));
    txtAZ->setText(antennaNumberText(lobe.AZ));
    txtNSBW->setText(antennaNumberText(lobe.NSBW));
    txtEWBW->setText(antennaNumberText(lobe.EWBW));
    txtGain->setText(antennaNumberText(lobe.GAIN));
    txtName->setText(m_antenna.Name);
    LBLLobe->setText(QStringLiteral("LOBE #") + QString::number(m_currentLobe));
    if (!m_antenna.Pic.trimmed().isEmpty())
        Combo1->setCurrentText(m_antenna.Pic);
    else
        m_antenna.Pic = QStringLiteral("NONE");
    // The arrows are disabled at the first and last lobe, matching the limits that their handlers
    // check again.
    cmdLobeDown->setEnabled(m_currentLobe != 1);
    cmdLobeUp->setEnabled(m_currentLobe < m_antenna.LobeCount);
}

void FormDefineAnt::drawMap(const AntennaDefinition& shown) {
    QImage image(kMapSide, kMapSide, QImage::Format_RGB32);
    const engine::PlannerState& s = m_services.state;
    // In real time the moment is the current minute; with a fixed time index 0 is passed. The map
    // needs it for the Sun's altitude.
    const int pointer = s.clock.RealTimeMode ? minuteIndex(m_services.gmt.currentGmt()) : 0;
    drawEditorMap(image, chartMoment(s, pointer).sun.altitude, shown, m_currentLobe);
    m_picture->setImage(image);
}

// Draws the map with the antenna's picture but without lobes, by passing a temporary antenna that
// carries nothing but the picture name. The edited antenna is not touched.
void FormDefineAnt::DrawSkyGrid() {
    AntennaDefinition symbolOnly;
    symbolOnly.Pic = m_antenna.Pic;
    drawMap(symbolOnly);
}

void FormDefineAnt::DrawLobes() {
    drawMap(m_antenna);
}

void FormDefineAnt::cmdLobeDown_Click() {
    if (m_currentLobe <= 1)
        return;
    // The boxes are refilled from m_antenna, so Update has to come before a move to another lobe
    // if typed values are to be kept.
    --m_currentLobe;
    UpdateLobeBoxes();
    DrawLobes();
}

void FormDefineAnt::cmdLobeUp_Click() {
    if (m_currentLobe >= m_antenna.LobeCount)
        return;
    // The next lobe may not have a slot yet; UpdateLobeBoxes() adds it, so it must run before the
    // drawing.
    ++m_currentLobe;
    UpdateLobeBoxes();
    DrawLobes();
}

void FormDefineAnt::cmdUpdate_Click() {
    m_antenna.Name = txtName->text();
    m_antenna.Height.clear();
    const int count = countIn(txtLobes->text());
    // A count below 1 stops here, before the lobe's values and outline are touched.
    if (count < 1) {
        m_services.prompts.message(QStringLiteral("No Lobes defined for antenna."), kChartMessageTitle);
        return;
    }
    m_antenna.LobeCount = static_cast<std::int16_t>(count);
    if (m_antenna.Lobes.size() < 2)
        m_antenna.Lobes.resize(static_cast<std::size_t>(count) + 1);
    // The list must reach the current lobe before the reference below is taken, because resizing
    // afterwards could move the lobes and leave that reference dangling.
    if (static_cast<std::size_t>(m_currentLobe) >= m_antenna.Lobes.size())
        m_antenna.Lobes.resize(static_cast<std::size_t>(m_currentLobe) + 1);
    Lobe& lobe = m_antenna.Lobes[static_cast<std::size_t>(m_currentLobe)];
    lobe.ALT = common::val(txtALT->text());
    lobe.AZ = common::val(txtAZ->text());
    lobe.NSBW = common::val(txtNSBW->text());
    lobe.EWBW = common::val(txtEWBW->text());
    lobe.GAIN = common::val(txtGain->text());
    m_antenna.Pic = Combo1->currentText();
    // The outline is worked out from the values just stored, so it comes after them and before the
    // drawing that shows it.
    CalcLobeOutline(lobe);
    DrawLobes();
    m_changed = true;
}

// Runs at each change of the text, so typing 12 first applies a count of 1 and then one of 12. An
// emptied box gives 0 and leaves the antenna as it is.
void FormDefineAnt::txtLobes_Change() {
    const int count = countIn(txtLobes->text());
    // A count below 1 is waited out, as while typing.
    if (m_loading || count < 1)
        return;
    m_antenna.LobeCount = static_cast<std::int16_t>(count);
    // Comes first because it creates the slot if needed and fills in missing beamwidths, both of
    // which the outline calculation on the next line relies on.
    UpdateLobeBoxes();
    CalcLobeOutline(m_antenna.Lobes[static_cast<std::size_t>(m_currentLobe)]);
    DrawLobes();
    m_changed = true;
}

void FormDefineAnt::mnuNew_Click() {
    m_antenna = AntennaDefinition{};
    m_antenna.Height = QStringLiteral("0");
    m_antenna.Pic = QStringLiteral("NONE");
    m_antenna.LobeCount = 1;
    m_antenna.Lobes.assign(2, Lobe{});
    // Set before the text goes into txtLobes: if that text changes, txtLobes_Change() runs at once
    // and works on the current lobe.
    m_currentLobe = 1;
    txtLobes->setText(QStringLiteral("1"));
    UpdateLobeBoxes();
    // Replaces whatever txtLobes_Change() may have drawn a moment ago with the bare map.
    DrawSkyGrid();
    // Last, because filling the boxes has probably set the flag.
    m_changed = false;
}

// Reads an antenna file and reports a fault to the user itself, so callers need only the result.
// The given antenna is replaced only when there was no fault; after any fault it keeps its
// contents and false is returned.
bool readAntennaInto(const ChartServices& services, const QString& path, AntennaReader reader,
                     AntennaDefinition& antenna) {
    const common::Result<QByteArray> bytes = readFileBytes(path);
    AntennaRead read;
    if (bytes) {
        read = readAntennaFile(*bytes, path, reader, antenna);
    } else {
        // A file that cannot be read is turned into the same fault as a failed load, so both end
        // in one critical message. Other faults get the plainer message under the charts' usual
        // title.
        read.fault = AntennaFault::LoadError;
        read.errorText = bytes.errorText();
    }
    if (read.fault == AntennaFault::LoadError) {
        services.prompts.message(antennaFaultMessage(read, path), QStringLiteral("Antenna File Load Error"),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    } else if (read.fault != AntennaFault::None) {
        services.prompts.message(antennaFaultMessage(read, path), kChartMessageTitle);
    } else {
        antenna = std::move(read.antenna);
    }
    return read.fault == AntennaFault::None;
}

bool FormDefineAnt::LoadAntennaFile(const QString& path) {
    // While this is set, txtLobes_Change() ignores the new count. At that point m_currentLobe
    // still belongs to the previous antenna, and the caller has yet to choose a lobe and refresh
    // boxes and map.
    m_loading = true;
    const bool read = readAntennaInto(m_services, path, AntennaReader::Editor, m_antenna);
    if (read)
        txtLobes->setText(QString::number(m_antenna.LobeCount));
    m_loading = false;
    return read;
}

void FormDefineAnt::mnuLoadAnt_Click() {
    const QString chosen =
        m_services.prompts.openFileName(QStringLiteral("Load Antenna File"), folder(), kFilter);
    if (chosen.isEmpty())
        return;
    // A refused file leaves the antenna as it was.
    if (!LoadAntennaFile(withAntExtension(chosen)))
        return;
    // Back to lobe 1 before the refresh, since the loaded antenna may have fewer lobes than the
    // number last edited.
    m_currentLobe = 1;
    UpdateLobeBoxes();
    DrawLobes();
    m_changed = true;
}

// Returns true only when the file was written. A cancelled file dialog and a failed write both
// give false, which done() uses to keep the editor open.
bool FormDefineAnt::mnuSaveAnt_Click() {
    // Suggests the file name without its path, placed in the antenna folder, even if the antenna
    // was loaded from elsewhere.
    const QString preset = folder() + QLatin1Char('/') + common::StripPath(m_antenna.FileName);
    const QString chosen =
        m_services.prompts.saveFileName(QStringLiteral("Save Antenna File"), preset, kFilter);
    if (chosen.isEmpty())
        return false;
    m_antenna.FileName = withAntExtension(chosen);
    const common::Status saved =
        platform::writeFileAtomically(m_antenna.FileName, writeAntennaFile(m_antenna));
    if (!saved) {
        m_services.prompts.message(QStringLiteral("Error saving: ") + m_antenna.FileName +
                                       QStringLiteral("\r\n") + saved.errorText(),
                                   kChartMessageTitle);
        return false;
    }
    m_changed = false;
    return true;
}

// Every way of closing the dialog ends here, so this is where unsaved work is caught. Not calling
// QDialog::done() is what keeps the dialog open.
void FormDefineAnt::done(int result) {
    // m_asking prevents a second question if another close request arrives while the first is
    // still on screen.
    if (m_changed && !m_asking) {
        m_asking = true;
        const platform::MsgResult answer =
            m_services.prompts.message(QStringLiteral("Save Antenna?"), kChartMessageTitle,
                                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
        // The save runs only after Yes. Yes with a completed save closes, as does No; Cancel, or
        // Yes followed by a cancelled or failed save, stays.
        const bool keepOpen = answer == platform::MsgResult::Cancel ||
                              (answer == platform::MsgResult::Yes && !mnuSaveAnt_Click());
        m_asking = false;
        if (keepOpen)
            return;
    }
    QDialog::done(result);
}

void FormDefineAnt::showPointer(int px, int py) {
    const QImage& image = m_picture->image();
    // Until something has been drawn there is no image and hence no scale to convert with.
    if (image.isNull())
        return;
    // Half a pixel is added to measure from the pixel's middle: column 0 counts as 0.5 and column
    // 299 as 299.5, evenly about the centre at 150.
    const QPointF at = MapFrame(image.width(), image.height()).toMap(px + 0.5, py + 0.5);
    LBLpt->setText(skyMapPointerText(at.x(), at.y()));
}

}  // namespace dorvane::skyviews::ui
