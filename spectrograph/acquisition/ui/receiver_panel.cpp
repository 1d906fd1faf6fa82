/*
 * Builds the receiver's control panel and passes its clicks on to a SerialReceiver, whose input
 * text comes back by signal to the label. The panel keeps no receiver state of its own, only a
 * reference, so the receiver must outlive it.
 */
#include "spectrograph/acquisition/ui/receiver_panel.h"

#include "spectrograph/acquisition/serial_receiver.h"

#include "common/number_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace spectrograph::acquisition {

ReceiverPanel::ReceiverPanel(SerialReceiver& receiver, QWidget* parent)
    : QGroupBox(QStringLiteral("FS200 Controls"), parent), m_receiver(receiver) {
    setObjectName(QStringLiteral("FrameFS200"));
    m_txtDDSFreq = new QLineEdit(QStringLiteral("0"), this);
    m_txtDDSFreq->setObjectName(QStringLiteral("txtDDSFreq"));
    m_txtDDSFreq->setStyleSheet(QStringLiteral("color: yellow; background: black;"));
    m_cmdSetDDStoF = new QPushButton(QStringLiteral("Set DDS Freq"), this);
    m_cmdSetDDStoF->setObjectName(QStringLiteral("cmdSetDDStoF"));
    m_cmdResetDDS = new QPushButton(QStringLiteral("Reset DDS"), this);
    m_cmdResetDDS->setObjectName(QStringLiteral("cmdResetDDS"));
    m_cmdReadInput = new QPushButton(QStringLiteral("Read Input"), this);
    m_cmdReadInput->setObjectName(QStringLiteral("cmdReadInput"));
    m_lblInput = new QLabel(this);
    m_lblInput->setObjectName(QStringLiteral("LBLiNPUT"));
    m_lblInput->setFrameShape(QFrame::Box);
    m_lblInput->setAlignment(Qt::AlignCenter);

    // Giving the grid this parent installs it as the panel's layout. The two wide buttons span
    // both columns.
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_txtDDSFreq, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("MHz"), this), 0, 1);
    grid->addWidget(m_cmdSetDDStoF, 1, 0, 1, 2);
    grid->addWidget(m_cmdResetDDS, 2, 0, 1, 2);
    grid->addWidget(m_cmdReadInput, 3, 0);
    grid->addWidget(m_lblInput, 3, 1);

    // The text becomes a number only at the click, so typing alone sends nothing to the receiver.
    connect(m_cmdSetDDStoF, &QPushButton::clicked, this,
            [this] { m_receiver.cmdSetDDStoF_Click(common::val(m_txtDDSFreq->text())); });
    connect(m_cmdResetDDS, &QPushButton::clicked, this, [this] { m_receiver.cmdResetDDS_Click(); });
    connect(m_cmdReadInput, &QPushButton::clicked, this, [this] { m_receiver.cmdReadInput_Click(); });
    // The label is the receiving object, so Qt drops this connection when the label is destroyed.
    connect(&m_receiver, &SerialReceiver::inputLabelChanged, m_lblInput, &QLabel::setText);
}

// Only the buttons change; the frequency box can still be edited and the label still follows the
// receiver.
void ReceiverPanel::setButtonsEnabled(bool enabled) {
    m_cmdSetDDStoF->setEnabled(enabled);
    m_cmdResetDDS->setEnabled(enabled);
    m_cmdReadInput->setEnabled(enabled);
}

}  // namespace spectrograph::acquisition
