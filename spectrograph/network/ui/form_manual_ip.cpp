// The manual-entry window.

#include "spectrograph/network/ui/form_manual_ip.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace spectrograph::network {

// The address and port fill the boxes at the start. The window has a title bar without a close
// button, and the model is held by reference, so it must outlive the dialog.
FormManualIP::FormManualIP(ManualIpModel& model, const QString& ip, int port, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(model) {
    setObjectName(QStringLiteral("FormManualIP"));
    setWindowTitle(QStringLiteral("Connect to Server Manually...."));
    auto* grid = new QGridLayout(this);
    auto* heading = new QLabel(
        QStringLiteral("Enter IP address and port for the Zidizedaduve server you wish to connect to. "),
        this);
    heading->setWordWrap(true);
    grid->addWidget(heading, 0, 0, 1, 3);
    auto addBox = [&](int row, const QString& name, const QString& label, const QString& text) {
        grid->addWidget(new QLabel(label, this), row, 0);
        auto* box = new QLineEdit(text, this);
        box->setObjectName(name);
        grid->addWidget(box, row, 1, 1, 2);
        return box;
    };
    m_txtIP = addBox(1, QStringLiteral("txtIP"), QStringLiteral("URL / IP Address:"), ip);
    m_txtPort = addBox(2, QStringLiteral("txtPort"), QStringLiteral("Port:"), QString::number(port));
    m_txtComment = addBox(3, QStringLiteral("txtComment"), QStringLiteral("Comment if saving"), QString());
    // The slot is a member pointer, which lets the dialog's own handlers and the inherited reject
    // share one helper.
    auto addButton = [&](const QString& name, const QString& caption, int row, int col,
                         void (FormManualIP::*slot)()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default otherwise, and Enter in a text box would then
        // press one of them, such as Save.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        grid->addWidget(b, row, col);
        return b;
    };
    addButton(QStringLiteral("cmdSave"), QStringLiteral("Save"), 4, 2, &FormManualIP::cmdSaveClick);
    grid->addWidget(new QLabel(QStringLiteral("or select a server from your list below:"), this), 5, 0, 1, 3);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    // The window widens to the longest saved server line, so a line is read without a scroll.
    m_list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // itemClicked reports user clicks only, so refilling the list does not overwrite the boxes,
    // and clicking the same line again fills them again.
    connect(m_list, &QListWidget::itemClicked, this, [this] { List1Click(); });
    grid->addWidget(m_list, 6, 0, 1, 3);
    addButton(QStringLiteral("cmdDelete"), QStringLiteral("Delete Item"), 7, 0,
              &FormManualIP::cmdDeleteClick);
    addButton(QStringLiteral("cmdOK"), QStringLiteral("&OK"), 7, 1, &FormManualIP::cmdOKClick);
    addButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), 7, 2, &FormManualIP::reject);
    // The model must load first, because refill only copies the lines it already holds.
    m_model.LoadList();
    refill();
}

// Rebuilds the whole list so that a row number here is again an index into the model's lines. It
// must follow each change to the model, since delete and pick pass the row number on. Clearing
// also drops the selection.
void FormManualIP::refill() {
    m_list->clear();
    m_list->addItems(m_model.lines());
}

// Only surrounding blanks are removed; the address is not checked here.
QString FormManualIP::address() const {
    return m_txtIP->text().trimmed();
}

void FormManualIP::cmdSaveClick() {
    m_model.cmdSaveClick(m_txtIP->text(), m_txtPort->text(), m_txtComment->text());
    refill();
}

void FormManualIP::cmdDeleteClick() {
    // With no line selected the row is -1, and the model gets it as it is.
    m_model.cmdDeleteClick(m_list->currentRow());
    refill();
}

// Copies the picked server's three fields into the boxes. When the model has no entry for the row,
// the boxes keep their texts.
void FormManualIP::List1Click() {
    const auto pick = m_model.List1Click(m_list->currentRow());
    if (!pick)
        return;
    m_txtIP->setText(pick->ip);
    m_txtPort->setText(pick->port);
    m_txtComment->setText(pick->comment);
}

// Accepts the dialog only when the model returns a port. Until then port() stays 0, so a caller
// should read it only after acceptance.
void FormManualIP::cmdOKClick() {
    const auto port = m_model.checkedPort(m_txtPort->text().trimmed());
    if (!port)
        return;
    m_port = *port;
    accept();
}

}  // namespace spectrograph::network
