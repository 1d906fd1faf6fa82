/*
 * Edits the receiver options held by an RtlwConfig and writes them out on Update. The constructor
 * builds and connects the controls, then loads the configuration and fills them from it, so some
 * handlers already run during the filling. The highest frequency is not an entry: it is recomputed
 * from the low frequency text and the checked width when either changes. Update gathers the
 * controls into one RtlwControls and hands that to the configuration.
 */
#include "spectrograph/instruments/ui/form_rtlw.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/number_text.h"
#include "spectrograph/instruments/rtlw_config.h"

namespace spectrograph::instruments {

namespace {
// Buttons get ids 0, 1, 2 in list order and object names ending in the same number, so "30.72 MHz"
// is id 2 and optRTLWwidth2. The group's checkedId() gives that id, or -1 while nothing is
// checked. The frame owns the group.
QButtonGroup* optionFrame(QWidget* parent, QGridLayout* grid, int row, const char* frameName,
                          const char* caption, const char* optionName, const QStringList& options) {
    auto* frame = new QGroupBox(QString::fromLatin1(caption), parent);
    frame->setObjectName(QString::fromLatin1(frameName));
    auto* group = new QButtonGroup(frame);
    auto* layout = new QHBoxLayout(frame);
    for (int i = 0; i < options.size(); ++i) {
        auto* option = new QRadioButton(options[i], frame);
        option->setObjectName(QString::fromLatin1(optionName) + QString::number(i));
        group->addButton(option, i);
        layout->addWidget(option);
    }
    grid->addWidget(frame, row, 0, 1, 3);
    return group;
}
// A value that matches no button is ignored: the group keeps its present choice, which on a fresh
// form is none.
void select(QButtonGroup* group, int id) {
    if (QAbstractButton* b = group->button(id))
        b->setChecked(true);
}
}  // namespace

FormRTLW::FormRTLW(RtlwConfig& config, QString folder, std::function<void(const QString&)> report,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_config(config),
      m_folder(std::move(folder)),
      m_report(std::move(report)) {
    setObjectName(QStringLiteral("FormRTLW"));
    setWindowTitle(QStringLiteral("RTLW Configuration"));
    auto* grid = new QGridLayout(this);
    m_hiF = new QLabel(QStringLiteral("Highest Freq                    MHz"), this);
    m_hiF->setObjectName(QStringLiteral("LBLRTLHiF"));
    grid->addWidget(m_hiF, 0, 0, 1, 3);
    auto* lowCaption = new QLabel(QStringLiteral("Lowest Freq"), this);
    lowCaption->setObjectName(QStringLiteral("Label1"));
    m_lowF = new QLineEdit(QStringLiteral("20"), this);
    m_lowF->setObjectName(QStringLiteral("txtRTLWlowF"));
    auto* mhz = new QLabel(QStringLiteral("MHz"), this);
    mhz->setObjectName(QStringLiteral("Label2"));
    grid->addWidget(lowCaption, 1, 0);
    grid->addWidget(m_lowF, 1, 1);
    grid->addWidget(mhz, 1, 2);
    // A caption's position is the value exchanged with m_config, on load through select() and on
    // Update through checkedId(), so reordering the captions of this or the later groups changes
    // what a stored number selects.
    m_width =
        optionFrame(this, grid, 2, "FrameSpectrumWidth", "Spectrum Width", "optRTLWwidth",
                    {QStringLiteral("7.68 MHz"), QStringLiteral("15.36 MHz"), QStringLiteral("30.72 MHz")});
    auto* gainCaption = new QLabel(QStringLiteral("Tuner Gain"), this);
    gainCaption->setObjectName(QStringLiteral("Label8"));
    m_gain = new QComboBox(this);
    m_gain->setObjectName(QStringLiteral("comboRTLWgain"));
    m_gain->setEditable(true);
    grid->addWidget(gainCaption, 3, 0);
    grid->addWidget(m_gain, 3, 1);
    auto* postCaption = new QLabel(QStringLiteral("Post FFT Gain"), this);
    postCaption->setObjectName(QStringLiteral("Label3"));
    m_postGain = new QLineEdit(QStringLiteral("500"), this);
    m_postGain->setObjectName(QStringLiteral("txtRTLWpostFFTgain"));
    grid->addWidget(postCaption, 4, 0);
    grid->addWidget(m_postGain, 4, 1);
    m_tuner = optionFrame(this, grid, 5, "FrameTunerType", "Tuner Type", "optRTLWtunerType",
                          {QStringLiteral("E4000"), QStringLiteral("R820T")});
    m_channels = optionFrame(this, grid, 6, "Frame1", "Channels", "optRTLWchannels",
                             {QStringLiteral("240"), QStringLiteral("480")});
    m_detect = optionFrame(this, grid, 7, "Frame2", "Detection", "optRTLWdetect",
                           {QStringLiteral("Power"), QStringLiteral("Voltage")});
    m_spikes = new QCheckBox(QStringLiteral("Remove Spikes"), this);
    m_spikes->setObjectName(QStringLiteral("chkRTLWspikeRemoval"));
    grid->addWidget(m_spikes, 8, 0, 1, 3);
    auto* update = new QPushButton(QStringLiteral("Update"), this);
    update->setObjectName(QStringLiteral("cmdUpdate"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    grid->addWidget(update, 9, 0);
    grid->addWidget(cancel, 9, 2);
    connect(update, &QPushButton::clicked, this, &FormRTLW::cmdUpdate_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lowF, &QLineEdit::textChanged, this, &FormRTLW::txtRTLWlowF_Change);
    // The highest frequency is the lowest plus the width: a new width moves it as well.
    connect(m_width, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // idToggled fires for the button going off as well as the one going on; acting on the
        // latter alone gives one refresh per change.
        if (checked)
            txtRTLWlowF_Change();
    });
    // idClicked reports user clicks but not setChecked(), so selecting the stored tuner during the
    // load does not fill the gain list; the load makes its own call for that.
    connect(m_tuner, &QButtonGroup::idClicked, this, [this](int tuner) {
        if (!m_loading)
            UpdateGainCombo(tuner);
    });

    // Form_Load.
    m_config.load();
    m_postGain->setText(common::strText(m_config.RTLWpostFFTgain));
    m_lowF->setText(common::strText(m_config.RTLWlowerFreq));
    select(m_width, m_config.loadedWidthMode);
    // Covers the case where neither signal fired above: the loaded text equals the one already in
    // the box and the width mode has no button.
    txtRTLWlowF_Change();
    select(m_detect, m_config.RTLWoutputMode);
    select(m_tuner, m_config.RTLW_Tuner);
    select(m_channels, m_config.RTLWchannels);
    UpdateGainCombo(m_config.RTLW_Tuner);
    m_spikes->setChecked(m_config.RTLWspikeRemoval != 0);
    m_loading = false;
}

// Rebuilds the list for the given tuner, dropping a gain typed by hand. The index is set last
// because filling an emptied combo box selects the first row by itself.
void FormRTLW::UpdateGainCombo(int tuner) {
    m_gain->clear();
    m_gain->addItems(RtlwConfig::gainList(tuner));
    m_gain->setCurrentIndex(m_config.gainPositionFor(tuner));
}

void FormRTLW::txtRTLWlowF_Change() {
    m_hiF->setText(RtlwConfig::highestFreqCaption(m_lowF->text(), m_width->checkedId()));
}

void FormRTLW::cmdUpdate_Click() {
    RtlwControls c;
    c.gainText = m_gain->currentText();
    // Typing in an editable combo box leaves currentIndex() on the earlier row, so a text the list
    // does not hold is passed as -1 instead of that row.
    c.gainPosition = m_gain->findText(c.gainText) >= 0 ? m_gain->currentIndex() : -1;
    c.lowFText = m_lowF->text();
    c.postFftGainText = m_postGain->text();
    c.widthOption = m_width->checkedId();
    c.tunerOption = m_tuner->checkedId();
    c.channelsOption = m_channels->checkedId();
    c.detectOption = m_detect->checkedId();
    c.spikeRemoval = m_spikes->isChecked();
    const common::Status written = m_config.Update(c, m_folder);
    // A failed write leaves the dialog open with its entries intact, so Update can be pressed
    // again.
    if (!written) {
        m_report(QStringLiteral("Could not write ") + m_folder + QLatin1Char('/') + RtlwConfig::fileName() +
                 QStringLiteral(": ") + written.errorText());
        return;
    }
    accept();
}

}  // namespace spectrograph::instruments
