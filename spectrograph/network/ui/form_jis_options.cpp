/*
 * Lets the user choose which items to request and how the answers are shown. One table drives the
 * item boxes: each row gives a box its object name, its caption and the request word under which
 * m_items keeps it. The constructor checks the boxes from ShellOptions, and OK turns them back
 * into request text, sets the two display flags and stores the result. Cancel rejects the dialog
 * and leaves the options untouched.
 */
#include "spectrograph/network/ui/form_jis_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/settings_store.h"
#include "spectrograph/network/jis_reader.h"
#include "spectrograph/network/jis_settings.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

FormJISoptions::FormJISoptions(state::ShellOptions& options, platform::SettingsStore& settings,
                               QWidget* parent)
    : QDialog(parent), m_options(options), m_settings(settings) {
    setObjectName(QStringLiteral("FormJISoptions"));
    setWindowTitle(QStringLiteral("Jupiter Information Server Requests"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(
        new QLabel(QStringLiteral("Check the parameters you wish to capture from Dorvane."), this), 0, 0, 1,
        2);
    // A new item needs a row here, and its word must be spelled as jisRequestText asks for it,
    // because the word is the only tie between the two.
    static const struct {
        const char* name;
        const char* caption;
        const char* word;
    } kBoxes[] = {{"chkDate", "Date", "DATE"},
                  {"chkTime", "Time", "TIME"},
                  {"chkLMST", "LMST", "LMST"},
                  {"chkJupALT", "Jupiter Elevation", "JUPALT"},
                  {"chkJupAZ", "Jupiter Azimuth", "JUPAZ"},
                  {"chkSunALT", "Sun Elevation", "SUNALT"},
                  {"chkSunAz", "Sun Azimuth", "SUNAZ"},
                  {"chkJupHA", "Jupiter Hour Angle", "JHA"},
                  {"chkSunHA", "Sun Hour Angle", "SHA"},
                  {"chkCML3", "Jupiter CML 3", "CML3"},
                  {"chkIoPhase", "Io Phase", "IOPHASE"},
                  {"chkActiveMode", "Active Emission Mode", "ACTIVEMODE"}};
    int row = 1;
    for (const auto& b : kBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(b.caption), this);
        box->setObjectName(QString::fromLatin1(b.name));
        box->setChecked(options.JISrequest.contains(QLatin1String(b.word)));
        m_items.insert(QString::fromLatin1(b.word), box);
        // Counting from 1 puts Date in grid row 1, column 1, Time in row 2, column 0, and the
        // twelfth box in row 7, column 0.
        grid->addWidget(box, row / 2 + 1, row % 2);
        ++row;
    }
    m_annotate = new QCheckBox(QStringLiteral("Real-time Annotation."), this);
    m_annotate->setObjectName(QStringLiteral("chkAnnotate"));
    m_annotate->setChecked(options.AnnotateJISdata);
    m_banner = new QCheckBox(QStringLiteral("Show in Banners"), this);
    m_banner->setObjectName(QStringLiteral("chkBanner"));
    m_banner->setChecked(options.ShowJISinBanner);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // After twelve boxes row is 13, so last is 13 / 2 + 2 = 8, the first free grid row.
    const int last = row / 2 + 2;
    grid->addWidget(m_annotate, last, 0);
    grid->addWidget(m_banner, last, 1);
    grid->addWidget(ok, last + 1, 0);
    grid->addWidget(cancel, last + 1, 1);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FormJISoptions::cmdOK_Click() {
    // Each word asked for must be a key of m_items, since value() gives a null pointer for an
    // unknown one and the result is used at once.
    m_options.JISrequest =
        jisRequestText([this](const QString& word) { return m_items.value(word)->isChecked(); });
    m_options.ShowJISinBanner = m_banner->isChecked();
    m_options.AnnotateJISdata = m_annotate->isChecked();
    // Runs after the three options are set, because it takes its values from them.
    storeJisRequest(m_settings, m_options);
    accept();
}

}  // namespace spectrograph::network
