/*
 * Shows one download and turns its signals into labels, a bar and a timer. Update hands the stored
 * URL to UpdateDownloader; started() then starts the timer, whose ticks refresh the elapsed time
 * until succeeded() or failed() stops it. Success and Cancel both close the window and emit
 * finished(), while a failure leaves it open for another try.
 */
#include "updater/ui/form_updater.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/user_prompts.h"
#include "updater/command_line.h"
#include "updater/update_downloader.h"

namespace updater {

FormUpdater::FormUpdater(UpdateDownloader& downloader, platform::UserPrompts& prompts,
                         const UpdaterCommands& commands, QWidget* parent)
    : QWidget(parent), m_downloader(downloader), m_prompts(prompts), m_url(commands.url) {
    setObjectName(QStringLiteral("FormUpdater"));
    setWindowTitle(QStringLiteral("Fenlowe  Application Updater"));
    m_lblFile = new QLabel(QStringLiteral("Download File"), this);
    m_lblFile->setObjectName(QStringLiteral("LBLFile"));
    m_lblFile->setWordWrap(true);
    m_lblProg = new QLabel(this);
    m_lblProg->setObjectName(QStringLiteral("LBLProg"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("Bar1"));
    m_bar->setTextVisible(false);
    m_bar->setVisible(false);
    m_cmdUpdate = new QPushButton(QStringLiteral("&Update"), this);
    m_cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(1000);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdUpdate);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblFile);
    layout->addWidget(m_lblProg);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    resize(480, 160);

    if (!commands.url.isEmpty())
        m_lblFile->setText(commands.url);
    if (commands.length)
        m_lblProg->setText(lengthText(*commands.length));

    connect(&m_timer1, &QTimer::timeout, this, &FormUpdater::onTick);
    connect(m_cmdUpdate, &QPushButton::clicked, this, [this] {
        if (m_downloader.running())
            return;
        m_downloader.doDownload(m_url);
    });
    // Cancel does not stop a running transfer here; that happens when the UpdateDownloader is
    // destroyed.
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] {
        close();
        Q_EMIT finished();
    });
    connect(&m_downloader, &UpdateDownloader::fileTextChanged, m_lblFile, &QLabel::setText);
    // Runs for each attempt that gets this far, so a retry starts with the bar at 0.
    connect(&m_downloader, &UpdateDownloader::started, this, [this] {
        m_bar->setRange(0, 13);
        m_bar->setValue(0);
        m_bar->setVisible(true);
        m_timer1.start();
    });
    connect(&m_downloader, &UpdateDownloader::failed, this, &FormUpdater::onFailed);
    connect(&m_downloader, &UpdateDownloader::succeeded, this, [this] {
        m_timer1.stop();
        close();
        Q_EMIT finished();
    });
}

void FormUpdater::onTick() {
    m_lblProg->setText(m_downloader.elapsedText());
    // The bar shows activity, not a share of the file: it goes from 1 to 12, and the next step,
    // 13, wraps to 1, so it never looks full in its range of 0 to 13.
    int value = m_bar->value() + 1;
    if (value > 12)
        value = 1;
    m_bar->setValue(value);
}

void FormUpdater::onFailed(const QString& description) {
    // Failures before started() also arrive here; stopping an idle timer does nothing. It stops
    // before the message so that no tick runs while the message is open.
    m_timer1.stop();
    m_lblFile->setText(description);
    m_prompts.message(QStringLiteral("Error downloading:\r\n") + description, QString(),
                      platform::MsgButtons::Ok);
}

}  // namespace updater
