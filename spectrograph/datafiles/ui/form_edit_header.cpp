/*
 * Shows a HeaderEditor's boxes as a form; the editor holds the values and the widgets only mirror
 * them. Input goes to the editor first, and then refresh() writes the editor's values back to the
 * widgets, so fields the editor derives or corrects appear at once. box() and combo() record which
 * HeaderBoxes member each widget shows, and refresh() walks these maps instead of naming every
 * field. Typing in the notes is the exception: it reaches the editor without a refresh. OK closes
 * the form only if the editor agrees.
 */
#include "spectrograph/datafiles/ui/form_edit_header.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace spectrograph::datafiles {

namespace {

// The order is a contract: the same index picks the entry in the editor's start and finish arrays
// and is passed to typedDate.
const char* const kDateNames[6] = {"txtY", "txtMo", "txtDay", "txtHr", "txtMin", "txtSec"};

// Gives names such as txtY_0 for the start year and txtY_1 for the finish year.
QString indexed(const char* name, int i) {
    return QString::fromLatin1(name) + u'_' + QString::number(i);
}

}  // namespace

// The field is a pointer to a member, so one function serves all the plain text boxes. A box made
// here is filled and enabled by refresh() without further code.
QLineEdit* FormEditHeader::box(QString HeaderBoxes::*field, const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    m_boxes.insert(edit, field);
    // textEdited fires for the user's typing only, not for setText, so the refresh below does not
    // come back here in a loop.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        m_editor.typed(field, text);
        refresh();
    });
    return edit;
}

// The list only suggests: the box is editable, and typed text and a picked entry reach the editor
// by separate calls, so it can treat them differently.
QComboBox* FormEditHeader::combo(QString HeaderBoxes::*field, const char* name, const QStringList& items) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    // Must come before the connection below, because a combo box has no line edit until it is
    // editable.
    c->setEditable(true);
    c->addItems(items);
    m_combos.insert(c, field);
    connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, field](const QString& text) {
        m_editor.typed(field, text);
        refresh();
    });
    // activated reports only a choice made by the user; text set by refresh() does not trigger it.
    connect(c, &QComboBox::activated, this, [this, field, c] {
        m_editor.chosen(field, c->currentText());
        refresh();
    });
    return c;
}

FormEditHeader::FormEditHeader(HeaderEditor& editor, const QString& caption, QWidget* parent)
    : QDialog(parent), m_editor(editor) {
    setObjectName(QStringLiteral("FormEditHeader"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Edit Zidizedaduve File Header") : caption);
    auto* layout = new QVBoxLayout(this);

    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("LBLFile"));
    layout->addWidget(m_file);

    layout->addLayout(buildDates());
    layout->addLayout(buildFields());
    layout->addWidget(buildAntenna());
    layout->addLayout(buildBanners());
    buildNotes(layout);
    layout->addLayout(buildButtons());
    // Comes last because it touches widgets made by all the build steps above.
    refresh();
}

// The start and finish times, a box per field.
QGridLayout* FormEditHeader::buildDates() {
    auto* dates = new QGridLayout;
    const char* const titles[2] = {"Start", "Finish"};
    // Row 0 is the start and row 1 the finish, both on screen and in m_dates; the test row == 1
    // passes the same distinction to the editor.
    for (int row = 0; row < 2; ++row) {
        dates->addWidget(new QLabel(QString::fromLatin1(titles[row]), this), row, 0);
        for (int i = 0; i < 6; ++i) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(indexed(kDateNames[i], row));
            // The year gets a wider box than the other five fields.
            edit->setMaximumWidth(i == 0 ? 60 : 40);
            connect(edit, &QLineEdit::textEdited, this, [this, row, i](const QString& text) {
                m_editor.typedDate(row == 1, i, text);
                refresh();
            });
            m_dates[row][i] = edit;
            dates->addWidget(edit, row, i + 1);
        }
    }
    return dates;
}

