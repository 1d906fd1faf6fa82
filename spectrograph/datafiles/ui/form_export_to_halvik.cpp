/*
 * Lets the user choose the channels of an export and the file that receives them, and keeps the
 * result in m_choice. The constructor fills the rows from the last choice, and the count box shows
 * or hides rows through SetCHNumber. Export runs the same file prompt as Browse, then reads the
 * rows into m_choice and accepts the dialog. Filling and reading both rely on the channel texts
 * being in channel order.
 */
#include "spectrograph/datafiles/ui/form_export_to_halvik.h"

#include "common/file_routines.h"
#include "desktop/ui/window_helpers.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace spectrograph::datafiles {

namespace {

// Serves both as the last entry of each row and as the text cmdExport_Click compares with, so the
// two must stay the same.
const QString kAll = QStringLiteral("ALL Channels");

QString indexed(const char* name, int i) {
    return QString::fromLatin1(name) + u'_' + QString::number(i);
}

}  // namespace

FormExportToHalvik::FormExportToHalvik(const ExportChoice& choice, const QString& exFile,
                                       const HvdSource& source, platform::UserPrompts& prompts,
                                       QWidget* parent)
    : QDialog(parent), m_choice(choice), m_exFile(exFile), m_prompts(prompts) {
    setObjectName(QStringLiteral("FormExportToHalvik"));
    setWindowTitle(QStringLiteral("Export Channels to Halvik"));
    // Each channel's text sits at its own number in the list, so a row index below numChannels is
    // the channel number.
    const state::ChannelGrid channels = source.grid();
    for (int c = 0; c < source.numChannels; ++c)
        m_frequencies << channelFrequencyText(c, channels);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Halvik Export File "), this));
    auto* pathRow = new QHBoxLayout;
    m_path = new QLineEdit(exFile, this);
    m_path->setObjectName(QStringLiteral("txtHVFN"));
    m_path->setToolTip(exFile);
    connect(m_path, &QLineEdit::textChanged, m_path, &QLineEdit::setToolTip);
    desktop::showWholeText(m_path);
    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("cmdBrowse"));
    connect(browse, &QPushButton::clicked, this, [this] { (void)cmdBrowse_Click(); });
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    layout->addLayout(pathRow);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Num Channels"), this), 0, 0);
    m_count = new QComboBox(this);
    m_count->setObjectName(QStringLiteral("ComboNumCH"));
    for (int i = 1; i <= kMaxExportChannels; ++i)
        m_count->addItem(QString::number(i));
    grid->addWidget(m_count, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Frequency ( MHZ)"), this), 1, 1);
    auto* radioTitle = new QLabel(QStringLiteral("Radio 2"), this);
    radioTitle->setVisible(source.dual);
    grid->addWidget(radioTitle, 1, 2);
    for (int i = 0; i < kMaxExportChannels; ++i) {
        m_labels[i] = new QLabel(QStringLiteral("CH") + QString::number(i + 1), this);
        m_labels[i]->setObjectName(indexed("LBLch", i));
        m_rows[i] = new QComboBox(this);
        m_rows[i]->setObjectName(indexed("ComboF", i));
        // The first row accepts only listed entries; the others also take typed text, which
        // cmdExport_Click matches against the list.
        m_rows[i]->setEditable(i > 0);
        m_rows[i]->addItems(m_frequencies);
        m_rows[i]->addItem(kAll);
        m_rows[i]->setCurrentIndex(0);
        m_radio2[i] = new QCheckBox(this);
        m_radio2[i]->setObjectName(indexed("chkUseRadio2", i));
        m_radio2[i]->setVisible(source.dual);
        grid->addWidget(m_labels[i], i + 2, 0);
        grid->addWidget(m_rows[i], i + 2, 1);
        grid->addWidget(m_radio2[i], i + 2, 2);
    }
    layout->addLayout(grid);

    // A stored count is brought into 1 to kMaxExportChannels. The entries start at 1, so a count
    // of 3 is index 2. The activated signal fires only for a user's choice, so SetCHNumber has to
    // be called here for the first display.
    m_count->setCurrentIndex(std::clamp(m_choice.count, 1, kMaxExportChannels) - 1);
    SetCHNumber();
    connect(m_count, &QComboBox::activated, this, [this] { SetCHNumber(); });
    // The rows show the series of the last export, receiver 2 included.
    for (int i = 0; i < kMaxExportChannels; ++i) {
        // A stored channel number that this source doesn't have leaves the row at its first entry.
        const ExportChannel& c = m_choice.channels[static_cast<size_t>(i)];
        if (c.all)
            m_rows[i]->setCurrentIndex(m_rows[i]->count() - 1);
        else if (c.channel >= 0 && c.channel < m_frequencies.size())
            m_rows[i]->setCurrentIndex(c.channel);
        // Without a second receiver the box is hidden and stays clear, so the export gives
        // receiver 1.
        m_radio2[i]->setChecked(source.dual && c.receiver == 2);
    }

    auto* buttons = new QHBoxLayout;
    auto* exportButton = new QPushButton(QStringLiteral("&Export"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(exportButton, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

void FormExportToHalvik::SetCHNumber() {
    m_choice.count = m_count->currentIndex() + 1;
    // Row 0 is left out because the count is at least 1. With a count of 3, rows 0 to 2 show and
    // the rest are hidden, but hidden rows keep their selection.
    for (int i = 1; i < kMaxExportChannels; ++i) {
        m_rows[i]->setVisible(i < m_choice.count);
        m_labels[i]->setVisible(i < m_choice.count);
    }
}

bool FormExportToHalvik::cmdBrowse_Click() {
    // Set before the prompt, so a cancel leaves the proposed path in m_choice.
    m_choice.path = m_exFile;
    const QString chosen = m_prompts.saveFileName(QStringLiteral("Save Data File (Cancel to Abort Save)"),
                                                  m_exFile, QStringLiteral("Halvik data (*.hvd)"));
    if (chosen.isEmpty())
        return false;
    // The suffix test ignores case: run1 becomes run1.hvd, while run1.HVD stays as it is.
    m_choice.path = chosen.endsWith(QStringLiteral(".hvd"), Qt::CaseInsensitive)
                        ? chosen
                        : chosen + QStringLiteral(".hvd");
    m_path->setText(m_choice.path);
    return true;
}

void FormExportToHalvik::cmdExport_Click() {
    // A cancelled prompt leaves the dialog open, with the rows not yet read.
    if (!cmdBrowse_Click())
        return;
    m_choice.count = m_count->currentIndex() + 1;
    // Hidden rows are read as well; count marks how many of the entries were shown.
    for (int i = 0; i < kMaxExportChannels; ++i) {
        const QString text = m_rows[i]->currentText();
        const int receiver = m_radio2[i]->isChecked() ? 2 : 1;
        ExportChannel& c = m_choice.channels[static_cast<size_t>(i)];
        // Channels that share an entry text give the highest of them.
        const int channel = static_cast<int>(m_frequencies.lastIndexOf(text));
        // Text that is neither a channel's nor kAll leaves the series as it was.
        if (channel >= 0)
            c = ExportChannel{receiver, channel, false};
        else if (text == kAll)
            c = ExportChannel{receiver, 0, true};
    }
    m_choice.path = m_path->text();
    accept();
}

}  // namespace spectrograph::datafiles
