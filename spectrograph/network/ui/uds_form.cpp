/*
 * Shows and edits the settings of a StripChartSource, and ties the source's working life to its
 * own. The constructor loads the defaults, shows them and hands them back to the source as if
 * Apply had been pressed; the destructor shuts the source down. Address, port and time stamps
 * travel through the source, while the channel and the averaging choice are shown from
 * ShellOptions and leave the form only through Save Defaults. Status texts and channel picks come
 * back as signals.
 */
#include "spectrograph/network/ui/uds_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/number_text.h"
#include "spectrograph/network/strip_chart_source.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

UDSForm::UDSForm(StripChartSource& source, state::ShellOptions& options, QWidget* parent)
    : QDialog(parent), m_source(source), m_options(options) {
    setObjectName(QStringLiteral("UDSForm"));
    setProperty("tag", QStringLiteral("UDS"));
    setWindowTitle(QStringLiteral("User Data Source - Zidizedaduve"));
    // Closing deletes the form, and with it runs KillMe, so the form must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);
    const auto box = [this](const char* name, const QString& text) {
        auto* b = new QLineEdit(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    const auto button = [this](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        return b;
    };
    // This text, like the port and channel below, is a placeholder: UpdateOptionsDisplay replaces
    // it before the constructor ends.
    m_ip = box("txtIP", QStringLiteral("127.0.0.1"));
    m_port = box("txtPort", QStringLiteral("1337"));
    m_timeStamps = new QCheckBox(QStringLiteral("Generate Time Stamps in UDS"), this);
    m_timeStamps->setObjectName(QStringLiteral("chkTimeStamps"));
    // Both radio buttons have the form as parent, which makes them exclude each other without a
    // button group.
    m_average = new QRadioButton(QStringLiteral("Avg across spectrum"), this);
    m_average->setObjectName(QStringLiteral("Option1_0"));
    m_average->setToolTip(QStringLiteral("Send average of all channels to Halvik."));
    m_channelChoice = new QRadioButton(QStringLiteral("Use This Channel"), this);
    m_channelChoice->setObjectName(QStringLiteral("Option1_1"));
    m_channelChoice->setToolTip(QStringLiteral("Select a single channel to send to Halvik"));
    m_channel = box("txtChannel", QStringLiteral("1"));
    m_channel->setToolTip(QStringLiteral(
        "Value may also be set by loading a chart and right clicking on the desired channel."));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("LBLstatus"));
    auto* getDefaults = button("cmdGetDefaults", QStringLiteral("&Get Defaults"),
                               QStringLiteral("Load defaults from the registry."));
    auto* save = button("cmdSave", QStringLiteral("&Save Defaults"),
                        QStringLiteral("Save the displayed parameters as the defaults."));
    auto* apply =
        button("cmdApply", QStringLiteral("&Apply"), QStringLiteral("Apply changes to parameter fields."));
    auto* hide = button("cmdHide", QStringLiteral("Hide"), QString());
    auto* disconnectButton = button("cmdDisconnect", QStringLiteral("&Disconnect"),
                                    QStringLiteral("Manually disconnects from Halvik"));

    grid->addWidget(new QLabel(QStringLiteral("IP Address"), this), 0, 0);
    grid->addWidget(m_ip, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Port"), this), 1, 0);
    grid->addWidget(m_port, 1, 1);
    grid->addWidget(m_timeStamps, 2, 0, 1, 2);
    grid->addWidget(m_average, 3, 0);
    grid->addWidget(m_channelChoice, 4, 0);
    grid->addWidget(m_channel, 4, 1);
    grid->addWidget(getDefaults, 5, 0);
    grid->addWidget(save, 5, 1);
    grid->addWidget(apply, 6, 0);
    grid->addWidget(hide, 6, 1);
    grid->addWidget(disconnectButton, 7, 0);
    grid->addWidget(m_status, 8, 0, 1, 2);

    // Connected before the defaults are loaded, so a status sent during the start already reaches
    // the label.
    connect(&m_source, &StripChartSource::statusChanged, m_status, &QLabel::setText);
    connect(&m_source, &StripChartSource::channelChosen, m_channel, &QLineEdit::setText);
    // Only the display changes here; the loaded values are not handed back through
    // GetParamsFromDisplay until Apply or Save.
    connect(getDefaults, &QPushButton::clicked, this, [this] {
        m_source.LoadDefaults();
        UpdateOptionsDisplay();
    });
    // The source must first take over the displayed address, port and time stamps, because
    // SaveDefaults is given just the channel and the averaging choice.
    connect(save, &QPushButton::clicked, this, [this] {
        GetParamsFromDisplay();
        m_source.SaveDefaults(m_channel->text(), m_average->isChecked());
    });
    connect(apply, &QPushButton::clicked, this, [this] { GetParamsFromDisplay(); });
    // Hiding is not closing: the form and the source's link live on, and the form can be shown
    // again.
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    connect(disconnectButton, &QPushButton::clicked, this, [this] { m_source.disconnectRecorder(); });

    // Loading serves at once, shown or not.
    m_source.LoadDefaults();
    // The display must be filled before it is read back, or the source would be given the
    // placeholder texts.
    UpdateOptionsDisplay();
    GetParamsFromDisplay();
}

// The child widgets still exist while this body runs, so a status signal sent during the shutdown
// can still be shown.
UDSForm::~UDSForm() {
    m_source.KillMe();
}

// Draws on two places: the source for address, port and time stamps, the options for channel and
// averaging. Checking one radio button clears the other, so only the chosen one is set.
void UDSForm::UpdateOptionsDisplay() {
    m_ip->setText(m_source.ListenAddress());
    m_port->setText(common::strText(m_source.ListenPort()));
    m_timeStamps->setChecked(m_source.GenerateTimeStamps());
    m_channel->setText(common::strText(m_options.HalvikUDSchannel));
    (m_options.HalvikUDSuseAverage ? m_average : m_channelChoice)->setChecked(true);
}

// Passes the port as raw text and leaves reading it to the source. The channel and the averaging
// choice are not part of this call.
void UDSForm::GetParamsFromDisplay() {
    m_source.GetParamsFromDisplay(m_ip->text(), m_port->text(), m_timeStamps->isChecked());
}

}  // namespace spectrograph::network