// The station, band and sweep fields, the rate with its duration, the receiver.
QGridLayout* FormEditHeader::buildFields() {
    auto* grid = new QGridLayout;
    int r = 0;
    // Each grid row holds two label and box pairs. A pair at column 0 leaves the row open and one
    // at column 2 ends it: Version and Author share row 0, then Observatory starts row 1.
    auto add = [&](const char* label, QWidget* w, int column = 0) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), r, column);
        grid->addWidget(w, r, column + 1);
        if (column == 2)
            ++r;
    };
    add("Version:", box(&HeaderBoxes::Version, "txtVersion"));
    add("Author:", box(&HeaderBoxes::Author, "txtAuthor"), 2);
    add("Observatory:", box(&HeaderBoxes::Observatory, "txtObservatory"));
    add("Location:", box(&HeaderBoxes::Location, "txtLocation"), 2);
    add("Latitude:", box(&HeaderBoxes::Lat, "txtLat"));
    add("Longitude:", box(&HeaderBoxes::Lng, "txtLng"), 2);
    add("High Freq:", box(&HeaderBoxes::HiF, "txtHiF"));
    add("Low Freq:", box(&HeaderBoxes::LowF, "txtLowF"), 2);
    add("Channels:", box(&HeaderBoxes::Steps, "txtSteps"));
    add("Number of Sweeps", box(&HeaderBoxes::NumSweeps, "txtNumSweeps"), 2);
    // Placed by hand rather than with add(), because this row has a unit text in column 2 and the
    // duration in column 3.
    m_rate = box(&HeaderBoxes::Rate, "txtRate");
    // The filter is what notices a double click on the box; Enter does the same through
    // returnPressed.
    m_rate->installEventFilter(this);
    connect(m_rate, &QLineEdit::returnPressed, this, [this] {
        m_editor.rateEntry();
        refresh();
    });
    auto* rateLabel = new QLabel(QStringLiteral("Rate"), this);
    rateLabel->setObjectName(QStringLiteral("LBLrate"));
    rateLabel->setToolTip(QStringLiteral("Double Click to enter new rate in spectra/sec."));
    grid->addWidget(rateLabel, r, 0);
    grid->addWidget(m_rate, r, 1);
    grid->addWidget(new QLabel(QStringLiteral("sweeps/sec"), this), r, 2);
    m_duration = new QLabel(this);
    m_duration->setObjectName(QStringLiteral("LBLDuration"));
    // A label has no clicked signal, so clicks on the duration and on the dual text are caught in
    // eventFilter().
    m_duration->installEventFilter(this);
    grid->addWidget(m_duration, r, 3);
    ++r;
    m_dual = new QLabel(this);
    m_dual->setObjectName(QStringLiteral("LBLDual"));
    m_dual->setToolTip(QStringLiteral("This is a dual receiver spectrograph"));
    m_dual->installEventFilter(this);
    // Shares its row with Receiver, which add() puts in columns 0 and 1 without moving to the next
    // row.
    grid->addWidget(m_dual, r, 3);
    add("Receiver", combo(&HeaderBoxes::Rcvr, "cmbRcvr", receiverNames()));
    return grid;
}

QGroupBox* FormEditHeader::buildAntenna() {
    auto* antenna = new QGroupBox(QStringLiteral(" Antenna "), this);
    auto* a = new QGridLayout(antenna);
    const QStringList polarizations{QStringLiteral("Linear"), QStringLiteral("RHC"), QStringLiteral("LHC")};
    a->addWidget(new QLabel(QStringLiteral("Description"), antenna), 0, 0);
    // box() and combo() create their widgets as children of the form; adding them to this layout
    // moves them into the group box.
    a->addWidget(combo(&HeaderBoxes::Antenna, "cmbAntenna", m_editor.antennaList()), 0, 1);
    a->addWidget(new QLabel(QStringLiteral("Beam Azimuth "), antenna), 1, 0);
    a->addWidget(box(&HeaderBoxes::Az, "txtAz"), 1, 1);
    a->addWidget(new QLabel(QStringLiteral("Beam Elevation"), antenna), 1, 2);
    a->addWidget(box(&HeaderBoxes::El, "txtEL"), 1, 3);
    a->addWidget(new QLabel(QStringLiteral("Polarization 1    "), antenna), 2, 0);
    a->addWidget(combo(&HeaderBoxes::Pol0, "cmbPolarization_0", polarizations), 2, 1);
    a->addWidget(new QLabel(QStringLiteral("Polarization 2  "), antenna), 2, 2);
    a->addWidget(combo(&HeaderBoxes::Pol1, "cmbPolarization_1", polarizations), 2, 3);
    return antenna;
}

QGridLayout* FormEditHeader::buildBanners() {
    auto* banners = new QGridLayout;
    banners->addWidget(new QLabel(QStringLiteral("Banner Top"), this), 0, 0);
    banners->addWidget(box(&HeaderBoxes::Banner0, "txtBanner_0"), 0, 1);
    banners->addWidget(new QLabel(QStringLiteral("Banner Bottom"), this), 1, 0);
    banners->addWidget(box(&HeaderBoxes::Banner1, "txtBanner_1"), 1, 1);
    return banners;
}

