/*
 * Searches a folder for antenna files, shows the names found and keeps the path of the line the
 * user picks. The constructor builds the widgets, takes the starting folder from the settings and
 * runs DoFind at once, so the dialog opens with its list filled. List1 and m_paths are filled in
 * step, and choose relies on that to turn a row number into a path.
 */
#include "dorvane/skyviews/ui/form_find_ant.h"

#include "desktop/ui/form_dir_list.h"
#include "dorvane/skyviews/chart_settings.h"
#include "platform/user_prompts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::skyviews::ui {

FormFindAnt::FormFindAnt(const ChartServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setObjectName(QStringLiteral("FormFindAnt"));
    setWindowTitle(QStringLiteral("Select Antenna"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setToolTip(QStringLiteral("Files Searched...You may manually load a file by double clicking it."));
    LBLStatus = new QLabel(this);
    LBLStatus->setObjectName(QStringLiteral("LBLStatus"));
    LBLStatus->setWordWrap(true);
    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdAntDir = button("cmdAntDir", QStringLiteral("Directory"));
    cmdOK = button("cmdOK", QStringLiteral("&OK"));
    cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAntDir);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(List1);
    layout->addWidget(LBLStatus);
    layout->addLayout(buttons);
    resize(360, 320);

    connect(cmdAntDir, &QPushButton::clicked, this, &FormFindAnt::cmdAntDir_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FormFindAnt::choose);
    connect(List1, &QListWidget::itemDoubleClicked, this, &FormFindAnt::choose);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_antennaPath = readAntennaFolder(m_services.settings);
    DoFind();
    // DoFind leaves either no lines or at least two, since "NONE" follows at least one antenna, so
    // a filled list opens with its first antenna selected.
    if (List1->count() >= 2)
        List1->setCurrentRow(0);
}

void FormFindAnt::DoFind() {
    List1->clear();
    m_paths.clear();
    // One trailing separator is taken off, so "/ant/" is searched as "/ant"; an empty folder falls
    // back to the one the services name.
    if (m_antennaPath.isEmpty())
        m_antennaPath = m_services.antennaFolder();
    else if (m_antennaPath.endsWith(QLatin1Char('\\')) || m_antennaPath.endsWith(QLatin1Char('/')))
        m_antennaPath.chop(1);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const AntennaSearch search = findAntennaFiles(m_antennaPath);
    QGuiApplication::restoreOverrideCursor();
    LBLStatus->setText(search.status);
    if (!search.anyFile) {
        m_services.prompts.message(QStringLiteral("No Antenna Files in this Directory"), kChartMessageTitle);
        return;
    }
    for (const FoundAntenna& found : search.antennas) {
        List1->addItem(found.name);
        m_paths.push_back(found.path);
    }
    // Without the empty path pushed here, m_paths would be one line shorter than List1 and
    // choosing "NONE" would leave m_choice unset.
    if (!search.antennas.empty()) {
        List1->addItem(QStringLiteral("NONE"));
        m_paths.emplace_back();
    }
}

void FormFindAnt::cmdAntDir_Click() {
    QString dirListPath = m_antennaPath;
    desktop::FormDirList chooser(dirListPath, m_services.prompts, this);
    if (runModal)
        runModal(chooser);
    else
        chooser.exec();
    m_antennaPath = dirListPath;
    DoFind();
}

void FormFindAnt::choose() {
    const int row = List1->currentRow();
    // With no line selected currentRow is -1, m_choice stays unset and the dialog is still
    // accepted, so callers must look at choice() and not at the result code.
    if (row >= 0 && static_cast<std::size_t>(row) < m_paths.size())
        m_choice = m_paths[static_cast<std::size_t>(row)];
    accept();
}

void FormFindAnt::SaveFindSettings() {
    if (m_antennaPath.isEmpty())
        m_antennaPath = m_services.antennaFolder();
    storeAntennaFolder(m_services.settings, m_antennaPath);
}

// accept and reject both come through here, so a folder picked with Directory is stored even after
// Cancel.
void FormFindAnt::done(int result) {
    SaveFindSettings();
    QDialog::done(result);
}

}  // namespace dorvane::skyviews::ui
