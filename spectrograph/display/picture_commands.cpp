/*
 * Carries out two menu actions on saved pictures: changing the format they are written in, and
 * letting the user pick a picture whose embedded text is then shown. The chosen format lives in
 * the shared options and in the settings store, and both are updated together. The review command
 * only picks the file and remembers its folder; PictureSaver::reviewComment does the reading and
 * the display.
 */
#include "spectrograph/display/picture_commands.h"
#include "spectrograph/state/folder_settings.h"

#include <QStringList>

#include "common/file_routines.h"
#include "platform/user_prompts.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/picture_settings.h"

namespace spectrograph::display {

PictureCommands::PictureCommands(PictureSaver& saver, const state::ShellState& shell,
                                 state::ShellOptions& options, platform::SettingsStore& settings,
                                 platform::UserPrompts& prompts)
    : m_saver(saver), m_shell(shell), m_options(options), m_settings(settings), m_prompts(prompts) {}

void PictureCommands::setPicFormat(const QString& format) {
    m_options.PicFormat = format;
    storePictureFormat(m_settings, format);
}

void PictureCommands::mnuReviewJPGcomment_Click() {
    const QString lastDir = state::lastLoadDir(m_settings, m_shell.DataDirectory + u'/');
    const QString format = m_options.PicFormat;
    const QString jpg = QStringLiteral("JPEG Image File (*.jpg *.JPG)");
    const QString png = QStringLiteral("PNG Image File (*.png *.PNG)");
    const QString bmp = QStringLiteral("BMP Image File (*.bmp *.BMP)");
    const QString any = QStringLiteral("Any (*)");
    // The entry of the picture format comes first, so the dialog starts with it.
    QStringList filters{jpg, png, bmp, any};
    // The index follows the order jpg, png, bmp, any: for "PNG", move(1, 0) gives png, jpg, bmp,
    // any. A format that is none of the three puts "Any" first.
    const qsizetype first = format == QLatin1String("JPG")   ? 0
                            : format == QLatin1String("PNG") ? 1
                            : format == QLatin1String("BMP") ? 2
                                                             : 3;
    filters.move(first, 0);
    const QString path = m_prompts.openFileName(QStringLiteral("Review JPG/PNG Comment"), lastDir,
                                                filters.join(QStringLiteral(";;")));
    // Without a chosen path the remembered folder stays as it was.
    if (path.isEmpty())
        return;
    state::storeLastLoadDir(m_settings, common::StripFileName(path));
    m_saver.reviewComment(path);
}

}  // namespace spectrograph::display
