/*
 * Turns prompts into modal Qt dialogs and their outcomes into plain values. Message boxes map the
 * program's own button and icon enums to Qt's and the pressed button back again. The three file
 * prompts differ only in how they set up a QFileDialog; runFileDialog() then hooks up the column
 * fitting, shows it and takes the first selected path. A cancelled prompt gives an empty string
 * for files and nullopt for text, colour and font.
 */
#include "platform/ui/qt_user_prompts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <QFontDialog>
#include <QInputDialog>
#include <QListView>
#include <QMessageBox>
#include <algorithm>

namespace platform {
namespace {

// The switch has no default, so a compiler can warn when a new enumerator is not handled; the
// return after it covers values outside the enum.
QMessageBox::StandardButtons standardButtons(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Closing the box without a button gives the answer of its cancelling button.
MsgResult closedResult(MsgButtons buttons) {
    // The default serves OkCancel, YesNoCancel and RetryCancel, which all have a Cancel button.
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgResult::Abort;
        default:
            return MsgResult::Cancel;
    }
}

// Qt's own file dialog (where the desktop gives none) sizes its columns to the names, sizes and
// dates of the folder shown and its list of places to their names, and widens itself to show
// them all.
void fitToColumns(QFileDialog& dialog, QTreeView* details);

// Must run before the dialog is shown, since exec() blocks and the folder is loaded while it runs.
// A dialog drawn by the desktop has no such child widgets, and then nothing is fitted.
void fitFileColumns(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* details = dialog.findChild<QTreeView*>();
    if (!model || !details)
        return;
    // Column 0, the name, is left out: it gets its width in fitToColumns() and can still be
    // dragged by the user.
    for (int column = 1; column < details->header()->count(); ++column)
        details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    // Each time the view has taken more of the folder's rows.
    const auto fitSoon = [&dialog, details] {
        // The zero timer waits until the model's signal has been handled by all receivers, the
        // view among them. With the view as context, a pending call is dropped when the view goes.
        QTimer::singleShot(0, details, [&dialog, details] { fitToColumns(dialog, details); });
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, details, fitSoon);
    QObject::connect(model, &QFileSystemModel::rowsInserted, details, fitSoon);
}

// May run many times for one folder; once the columns fit, a further run changes nothing.
void fitToColumns(QFileDialog& dialog, QTreeView* details) {
    {
        details->resizeColumnToContents(0);
        if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
            places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() + 4);
        // Columns 900 wide in a view of 600 lack 300, so a dialog of 800 asks for 1100; on a
        // screen with 1024 available it gets 1024.
        const int missing = details->header()->length() - details->viewport()->width();
        if (missing > 0) {
            const QScreen* screen = dialog.screen();
            // With no screen known, the limit equals the width asked for and so has no effect.
            const int widest = screen ? screen->availableGeometry().width() : dialog.width() + missing;
            dialog.resize(std::min(dialog.width() + missing, widest), dialog.height());
        }
    }
}

QString runFileDialog(QFileDialog& dialog) {
    fitFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, where indexing would be invalid.
    return dialog.selectedFiles().value(0);
}

}  // namespace

MsgResult QtUserPrompts::message(const QString& text, const QString& title, MsgButtons buttons,
                                 MsgIcon icon) {
    QMessageBox box(boxIcon(icon), title.isEmpty() ? QCoreApplication::applicationName() : title, text,
                    standardButtons(buttons), m_parent);
    // exec() returns the standard button pressed; anything else is answered as a closed box.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgResult::Ok;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Retry:
            return MsgResult::Retry;
        case QMessageBox::Abort:
            return MsgResult::Abort;
        case QMessageBox::Ignore:
            return MsgResult::Ignore;
        default:
            return closedResult(buttons);
    }
}

std::optional<QString> QtUserPrompts::input(const QString& prompt, const QString& title,
                                            const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, title.isEmpty() ? QCoreApplication::applicationName() : title, prompt,
                              QLineEdit::Normal, defaultText, &ok);
    // The flag tells a cancelled prompt from an empty text that was confirmed.
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtUserPrompts::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    QFileDialog dialog(m_parent, caption, dir, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

QString QtUserPrompts::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    QFileDialog dialog(m_parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile admits a name that does not exist yet, unlike ExistingFile used for opening.
    dialog.setFileMode(QFileDialog::AnyFile);
    return runFileDialog(dialog);
}

QString QtUserPrompts::existingDirectory(const QString& caption, const QString& dir) {
    QFileDialog dialog(m_parent, caption, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
}

std::optional<QColor> QtUserPrompts::color(const QColor& initial, const QString& title) {
    const QColor chosen = QColorDialog::getColor(initial, m_parent, title);
    // The colour dialog signals cancelling by an invalid colour, so no separate flag is needed.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

std::optional<QFont> QtUserPrompts::font(const QFont& initial, const QString& title) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, m_parent, title);
    // On cancel getFont() returns the initial font, so only the flag shows whether the user chose
    // it.
    if (!ok)
        return std::nullopt;
    return chosen;
}

}  // namespace platform
