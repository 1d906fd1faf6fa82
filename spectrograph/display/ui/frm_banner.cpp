/*
 * Shows two editable combo boxes, index 0 for the top banner and 1 for the bottom one, filled with
 * the caller's texts and with the lists from Banners::loadLists. Adding, deleting and copying
 * change the boxes alone. OK and Set As Defaults pass both texts, both lists and the lock to
 * Banners and then accept the dialog. Cancel rejects it without calling Banners, so list edits
 * made in the window are dropped.
 */
#include "spectrograph/display/ui/frm_banner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "spectrograph/display/banners.h"

namespace spectrograph::display {

// Banner i takes grid rows i * 2 (caption) and i * 2 + 1 (box and its buttons), so the bottom box
// lies in row 3; the lock and the copy buttons follow in row 4, the closing buttons in row 5.
frmBanner::frmBanner(Banners& banners, const QString& topText, const QString& bottomText, QWidget* parent)
    : QDialog(parent), m_banners(banners) {
    setObjectName(QStringLiteral("frmBanner"));
    setWindowTitle(QStringLiteral("Configure Banners"));
    auto* grid = new QGridLayout(this);
    auto button = [this](const char* name, const QString& caption, const QString& tip, auto handler) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in a
        // banner box would then click one of them.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    const BannerLists lists = m_banners.loadLists();
    for (int i : {0, 1}) {
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Top Spectrum Banner")
                                          : QStringLiteral("Bottom Spectrum Banner"),
                                   this),
                        i * 2, 0, 1, 3);
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cmbBanner%1").arg(i));
        box->setEditable(true);
        // Without this, Enter in an editable box would add its text to the list; here the list
        // changes through the + and - buttons.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(500);
        box->addItems(lists[static_cast<size_t>(i)]);
        m_boxes[static_cast<size_t>(i)] = box;
        grid->addWidget(box, i * 2 + 1, 0);
        // The handlers capture i by value, so each button keeps its own box index after the loop
        // has ended.
        grid->addWidget(button(i == 0 ? "cmdADD0" : "cmdADD1", QStringLiteral("+"),
                               QStringLiteral("Add banner to the list."), [this, i] { cmdAdd_Click(i); }),
                        i * 2 + 1, 1);
        grid->addWidget(button(i == 0 ? "cmdDelete0" : "cmdDelete1", QStringLiteral("-"),
                               QStringLiteral("Press to delete the displayed banner from your list."),
                               [this, i] { cmdDelete_Click(i); }),
                        i * 2 + 1, 2);
    }
    grid->addWidget(button("cmdCopyUp", QStringLiteral("Copy Up"),
                           QStringLiteral("Copy bottom banner to upper."), [this] { cmdCopyUp_Click(); }),
                    4, 1);
    grid->addWidget(button("cmdCopyDown", QStringLiteral("Copy Down"),
                           QStringLiteral("Copy top banner to lower."), [this] { cmdCopyDown_Click(); }),
                    4, 2);
    m_lock = new QCheckBox(QStringLiteral("Lock Banners"), this);
    m_lock->setObjectName(QStringLiteral("chkLock"));
    m_lock->setToolTip(QStringLiteral(
        "Lock banners to prevent them from changing when you scroll or select another view while "
        "reviewing."));
    grid->addWidget(m_lock, 4, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(button(
        "cmdDefault", QStringLiteral("Set As Defaults"),
        QStringLiteral("Saves the displayed banners as the defaults for Stand Alone and Server modes."),
        [this] { cmdDefault_Click(); }));
    row->addStretch();
    row->addWidget(button("CancelButton", QStringLiteral("Cancel"), QStringLiteral("Quit without updating."),
                          [this] { reject(); }));
    row->addWidget(button("OKButton", QStringLiteral("OK"),
                          QStringLiteral("Applies displayed banners to the corresponding spectra displays."),
                          [this] { OKButton_Click(); }));
    grid->addLayout(row, 5, 0, 1, 3);
    // Must follow addItems: filling an empty combo box selects its first item, which would
    // otherwise show in place of the caller's text.
    m_boxes[0]->setEditText(topText);
    m_boxes[1]->setEditText(bottomText);
    m_boxes[0]->setFocus();
    m_boxes[0]->lineEdit()->setCursorPosition(static_cast<int>(topText.size()));
}

// Reads the items back from the boxes in their shown order, so additions and deletions are
// included, while a text that was typed but not added is not.
BannerLists frmBanner::lists() const {
    BannerLists out;
    for (int i : {0, 1}) {
        const QComboBox* box = m_boxes[static_cast<size_t>(i)];
        for (int k = 0; k < box->count(); ++k)
            out[static_cast<size_t>(i)] << box->itemText(k);
    }
    return out;
}

// Puts the text at the head of the list, ahead of the older entries, and then empties the box. A
// text that is already listed gets a second entry.
void frmBanner::cmdAdd_Click(int which) {
    QComboBox* box = cmbBanner(which);
    const QString text = box->currentText();
    box->insertItem(0, text);
    box->setEditText(QString());
}

// Looks the text up instead of using the current index, because the box may hold typed text that
// was never selected. Only the first exact match goes: with A, B, A listed and A shown, B, A
// remain. Without a match the list and the box stay as they are.
void frmBanner::cmdDelete_Click(int which) {
    QComboBox* box = cmbBanner(which);
    const QString text = box->currentText();
    for (int k = 0; k < box->count(); ++k) {
        if (box->itemText(k) == text) {
            box->removeItem(k);
            // Removing the current item makes the combo box show another one, so the text is
            // emptied after the removal.
            box->setEditText(QString());
            return;
        }
    }
}

void frmBanner::cmdCopyDown_Click() {
    m_boxes[1]->setEditText(m_boxes[0]->currentText());
}

void frmBanner::cmdCopyUp_Click() {
    m_boxes[0]->setEditText(m_boxes[1]->currentText());
}

void frmBanner::OKButton_Click() {
    m_banners.OKButton_Click(m_boxes[0]->currentText(), m_boxes[1]->currentText(), lists(),
                             m_lock->isChecked());
    accept();
}

// Sends the same four values as OKButton_Click, but to the Banners method for defaults, and closes
// the window as well.
void frmBanner::cmdDefault_Click() {
    m_banners.cmdDefault_Click(m_boxes[0]->currentText(), m_boxes[1]->currentText(), lists(),
                               m_lock->isChecked());
    accept();
}

}  // namespace spectrograph::display
