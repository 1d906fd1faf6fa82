#pragma once
// Answers prompts from a queue the test fills; an unexpected question fails the test.

#include <QStringList>

#include <deque>
#include <functional>
#include <variant>

#include "platform/user_prompts.h"

namespace platform::fakes {

class ScriptedPrompts : public UserPrompts {
public:
    struct Asked {
        QString kind;   // "message", "input", "open", "save", "folder", "color", "font"
        QString text;   // the prompt text or caption
        QString where;  // for file and folder dialogs: the folder or file they start at
    };
    using Answer =
        std::variant<MsgResult, std::optional<QString>, std::optional<QColor>, std::optional<QFont>>;

    // Queue the next answers in order.
    void expectMessage(MsgResult answer) { m_answers.push_back({"message", answer}); }
    void expectInput(std::optional<QString> answer) { m_answers.push_back({"input", answer}); }
    void expectOpenFile(QString path) { m_answers.push_back({"open", std::optional<QString>(path)}); }
    void expectSaveFile(QString path) { m_answers.push_back({"save", std::optional<QString>(path)}); }
    void expectFolder(QString path) { m_answers.push_back({"folder", std::optional<QString>(path)}); }
    void expectColor(std::optional<QColor> c) { m_answers.push_back({"color", c}); }
    void expectFont(std::optional<QFont> f) { m_answers.push_back({"font", f}); }

    // Called for a question with no queued answer; the default fails the running test.
    std::function<void(const Asked&)> onUnexpected;
    // What an empty onUnexpected does, for every instance. The shared test main() installs one
    // that fails the running test; with none installed an unexpected question aborts.
    static void setDefaultUnexpectedHandler(std::function<void(const Asked&)> handler);

    const QList<Asked>& asked() const { return m_asked; }
    QStringList messages() const {
        QStringList out;
        for (const auto& a : m_asked)
            if (a.kind == QLatin1String("message"))
                out << a.text;
        return out;
    }
    bool allAnswered() const { return m_answers.empty(); }

    MsgResult message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    std::optional<QColor> color(const QColor& initial, const QString& title) override;
    std::optional<QFont> font(const QFont& initial, const QString& title) override;

private:
    struct Queued {
        QString kind;
        Answer answer;
    };
    // Pops the next answer of that kind, or reports an unexpected question.
    const Answer* next(const QString& kind, const QString& text, const QString& where = QString());

    std::deque<Queued> m_answers;
    Queued m_current;
    QList<Asked> m_asked;
};

}  // namespace platform::fakes
