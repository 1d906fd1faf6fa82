/*
 * Builds the session-log window, fills it and carries out its buttons. Log text comes in through
 * setLogText, while clicks go out to the log, the shared shell state, the settings store, the
 * clipboard or the launcher. A changed check box is written to both the state and the settings, so
 * the two agree. Positions are not set in the constructor but worked out in resizeEvent from the
 * current size.
 */
#include "spectrograph/shell/ui/form_session_log.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/clipboard.h"
#include "platform/process.h"
#include "platform/user_prompts.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/session_log_settings.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {

// Qt::Window keeps this a separate top-level window even when it has a parent. The child widgets
// are parented to it, so Qt deletes them with it.
FormSessionLog::FormSessionLog(SessionLog& log, state::ShellState& state, platform::SettingsStore& settings,
                               platform::UserPrompts& prompts, platform::ProcessLauncher* launcher,
                               platform::Clipboard* clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_log(log),
      m_state(state),
      m_settings(settings),
      m_prompts(prompts),
      m_launcher(launcher),
      m_clipboard(clipboard) {
    setObjectName(QStringLiteral("FormSessionLog"));
    setWindowTitle(QStringLiteral("Session Log"));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_save = new QCheckBox(QStringLiteral("Save Session Log"), this);
    m_save->setObjectName(QStringLiteral("chkSave"));
    m_logPublisher = new QCheckBox(QStringLiteral("Log Publisher Messages"), this);
    m_logPublisher->setObjectName(QStringLiteral("chkLogPublisher"));
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("cmdClear"));
    m_copy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
    m_copy->setObjectName(QStringLiteral("cmdCopyToClipboard"));
    m_view = new QPushButton(QStringLiteral("View a Log"), this);
    m_view->setObjectName(QStringLiteral("cmdViewFile"));
    m_view->setToolTip(QStringLiteral("Opens a session log in notepad."));

    // Load: a new file name when the UT day changed since the name was chosen.
    m_state.SessionLogName = m_log.sessionLogFileName();
    m_save->setChecked(m_state.AutoSaveSessionLog);
    // This call has to come before the box is set, because the box shows what the state holds
    // afterwards.
    readLogPublisher(m_settings, m_state.LogPublisher);
    m_logPublisher->setChecked(m_state.LogPublisher);

    // The boxes use clicked, which setChecked does not emit, so filling them above writes nothing
    // back to the settings.
    connect(m_save, &QCheckBox::clicked, this, [this](bool on) {
        m_state.AutoSaveSessionLog = on;
        storeAutoSaveSessionLog(m_settings, on);
    });
    connect(m_logPublisher, &QCheckBox::clicked, this, [this](bool on) {
        m_state.LogPublisher = on;
        storeLogPublisher(m_settings, on);
    });
    // Clearing goes to the log, not to the text widget; the display changes only through
    // setLogText.
    connect(m_clear, &QPushButton::clicked, this, [this] { m_log.clear(); });
    connect(m_copy, &QPushButton::clicked, this, &FormSessionLog::copyToClipboard);
    connect(m_view, &QPushButton::clicked, this, &FormSessionLog::viewFile);

    resize(658, 280);
}

void FormSessionLog::setLogText(const QString& text) {
    // Replacing the text resets cursor and selection, so the cursor has to be moved afterwards;
    // setting it at the end scrolls the view there.
    m_text->setPlainText(text);
    // The newest entry in view.
    QTextCursor cursor = m_text->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_text->setTextCursor(cursor);
}

void FormSessionLog::copyToClipboard() {
    if (!m_clipboard)
        return;
    // Qt separates selected lines with U+2029 rather than a newline, so a selection of two lines
    // is turned into "a\nb" before it is copied. With nothing selected the whole log is copied.
    const QString selected =
        m_text->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    m_clipboard->setText(selected.isEmpty() ? m_text->toPlainText() : selected);
}

void FormSessionLog::viewFile() {
    const QString path =
        m_prompts.openFileName(QStringLiteral("View Log in Notepad"), m_log.sessionLogFolder(),
                               QStringLiteral("Session Log File (*.txt);;Any (*)"));
    if (path.isEmpty() || !m_launcher)
        return;
    m_launcher->openUrl(path);
}

void FormSessionLog::closeEvent(QCloseEvent* event) {
    // The close box only hides the window; it stays loaded for the program's life.
    event->ignore();
    hide();
}

void FormSessionLog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Below 533 by 200 the layout stops shrinking and the window clips it, which keeps the text at
    // least 506 by 100 pixels.
    const int w = std::max(width(), 533);
    const int h = std::max(height(), 200);
    m_text->setGeometry(7, 7, w - 27, h - 100);
    // QRect::bottom() is top + height - 1: at 658 by 280 the text ends at y 186, so the boxes
    // stand at 194 and 218.
    m_save->move(24, m_text->geometry().bottom() + 8);
    m_logPublisher->move(24, m_save->y() + 24);
    const int row = m_text->geometry().bottom() + 8;
    // The buttons are placed left to right because each x is taken from the control placed before
    // it.
    m_copy->move(m_logPublisher->x() + m_logPublisher->sizeHint().width() + 27, row);
    m_clear->move(m_copy->x() + m_copy->sizeHint().width() + 27, row);
    m_view->move(m_clear->x() + m_clear->sizeHint().width() + 27, row);
}

}  // namespace spectrograph::shell
