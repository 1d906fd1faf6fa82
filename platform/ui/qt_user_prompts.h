/*
 * Answers each prompt by running a modal dialog over the parent window held here, so a call
 * returns only once the user has answered.
 */
#pragma once
// Real Qt dialogs for UserPrompts.

#include "platform/user_prompts.h"

class QWidget;

namespace platform {

class QtUserPrompts : public UserPrompts {
public:
    explicit QtUserPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    // Takes effect from the next prompt, since each one reads the pointer when it opens.
    void setParent(QWidget* parent) { m_parent = parent; }

    MsgResult message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    std::optional<QColor> color(const QColor& initial, const QString& title) override;
    std::optional<QFont> font(const QFont& initial, const QString& title) override;

private:
    // Not owned; null opens dialogs without a parent.
    QWidget* m_parent;
};

}  // namespace platform
