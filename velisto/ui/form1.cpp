/*
 * Shows the worker's display state in a small window and holds no state of its own beyond the
 * widgets. The constructor builds the widgets and connects the worker's displayChanged signal to
 * refresh(), which copies the caption, the labels and the text from the worker.
 */
#include "velisto/ui/form1.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "velisto/publisher_worker.h"

namespace velisto {

Form1::Form1(PublisherWorker& worker, QWidget* parent) : QWidget(parent), m_worker(worker) {
    setObjectName(QStringLiteral("Form1"));
    m_lblT = new QLabel(this);
    m_lblT->setObjectName(QStringLiteral("LBLT"));
    m_lblWanIp = new QLabel(this);
    m_lblWanIp->setObjectName(QStringLiteral("LBLwanIP"));
    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    m_cmdHide = new QPushButton(QStringLiteral("Hide"), this);
    m_cmdHide->setObjectName(QStringLiteral("cmdHide"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblT);
    layout->addWidget(m_lblWanIp);
    layout->addWidget(m_text1);
    layout->addWidget(m_cmdHide);
    resize(420, 260);
    connect(m_cmdHide, &QPushButton::clicked, this, &QWidget::hide);
    connect(&m_worker, &PublisherWorker::displayChanged, this, &Form1::refresh);
    // The signal reports only later changes, so the state the worker already has is copied once
    // here.
    refresh();
}

void Form1::refresh() {
    const WorkerDisplay& d = m_worker.display();
    setWindowTitle(d.caption);
    m_lblT->setText(d.LBLT);
    m_lblWanIp->setText(d.LBLwanIP);
    if (m_text1->toPlainText() != d.Text1)
        m_text1->setPlainText(d.Text1);
}

}  // namespace velisto
