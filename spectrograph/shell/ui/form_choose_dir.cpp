/*
 * Offers the sub-folders of one directory in a list and passes the chosen name to the index
 * builder. The list is read once, at construction, and exec() relies on it to decide whether to
 * show the dialog at all.
 */
#include "spectrograph/shell/ui/form_choose_dir.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "platform/user_prompts.h"
#include "spectrograph/datafiles/master_web_index.h"

namespace spectrograph::shell {

// The index and prompts are kept by reference and must outlive the dialog. status is called
// without a test for empty, so a real function must be given.
FormChooseDir::FormChooseDir(const QString& dataDirectory, datafiles::MasterWebIndex& index,
                             platform::UserPrompts& prompts, std::function<void(const QString&)> status,
                             QWidget* parent)
    : QDialog(parent), m_index(index), m_prompts(prompts), m_status(std::move(status)) {
    setObjectName(QStringLiteral("FormChooseDir"));
    setWindowTitle(QStringLiteral("Create Master Web Index"));
    auto* caption = new QLabel(QStringLiteral("Select  Observatory for Master Index Creation."), this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(List1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &FormChooseDir::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &FormChooseDir::cmdCancelClick);
    // In the order the file system gives them.
    List1->addItems(QDir(dataDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted));
}

// With an empty list the result is Rejected, the same as after Cancel.
int FormChooseDir::exec() {
    if (List1->count() == 0) {
        m_prompts.message(QStringLiteral("No Observatory subdirectories found in the Data directory."),
                          QString(), platform::MsgButtons::Ok);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void FormChooseDir::cmdOKClick() {
    const QListWidgetItem* chosen = List1->currentItem();
    // An item can be current without being selected, so both are tested. On failure the dialog
    // stays open for another try.
    if (!chosen || !chosen->isSelected()) {
        m_prompts.message(QStringLiteral("Please Select Observatory Name or Cancel Button."), QString(),
                          platform::MsgButtons::Ok);
        return;
    }
    // The list holds bare folder names, so the index gets a name and not a path. The dialog closes
    // only after this call returns.
    m_index.CreateMasterWebIndex(chosen->text());
    accept();
}

// The status text belongs to the Cancel button; Esc and the title bar call reject() directly and
// write none.
void FormChooseDir::cmdCancelClick() {
    reject();
    m_status(QStringLiteral("Index creation cancelled."));
}

}  // namespace spectrograph::shell
