/*
 * Builds a modal folder chooser that keeps a volume box, a folder list and a typed path in step.
 * Folder changes go through DirListBox::setPath, which refills the list and emits pathChanged; the
 * dialog then updates the text box and selects the matching volume. m_settingDrive stops that
 * selection from changing the folder in turn. OK works from the text box alone, so a typed path
 * wins over the list, and the caller's string is written just before accept().
 */
#include "desktop/ui/form_dir_list.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

#include "common/file_routines.h"
#include "platform/user_prompts.h"

namespace desktop {

namespace {

// Holds the full path of a row, since the visible text is only an indented folder name.
constexpr int kPathRole = Qt::UserRole + 1;

QString cleanFolder(const QString& folder) {
    return QDir::cleanPath(common::toSlashPath(folder));
}

}  // namespace

DirListBox::DirListBox(QWidget* parent) : QListWidget(parent) {
    // The path is copied out of the item before setPath runs, because refilling the list deletes
    // the item.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item != nullptr) {
            setPath(item->data(kPathRole).toString());
        }
    });
}

bool DirListBox::setPath(const QString& folder) {
    if (folder.trimmed().isEmpty()) {
        return false;
    }
    const QFileInfo info(cleanFolder(folder));
    if (!info.isDir() || !info.isReadable()) {
        return false;
    }
    const QString path = info.absoluteFilePath();
    // Opening the current folder again succeeds without a refill and without pathChanged, so the
    // text box keeps its content.
    if (path == m_path) {
        return true;
    }
    // fill() reads m_path, so it is set first. The signal goes last, so that listeners find both
    // path() and the rows up to date.
    m_path = path;
    fill();
    Q_EMIT pathChanged(m_path);
    return true;
}

// Climbs with cdUp() to collect the chain root first, then lists the subfolders one level deeper.
// For /data/obs with a subfolder logs, the rows are "/", "data", "obs" and "logs", indented by 0,
// 2, 4 and 6 spaces, and row 2 is selected.
void DirListBox::fill() {
    clear();
    QStringList chain;
    QDir dir(m_path);
    chain.prepend(dir.absolutePath());
    while (dir.cdUp()) {
        chain.prepend(dir.absolutePath());
    }
    int depth = 0;
    for (const QString& folder : chain) {
        // fileName() is empty for a root such as "/", so the first row shows its whole path.
        const QString name = depth == 0 ? folder : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, this);
        item->setData(kPathRole, folder);
        ++depth;
    }
    setCurrentRow(static_cast<int>(chain.size()) - 1);
    const QStringList subfolders =
        QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + sub, this);
        item->setData(kPathRole, QDir(m_path).filePath(sub));
    }
}

FormDirList::FormDirList(QString& dirListPath, platform::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_dirListPath(dirListPath), m_prompts(prompts) {
    setObjectName(QStringLiteral("FormDirList"));
    setWindowTitle(QStringLiteral("Select a Directory"));
    setModal(true);

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new DirListBox(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    Label1 = new QLabel(QStringLiteral("Double Click Directory to Select It."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1, 1);
    layout->addWidget(Label1);
    layout->addWidget(txtPath);
    layout->addLayout(buttons);
    resize(420, 360);

    fillDrives();
    connect(Dir1, &DirListBox::pathChanged, this, [this](const QString& path) {
        txtPath->setText(path);
        selectDriveFor(path);
    });
    connect(Dir1, &QListWidget::itemClicked, this, [this] { txtPath->setText(Dir1->path()); });
    connect(Drive1, &QComboBox::currentIndexChanged, this, &FormDirList::onDriveChanged);
    connect(OKButton, &QPushButton::clicked, this, &FormDirList::onOk);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // This runs after the connections are made, so that pathChanged carries the opening folder
    // into txtPath and Drive1.
    if (!Dir1->setPath(m_dirListPath)) {
        Dir1->setPath(QDir::currentPath());
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void FormDirList::fillDrives() {
    // The first addItem makes that entry current, and the flag keeps a connected onDriveChanged
    // from taking this for the user's choice.
    m_settingDrive = true;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady()) {
            Drive1->addItem(volume.rootPath(), volume.rootPath());
        }
    }
    m_settingDrive = false;
}

void FormDirList::selectDriveFor(const QString& folder) {
    // The volume holding the folder: the longest mount point it lies under.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemData(i).toString();
        // The added slash keeps /mnt/a from claiming /mnt/ab. A root that already ends in a slash,
        // such as "/", is used as it is.
        const bool under = folder == root || folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
        // With the volumes / and /home, the folder /home/obs lies under both, and the lengths 1
        // and 5 make /home win.
        if (under && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0 && best != Drive1->currentIndex()) {
        // setCurrentIndex calls onDriveChanged before it returns. Without the flag, the list would
        // jump from the chosen folder to the root of its volume.
        m_settingDrive = true;
        Drive1->setCurrentIndex(best);
        m_settingDrive = false;
    }
}

void FormDirList::onDriveChanged(int index) {
    if (m_settingDrive || index < 0) {
        return;
    }
    Dir1->setPath(Drive1->itemData(index).toString());  // an unreadable volume leaves the list as it was
}

void FormDirList::onOk() {
    const QString text = common::toSlashPath(txtPath->text());
    const std::filesystem::path native(QFile::encodeName(text).toStdString());
    // The overloads that take an error_code report file system failures through it instead of
    // throwing.
    std::error_code error;
    if (!text.isEmpty() && std::filesystem::exists(native, error)) {
        m_dirListPath = text;
        accept();
        return;
    }
    // exists() may have left an error behind, and the message below must describe the
    // create_directory failure.
    error.clear();
    if (!text.isEmpty() && std::filesystem::create_directory(native, error) && !error) {
        m_dirListPath = text;
        accept();
        return;
    }
    // An empty text never reaches the file system, so there is no system error to quote and it
    // gets its own wording.
    const QString description = text.isEmpty() ? QStringLiteral("No folder name was given.")
                                               : QString::fromLocal8Bit(error.message().c_str());
    m_prompts.message(QStringLiteral("There was an error: ") + description);
}

}  // namespace desktop
