/*
 * Each dialog method passes its kind and text to next(), which logs the question and compares its
 * kind with the front of the answer queue. On a match the method unpacks the answer from the
 * variant; otherwise the unexpected question is reported, and if the handler returns, the method
 * gives the same result as a cancelled dialog.
 */
#include "platform/fakes/scripted_prompts.h"

#include <QtGlobal>

namespace platform::fakes {
namespace {

// A static inside the function is built on first use, so a handler can be installed even during
// static initialisation.
std::function<void(const ScriptedPrompts::Asked&)>& defaultHandler() {
    static std::function<void(const ScriptedPrompts::Asked&)> handler;
    return handler;
}

}  // namespace

void ScriptedPrompts::setDefaultUnexpectedHandler(std::function<void(const Asked&)> handler) {
    defaultHandler() = std::move(handler);
}

const ScriptedPrompts::Answer* ScriptedPrompts::next(const QString& kind, const QString& text,
                                                     const QString& where) {
    m_asked.append({kind, text, where});
    // Only the front is looked at, so order counts across kinds: with an "input" answer in front,
    // a "message" question is unexpected and the queue stays as it was.
    if (!m_answers.empty() && m_answers.front().kind == kind) {
        // Moved to a member because the returned pointer must outlive pop_front(); the next
        // matched question overwrites it.
        m_current = std::move(m_answers.front());
        m_answers.pop_front();
        return &m_current.answer;
    }
    Asked asked{kind, text, where};
    if (onUnexpected)
        onUnexpected(asked);
    else if (defaultHandler())
        defaultHandler()(asked);
    else
        qFatal("ScriptedPrompts: unexpected %s question: %s", qPrintable(kind), qPrintable(text));
    return nullptr;
}

MsgResult ScriptedPrompts::message(const QString& text, const QString&, MsgButtons, MsgIcon) {
    const Answer* a = next(QStringLiteral("message"), text);
    if (const auto* r = a ? std::get_if<MsgResult>(a) : nullptr)
        return *r;
    return MsgResult::Cancel;
}

std::optional<QString> ScriptedPrompts::input(const QString& prompt, const QString&, const QString&) {
    const Answer* a = next(QStringLiteral("input"), prompt);
    if (const auto* r = a ? std::get_if<std::optional<QString>>(a) : nullptr)
        return *r;
    return std::nullopt;
}

namespace {
// Both levels can be empty, the pointer and the optional inside it, and either one gives an empty
// path.
QString pathOf(const ScriptedPrompts::Answer* a) {
    const auto* r = a ? std::get_if<std::optional<QString>>(a) : nullptr;
    return r && *r ? **r : QString();
}
}  // namespace

QString ScriptedPrompts::openFileName(const QString& caption, const QString& dir, const QString&) {
    return pathOf(next(QStringLiteral("open"), caption, dir));
}

QString ScriptedPrompts::saveFileName(const QString& caption, const QString& dir, const QString&) {
    return pathOf(next(QStringLiteral("save"), caption, dir));
}

QString ScriptedPrompts::existingDirectory(const QString& caption, const QString& dir) {
    return pathOf(next(QStringLiteral("folder"), caption, dir));
}

std::optional<QColor> ScriptedPrompts::color(const QColor&, const QString& title) {
    const Answer* a = next(QStringLiteral("color"), title);
    if (const auto* r = a ? std::get_if<std::optional<QColor>>(a) : nullptr)
        return *r;
    return std::nullopt;
}

std::optional<QFont> ScriptedPrompts::font(const QFont&, const QString& title) {
    const Answer* a = next(QStringLiteral("font"), title);
    if (const auto* r = a ? std::get_if<std::optional<QFont>>(a) : nullptr)
        return *r;
    return std::nullopt;
}

}  // namespace platform::fakes
