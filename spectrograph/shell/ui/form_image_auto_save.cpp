/*
 * Shows the automatic chart image choices in a dialog and writes them back to the shared shell
 * options. The constructor loads the controls from the options once; after that, edits live in the
 * widgets until OK or "Save as Defaults" calls the member ApplyAutoSaveOptions. That method
 * gathers the widgets into an AutoSaveChoices, passes it to the free function of the same name
 * and, when it is accepted, updates the main window's menu mark through the callback. Cancel
 * writes nothing, but it does not undo choices that "Save as Defaults" applied earlier.
 */
#include "spectrograph/shell/ui/form_image_auto_save.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "desktop/os_services.h"
#include "spectrograph/shell/image_auto_save.h"
#include "spectrograph/shell/image_auto_save_settings.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::shell {

namespace {

// The parent owns the returned box, so callers keep a plain pointer. The object name repeats the
// member's name, which lets findChild reach the control.
QCheckBox* box(QWidget* parent, const QString& name, const QString& caption, bool ticked,
               const QString& tip = QString()) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    b->setChecked(ticked);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

// Options, settings and prompts are kept as references and must outlive the dialog; the callback
// is moved into the member.
FormImageAutoSave::FormImageAutoSave(state::ShellOptions& options, platform::SettingsStore& settings,
                                     platform::UserPrompts& prompts, std::function<void(bool)> markMenu,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_options(options),
      m_settings(settings),
      m_prompts(prompts),
      m_markMenu(std::move(markMenu)) {
    setObjectName(QStringLiteral("FormImageAutoSave"));
    setWindowTitle(QStringLiteral("AutoSave Chart Images"));
    const auto& o = options;
    const QString withDataTip =
        QStringLiteral("Each image saved in data folder with its own name. No overwrite.");
    const QString rawTip = QStringLiteral("image file not saved unless raw data is also being saved.");
    chkRecentTop = box(this, QStringLiteral("chkRecentTop"),
                       QStringLiteral("Save Top Image as Overwritten File."), o.DoRecentTop);
    chkRecentBottom = box(this, QStringLiteral("chkRecentBottom"),
                          QStringLiteral("Save Bottom Image as Overwritten File."), o.DoRecentBottom);
    chkTopWithData =
        box(this, QStringLiteral("chkTopWithData"), QStringLiteral("Save Top Image with Data automatically."),
            o.TopWithData, withDataTip);
    chkBottomWithData =
        box(this, QStringLiteral("chkBottomWithData"),
            QStringLiteral("Save Bottom Image with Data automatically."), o.BottomWithData, withDataTip);
    chkOnlyRawTop = box(this, QStringLiteral("chkOnlyRawTop"), QStringLiteral("Only when saving raw data."),
                        o.SaveImageOnlyWithRawTop, rawTip);
    chkOnlyRawBottom =
        box(this, QStringLiteral("chkOnlyRawBottom"), QStringLiteral("Only when saving raw data."),
            o.SaveImageOnlyWithRawBottom, rawTip);
    chkImageIndex =
        box(this, QStringLiteral("chkImageIndex"),
            QStringLiteral("Create Image Index web page automatically."), o.CreateImageIndex,
            QStringLiteral("Creates an SpecImageIndex.htm in the directory where images are saved."));
    chkMasterIndex =
        box(this, QStringLiteral("chkMasterIndex"),
            QStringLiteral("Create Master Index web page automatically."), o.CreateMasterIndex,
            QStringLiteral(
                "Creates a page that contains links to all automatically generated Image Index pages."));
    // The index pages are not offered: their values only pass through.
    chkImageIndex->hide();
    chkMasterIndex->hide();
    txtRecentPath = new QLineEdit(o.RecentPicFilePath, this);
    txtRecentPath->setObjectName(QStringLiteral("txtRecentPath"));
    cmdBrowse = button(this, QStringLiteral("cmdBrowse"), QStringLiteral("Browse"));
    cmdSaveDefaults = button(this, QStringLiteral("cmdSaveDefaults"), QStringLiteral("Save as Defaults"));
    cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdCancel = button(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // A row pairs a chart with its raw data condition: row 0 is the top image, row 1 the bottom
    // one.
    grid->addWidget(chkTopWithData, 0, 0);
    grid->addWidget(chkOnlyRawTop, 0, 1);
    grid->addWidget(chkBottomWithData, 1, 0);
    grid->addWidget(chkOnlyRawBottom, 1, 1);
    grid->addWidget(chkRecentTop, 2, 0);
    grid->addWidget(chkRecentBottom, 3, 0);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Most Recent Image (Overwrite) Path"), this));
    auto* path = new QHBoxLayout;
    path->addWidget(txtRecentPath);
    path->addWidget(cmdBrowse);
    layout->addLayout(path);
    // Hidden widgets take no room in a Qt layout, so these two rows leave no gap.
    layout->addWidget(chkImageIndex);
    layout->addWidget(chkMasterIndex);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSaveDefaults);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdBrowse, &QPushButton::clicked, this, [this] {
        const QString folder =
            desktop::BrowseForFolder(m_prompts, QStringLiteral("Select Recent Image Destination Folder."));
        // An empty answer keeps the path already in the box.
        if (!folder.isEmpty())
            txtRecentPath->setText(folder);
    });
    // Refused choices leave the dialog open, with the edits still in place to be corrected.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (ApplyAutoSaveOptions())
            accept();
    });
    // The defaults are stored from m_options, not from the widgets, so the choices have to be
    // applied first. The dialog stays open afterwards.
    connect(cmdSaveDefaults, &QPushButton::clicked, this, [this] {
        if (ApplyAutoSaveOptions())
            storeAutoSaveDefaults(m_settings, m_options);
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool FormImageAutoSave::ApplyAutoSaveOptions() {
    AutoSaveChoices c;
    c.recentPicFilePath = txtRecentPath->text();
    c.doRecentTop = chkRecentTop->isChecked();
    c.doRecentBottom = chkRecentBottom->isChecked();
    c.topWithData = chkTopWithData->isChecked();
    c.bottomWithData = chkBottomWithData->isChecked();
    c.saveImageOnlyWithRawTop = chkOnlyRawTop->isChecked();
    c.saveImageOnlyWithRawBottom = chkOnlyRawBottom->isChecked();
    // Both boxes are hidden, so what is read here is the value the constructor loaded from the
    // options.
    c.createImageIndex = chkImageIndex->isChecked();
    c.createMasterIndex = chkMasterIndex->isChecked();
    // The shell:: prefix is needed: inside the class the bare name finds this member, which takes
    // no arguments and hides the free function. A refusal moves the focus to the path box and
    // leaves the menu mark alone.
    if (!shell::ApplyAutoSaveOptions(c, m_options, m_prompts)) {
        txtRecentPath->setFocus();
        return false;
    }
    // Computed after the choices have been applied, so the mark follows the new options. The
    // callback must be set, because calling an empty std::function throws.
    m_markMenu(anyImageAutoSave(m_options));
    return true;
}

}  // namespace spectrograph::shell
