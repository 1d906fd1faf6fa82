// The core's image commands of the menus: web index pages, the picture format and the
// comment review of a saved picture.
#include <QDir>
#include <QFile>

#include "common/file_routines.h"
#include "platform/settings_store.h"
#include "platform/user_prompts.h"
#include "spectrograph/datafiles/web_index.h"
#include "spectrograph/display/image_comment.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/wiring_core.h"
#include "spectrograph/state/control_surface.h"

namespace spectrograph::shell {

// Builds the index from the picture lists already held in TopPics and BottomPics, so these must be
// filled beforehand. An empty folder argument means the folder of the live save file. Success text
// and error text take the same way out, to the status line and the log.
void SpectrographCore::CreateWebIndex(const QString& folder) {
    const QString where = folder.isEmpty() ? common::StripFileName(m_save.LiveSaveFile) : folder;
    // Gives the index builder one picture's details, or nothing when the file cannot be opened, is
    // too large or holds no readable picture information.
    const auto info = [](const QString& path) -> std::optional<datafiles::ImageInfo> {
        QFile file(path);
        // The size is checked before readAll so that an oversized file is never brought into
        // memory.
        if (!file.open(QIODevice::ReadOnly) || file.size() > display::kMaxImageFileBytes)
            return std::nullopt;
        display::PicInfo pic;
        if (!display::GetPicInfo(file.readAll(), pic))
            return std::nullopt;
        return datafiles::ImageInfo{pic.pStart, pic.pStop, pic.pPixWide, pic.pAVG};
    };
    const auto status = [this](const QString& text) { m_s.controls.setStatus(text); };
    const common::Result<QString> done =
        datafiles::CreateWebIndex(where, m_s.shell.TopPics, m_s.shell.BottomPics, info, status);
    const QString text = done.ok() ? *done : done.errorText();
    m_s.controls.setStatus(text);
    m_s.log.addToLog(text);
}

void SpectrographCore::mnuCreateWebImageIndex_Click() {
    const QString folder =
        m_s.prompts.existingDirectory(QStringLiteral("Select Data Directory."), m_s.shell.DataDirectory);
    if (folder.isEmpty())
        return;
    // CreateWebIndex passes on these same two lists, so they are refilled for the chosen folder
    // first.
    datafiles::listImagesForIndex(folder, m_s.shell.TopPics, m_s.shell.BottomPics);
    // A list with a single entry counts as having no pictures; one of the two must hold at least
    // two entries for the pages to be made.
    if (m_s.shell.TopPics.size() <= 1 && m_s.shell.BottomPics.size() <= 1) {
        m_s.controls.setStatus(QStringLiteral("Pictures not found."));
        return;
    }
    CreateWebIndex(folder);
}

// The observatory is one of the data folder's sub-folders; its page goes into the data folder.
void SpectrographCore::CreateMasterWebIndex(const QString& observatory) {
    const QString data = m_s.shell.DataDirectory;
    const common::Result<QString> done =
        datafiles::CreateMasterWebIndex(observatory, data, QDir(data).filePath(observatory));
    const QString text = done.ok() ? *done : done.errorText();
    m_s.controls.setStatus(text);
    m_s.log.addToLog(text);
}

// Lets the user pick a saved picture and hands it to the picture saver. The dialog opens in the
// folder used last, or in the data folder when none is stored.
void SpectrographCore::mnuReviewJPGcomment_Click() {
    const QString app = QStringLiteral("Zidizedaduve");
    const QString section = QStringLiteral("Settings");
    const QString lastDir =
        m_s.settings.value(app, section, QStringLiteral("LastLoadDir"), m_s.shell.DataDirectory + u'/');
    const QString format = m_s.options.PicFormat;
    const QString jpg = QStringLiteral("JPEG Image File (*.jpg *.JPG)");
    const QString png = QStringLiteral("PNG Image File (*.png *.PNG)");
    const QString bmp = QStringLiteral("BMP Image File (*.bmp *.BMP)");
    const QString any = QStringLiteral("Any (*)");
    // The entry of the picture format comes first, so the dialog starts with it.
    QStringList filters{jpg, png, bmp, any};
    // The comparison is exact and in capitals; a format that is none of the three selects the
    // "Any" entry.
    const qsizetype first = format == QLatin1String("JPG")   ? 0
                            : format == QLatin1String("PNG") ? 1
                            : format == QLatin1String("BMP") ? 2
                                                             : 3;
    // For "PNG" first is 1, and the order becomes PNG, JPEG, BMP, Any. Moving the entry leaves the
    // others in their order.
    filters.move(first, 0);
    const QString path = m_s.prompts.openFileName(QStringLiteral("Review JPG/PNG Comment"), lastDir,
                                                  filters.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    // Remembered before the review, so the folder is kept whatever becomes of the picture; a
    // cancelled dialog returns earlier and keeps the old one.
    m_s.settings.setValue(app, section, QStringLiteral("LastLoadDir"), common::StripFileName(path));
    m_pictureSaver->reviewComment(path);
}

// Keeps the option, the three menu marks and the stored setting in step. All marks are set from
// the same text, so at most one is checked, and an unknown format clears all three but is still
// stored.
void SpectrographCore::setPicFormat(const QString& format) {
    m_s.options.PicFormat = format;
    m_s.controls.setChecked(ControlId::mnuBMP, format == QLatin1String("BMP"));
    m_s.controls.setChecked(ControlId::mnuJPG, format == QLatin1String("JPG"));
    m_s.controls.setChecked(ControlId::mnuPNG, format == QLatin1String("PNG"));
    m_s.settings.setValue(QStringLiteral("Zidizedaduve"), QStringLiteral("Settings"),
                          QStringLiteral("PicFormat"), format);
}

}  // namespace spectrograph::shell
