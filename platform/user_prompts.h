#pragma once
// Message boxes, input boxes and the common dialogs, behind one interface so that logic and
// tests never open a real dialog.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

class UserPrompts {
public:
    virtual ~UserPrompts() = default;

    virtual MsgResult message(const QString& text, const QString& title = QString(),
                              MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title = QString(),
                                         const QString& defaultText = QString()) = 0;
    // Empty when cancelled. filter uses Qt's "Text (*.txt);;All (*)" form.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;
    virtual std::optional<QColor> color(const QColor& initial, const QString& title = QString()) = 0;
    virtual std::optional<QFont> font(const QFont& initial, const QString& title = QString()) = 0;
};

}  // namespace platform
