/*
 * Shows a news text in a dialog and lets a double click in it follow a link. An event filter on
 * the text's viewport catches the double click, selects the run of non-blank characters under the
 * pointer and hands that selection to NewsCheck, whose outcome decides whether the dialog stays
 * open. The start-up check box takes its state from NewsCheck when the dialog is built and gives
 * it back when the dialog finishes.
 */
#include "spectrograph/shell/ui/form_spectrograph_news.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include "spectrograph/shell/news.h"

namespace spectrograph::shell {

FormSpectrographNews::FormSpectrographNews(NewsCheck& news, const QString& text, bool fromDisk,
                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_news(news) {
    setObjectName(QStringLiteral("FormSpectrographNews"));
    setWindowTitle(fromDisk ? QStringLiteral("Zidizedaduve News - Local Disk Version")
                            : QStringLiteral("Fenlowe Zidizedaduve News"));
    // The dialog deletes itself once closed, so it has to be made with new, and a plain pointer to
    // it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // QString::replace() edits in place and text is const, so the line ends are converted in a
    // copy.
    QString shown = text;
    Text1->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A scroll area gets its mouse events on the viewport, so a filter on Text1 itself would miss
    // the double clicks.
    Text1->viewport()->installEventFilter(this);
    chkAuto = new QCheckBox(QStringLiteral("Check online for updates when starting Zidizedaduve."), this);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    chkAuto->setChecked(news.autoNews());
    Label1 = new QLabel(QStringLiteral("Double Click Update URL to Install !!!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background-color: #ffd8a8; color: black;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(chkAuto);
    layout->addWidget(Label1);
    // Closed by its frame, by Escape or after a link: the start-up choice is kept each way.
    connect(this, &QDialog::finished, this, [this] { m_news.setAutoNews(chkAuto->isChecked()); });
    resize(560, 420);
}

bool FormSpectrographNews::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        selectWordAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        Text1DblClick();
        // Swallows the event; otherwise the editor's own word selection would replace the one just
        // made and could cut a link at its punctuation.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The selection a double click makes: the text between blanks around the pointer.
void FormSpectrographNews::selectWordAt(const QPoint& viewportPos) {
    QTextCursor cursor = Text1->cursorForPosition(viewportPos);
    const QString line = cursor.block().text();
    const int at = cursor.positionInBlock();
    int begin = at;
    // Both scans stop at a blank or at the end of the line. In "get setup.exe now" with the
    // pointer at 6, begin goes back to 4 and end runs on to 13, which selects "setup.exe". Between
    // two blanks both stay put and the selection is empty.
    while (begin > 0 && !line.at(begin - 1).isSpace())
        --begin;
    int end = at;
    while (end < line.size() && !line.at(end).isSpace())
        ++end;
    const int blockStart = cursor.block().position();
    cursor.setPosition(blockStart + begin);
    cursor.setPosition(blockStart + end, QTextCursor::KeepAnchor);
    Text1->setTextCursor(cursor);
}

void FormSpectrographNews::Text1DblClick() {
    switch (m_news.followLink(Text1->textCursor().selectedText())) {
        case NewsCheck::LinkOutcome::Nothing:
        case NewsCheck::LinkOutcome::PageOpened:
            break;
        case NewsCheck::LinkOutcome::Cancelled:
        case NewsCheck::LinkOutcome::UpdateStarted:
            close();
            break;
    }
}

}  // namespace spectrograph::shell
