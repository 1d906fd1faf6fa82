/*
 * Shows the station's identity for editing and hands it back as one set of texts when applied. The
 * constructor builds the widgets, connects them and only then fills them from the Identity object,
 * whose values change on Apply or when notes are saved. FormInfo is the modal text box used for
 * those notes, which are saved separately and at once, so cancelling the identity window
 * afterwards does not undo them.
 */
#include "spectrograph/shell/ui/form_identity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "spectrograph/shell/identity.h"

namespace spectrograph::shell {

namespace {

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression. An empty tip leaves the tooltip unset.
template <typename W>
W* named(W* widget, const QString& name, const QString& tip = QString()) {
    widget->setObjectName(name);
    if (!tip.isEmpty())
        widget->setToolTip(tip);
    return widget;
}

}  // namespace

// The dialog destroys itself on closing, so it must be created with new. The Identity object is
// held by reference and has to outlive it.
FormIdentity::FormIdentity(Identity& identity, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_identity(identity) {
    setObjectName(QStringLiteral("FormIdentity"));
    setWindowTitle(QStringLiteral("Identity / Antenna"));
    setAttribute(Qt::WA_DeleteOnClose);

    // Widgets are created in the order they appear on screen, since Qt's default tab order follows
    // creation and not the layout.
    QFormLayout* station = buildStationRows();
    cmdNotes =
        named(new QPushButton(QStringLiteral("Edit Free-Form Notes"), this), QStringLiteral("cmdNotes"));
    QGroupBox* frame = buildAntennaFrame();
    txtPub = named(new QLineEdit(this), QStringLiteral("txtPub"));
    cmdApply = named(new QPushButton(QStringLiteral("Apply and  Exit"), this), QStringLiteral("cmdApply"));
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(station);
    layout->addWidget(cmdNotes);
    layout->addWidget(frame);
    auto* pub = new QFormLayout;
    pub->addRow(QStringLiteral("Published Caption"), txtPub);
    layout->addLayout(pub);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // Connected before the texts are filled in, so that setting a published caption fires
    // textChanged and gives the box its expanded tooltip from the start.
    connectControls();
    showOpeningTexts(identity);
    resize(511, 394);
}

// The station's rows: names, position and time zone.
QFormLayout* FormIdentity::buildStationRows() {
    auto* station = new QFormLayout;
    txtObservatory = named(new QLineEdit(this), QStringLiteral("txtObservatory"),
                           QStringLiteral("Observatory name, initials"));
    txtObserver = named(new QLineEdit(this), QStringLiteral("txtObserver"));
    txtLat = named(new QLineEdit(this), QStringLiteral("txtLat"));
    txtLng = named(new QLineEdit(this), QStringLiteral("txtLng"),
                   QStringLiteral("Longitude in degrees. - = West"));
    txtLocation = named(new QLineEdit(this), QStringLiteral("txtLocation"));
    TxtTZ = named(new QLineEdit(this), QStringLiteral("TxtTZ"),
                  QStringLiteral("Time Zone in hours from UT (west is minus)."));
    ChkDetectTZ = named(new QCheckBox(QStringLiteral("Auto Detect"), this), QStringLiteral("ChkDetectTZ"));
    station->addRow(QStringLiteral("Observatory"), txtObservatory);
    station->addRow(QStringLiteral("Observer"), txtObserver);
    station->addRow(QStringLiteral("Latitude"), txtLat);
    station->addRow(QStringLiteral("Longitude"), txtLng);
    station->addRow(QStringLiteral("Location"), txtLocation);
    auto* zone = new QHBoxLayout;
    zone->addWidget(TxtTZ);
    zone->addWidget(ChkDetectTZ);
    station->addRow(QStringLiteral("Time Zone"), zone);
    return station;
}

// The antenna's description, beam direction and the two polarizations.
QGroupBox* FormIdentity::buildAntennaFrame() {
    auto* frame = named(new QGroupBox(QStringLiteral(" Antenna "), this), QStringLiteral("FrameAntenna"));
    auto* antenna = new QFormLayout(frame);
    cmbAntenna = named(new QComboBox(frame), QStringLiteral("cmbAntenna"));
    // The user may type an antenna that is not listed. NoInsert keeps Enter from adding it to the
    // list, so typed text reaches Identity only as the current antenna, apart from the entries.
    cmbAntenna->setEditable(true);
    cmbAntenna->setInsertPolicy(QComboBox::NoInsert);
    txtAz = named(new QLineEdit(frame), QStringLiteral("txtAz"),
                  QStringLiteral("Azimuth of the main beam lobe in degrees. 0 deg. = North"));
    txtEL = named(new QLineEdit(frame), QStringLiteral("txtEL"));
    antenna->addRow(QStringLiteral("Description"), cmbAntenna);
    antenna->addRow(QStringLiteral("Beam Azimuth "), txtAz);
    antenna->addRow(QStringLiteral("Beam Elevation"), txtEL);
    const QString polarizationCaptions[2] = {QStringLiteral("Polarization 1    "),
                                             QStringLiteral("Polarization 2  ")};
    for (int i = 0; i < 2; ++i) {
        // Both boxes carry the same object name, so a search by name alone cannot tell them apart;
        // the index property, 0 or 1, does.
        cmbPolarization[i] = named(new QComboBox(frame), QStringLiteral("cmbPolarization"));
        cmbPolarization[i]->setProperty("index", i);
        cmbPolarization[i]->setEditable(true);
        cmbPolarization[i]->setInsertPolicy(QComboBox::NoInsert);
        cmbPolarization[i]->addItems(
            {QStringLiteral("Linear"), QStringLiteral("RHC"), QStringLiteral("LHC")});
        antenna->addRow(polarizationCaptions[i], cmbPolarization[i]);
    }
    return frame;
}

void FormIdentity::connectControls() {
    // The tooltip is worked out again at each change, so it shows what the caption will expand to
    // while it is typed.
    connect(txtPub, &QLineEdit::textChanged, this,
            [this](const QString& text) { txtPub->setToolTip(m_identity.expandedCaption(text)); });
    // clicked is sent for user actions only, not for setChecked, so opening the dialog with the
    // box ticked keeps the stored zone. Unticking leaves the text as it is.
    connect(ChkDetectTZ, &QCheckBox::clicked, this, [this](bool ticked) {
        if (ticked)
            TxtTZ->setText(m_identity.detectTimeZoneNow());
    });
    connect(cmdNotes, &QPushButton::clicked, this, &FormIdentity::cmdNotesClick);
    connect(cmdApply, &QPushButton::clicked, this, &FormIdentity::cmdApplyClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
}

void FormIdentity::showOpeningTexts(Identity& identity) {
    const IdentityTexts t = identity.openingTexts();
    txtObservatory->setText(t.observatory);
    txtObserver->setText(t.observer);
    txtLocation->setText(t.location);
    txtLat->setText(t.latitude);
    txtLng->setText(t.longitude);
    txtAz->setText(t.azimuth);
    txtEL->setText(t.elevation);
    TxtTZ->setText(t.timeZone);
    ChkDetectTZ->setChecked(t.detectTimeZone);
    // The list must be filled before the current text is set below: adding items to an empty box
    // selects the first one and would overwrite the stored antenna. In an editable box the stored
    // text is shown even when it matches no entry.
    cmbAntenna->addItems(identity.loadAntennas());
    txtPub->setText(t.pubCaption);
    cmbAntenna->setCurrentText(t.antenna);
    cmbPolarization[0]->setCurrentText(t.polarization0);
    cmbPolarization[1]->setCurrentText(t.polarization1);
}

// Reads the list's entries only; text typed into the edit field is not among them.
QStringList FormIdentity::antennaEntries() const {
    QStringList entries;
    for (int i = 0; i < cmbAntenna->count(); ++i)
        entries << cmbAntenna->itemText(i);
    return entries;
}

// Collects the raw texts without checking or converting them, so any parsing is left to Identity.
// A field added to IdentityTexts has to be copied both here and in showOpeningTexts, or its value
// would not survive an Apply.
void FormIdentity::cmdApplyClick() {
    IdentityTexts t;
    t.observatory = txtObservatory->text();
    t.observer = txtObserver->text();
    t.latitude = txtLat->text();
    t.longitude = txtLng->text();
    t.location = txtLocation->text();
    t.timeZone = TxtTZ->text();
    t.detectTimeZone = ChkDetectTZ->isChecked();
    t.antenna = cmbAntenna->currentText();
    t.azimuth = txtAz->text();
    t.elevation = txtEL->text();
    t.polarization0 = cmbPolarization[0]->currentText();
    t.polarization1 = cmbPolarization[1]->currentText();
    t.pubCaption = txtPub->text();
    // The antenna entries go along with the texts so that Identity receives the whole list and the
    // current choice together. The window closes whatever apply() does with them.
    m_identity.apply(t, antennaEntries());
    close();
}

// The box lives on the stack, which works because exec() blocks and FormInfo does not delete
// itself on close. Its text can still be read after OK; closing it by Esc or the title bar gives
// Rejected and drops the edits.
void FormIdentity::cmdNotesClick() {
    FormInfo notes(QStringLiteral("Notes About Observatory"), m_identity.notes(), this);
    if (notes.exec() == QDialog::Accepted)
        m_identity.saveNotes(notes.text());
}

FormInfo::FormInfo(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(caption);
    // The notes keep CR LF line ends; the box shows plain line breaks.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Txt1 = named(new QPlainTextEdit(shown, this), QStringLiteral("Txt1"));
    // Long lines scroll sideways instead of wrapping, so each line break on screen is one that
    // will be stored.
    Txt1->setLineWrapMode(QPlainTextEdit::NoWrap);
    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("cmdOK"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Txt1);
    layout->addWidget(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    resize(480, 360);
}

// Reverses the constructor's replacement: two lines joined by CR LF are shown with a plain break
// and come back with CR LF. A lone LF in the original text also comes back as CR LF, so text() can
// differ from the input even without an edit.
QString FormInfo::text() const {
    return Txt1->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace spectrograph::shell