void FormEditHeader::buildNotes(QVBoxLayout* layout) {
    layout->addWidget(new QLabel(QStringLiteral("Notes:"), this));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    // This signal also fires when refresh() sets the text, so m_filling keeps a fill from being
    // reported as typing.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        m_editor.typed(&HeaderBoxes::Notes, m_notes->toPlainText());
    });
    // The stretch gives the notes the extra height when the window grows.
    layout->addWidget(m_notes, 1);
}

// Template, Edit, OK and Cancel.
QHBoxLayout* FormEditHeader::buildButtons() {
    auto* buttons = new QHBoxLayout;
    auto* templ = new QPushButton(QStringLiteral("Template"), this);
    templ->setObjectName(QStringLiteral("cmdTemplate"));
    templ->setToolTip(QStringLiteral("Use header of oanother observation as a template -Times not used."));
    m_edit = new QPushButton(QStringLiteral("&Edit"), this);
    m_edit->setObjectName(QStringLiteral("cmdEdit"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // The editor may replace many fields at once here, so the whole form is redrawn.
    connect(templ, &QPushButton::clicked, this, [this] {
        m_editor.cmdTemplate_Click();
        refresh();
    });
    connect(m_edit, &QPushButton::clicked, this, [this] {
        m_editor.cmdEdit_Click();
        refresh();
    });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // The editor hears of the cancel before the dialog ends.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_editor.cmdCancel_Click();
        reject();
    });
    // Enter belongs to the rate box: no button is pressed by it.
    for (QPushButton* b : {templ, m_edit, ok, cancel})
        b->setAutoDefault(false);
    buttons->addWidget(templ);
    buttons->addStretch();
    buttons->addWidget(m_edit);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

// When the editor refuses, the form stays open and shows the editor's current values.
void FormEditHeader::cmdOK_Click() {
    if (m_editor.cmdOK_Click())
        accept();
    else
        refresh();
}

void FormEditHeader::refresh() {
    // Stays set until the end, so the notes handler ignores the changes made here.
    m_filling = true;
    const HeaderBoxes& b = m_editor.boxes();
    const bool editing = m_editor.editing();
    for (int i = 0; i < 6; ++i) {
        m_dates[0][i]->setText(b.start[static_cast<size_t>(i)]);
        m_dates[1][i]->setText(b.finish[static_cast<size_t>(i)]);
        m_dates[0][i]->setEnabled(editing);
        m_dates[1][i]->setEnabled(editing);
    }
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // A box that already shows the right text is left alone. Setting it again would move the
        // cursor while the user is typing in it.
        if (it.key()->text() != b.*it.value()) {
            it.key()->setText(b.*it.value());
            it.key()->setCursorPosition(0);  // fixed-width texts end in blanks
        }
        // The channel and sweep counts follow a permission of their own; the other boxes follow
        // the editing state.
        const bool count = it.value() == &HeaderBoxes::Steps || it.value() == &HeaderBoxes::NumSweeps;
        it.key()->setEnabled(count ? m_editor.countsEditable() : editing);
    }
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it) {
        if (it.key()->currentText() != b.*it.value())
            it.key()->setEditText(b.*it.value());
        it.key()->setEnabled(editing);
    }
    // Compared first for the same reason as the boxes: setPlainText would reset the cursor and
    // drop the undo history.
    if (m_notes->toPlainText() != b.Notes)
        m_notes->setPlainText(b.Notes);
    m_notes->setEnabled(editing);
    m_duration->setText(b.Duration);
    // Enabling a label does more than change its look: eventFilter() acts on a click only while
    // the label is enabled.
    m_duration->setEnabled(editing);
    m_dual->setText(b.Dual);
    m_dual->setEnabled(m_editor.countsEditable());
    m_file->setText(b.FileLabel);
    // Goes dim once editing has begun, so it cannot be started twice.
    m_edit->setEnabled(m_editor.editAllowed() && !editing);
    m_filling = false;
}

bool FormEditHeader::eventFilter(QObject* watched, QEvent* event) {
    // A filter sees mouse events before the widget does, even when it is disabled, so the state is
    // tested here. Returning true keeps the double click from also selecting text in the box.
    if (watched == m_rate && event->type() == QEvent::MouseButtonDblClick && m_rate->isEnabled()) {
        m_editor.rateEntry();
        refresh();
        return true;
    }
    // Acts on the press, not on the release. A press on a disabled label falls through to the
    // default handling.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_duration && m_duration->isEnabled()) {
            m_editor.CalcPeriod();
            refresh();
            return true;
        }
        if (watched == m_dual && m_dual->isEnabled()) {
            m_editor.LBLDual_Click();
            refresh();
            return true;
        }
    }
    // Everything else has to be passed on, including the rate box's own key and focus events.
    return QDialog::eventFilter(watched, event);
}

}  // namespace spectrograph::datafiles
