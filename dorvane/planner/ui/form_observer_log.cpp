/*
 * Builds the log window and links it to an ObserverLog, which does the log work. Button clicks,
 * menu choices and text edits go into m_log, while m_log reads and writes the text box through
 * text, setText and appendAtEnd. The widgets have to exist before Form_Load runs. The two
 * checkable menu entries show state held by m_log, so they are set from it after a click instead
 * of keeping their own. Showing or resizing the window reads the layout settings again.
 */
#include "dorvane/planner/ui/form_observer_log.h"

#include "desktop/ui/form_dir_list.h"
#include "dorvane/planner/planner_core.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

// m_log is built in the initializer list, before txtEntry is set, so its constructor must not call
// the LogText functions. The chooser lambda keeps a reference to core, which therefore has to
// outlive the window.
FormObserverLog::FormObserverLog(PlannerCore& core, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      m_log(*this, core, [this, &core](const QString& start) -> std::optional<QString> {
          // The chooser gets a local copy of the path, which is returned only on Accepted. Any
          // other result gives nullopt, so the caller can tell a cancelled choice from an
          // unchanged folder.
          QString DirListPath = start;
          desktop::FormDirList chooser(DirListPath, core.prompts(), this);
          // runModal is looked up at each call, so it can be assigned after construction.
          const int result = runModal ? runModal(chooser) : chooser.exec();
          if (result != QDialog::Accepted)
              return std::nullopt;
          return DirListPath;
      }) {
    setObjectName(QStringLiteral("FormObserverLog"));
    setWindowTitle(QStringLiteral("Observer Log"));
    buildControls();
    buildMenus();
    // Comes after both builders because the LogText functions need txtEntry, and before the reads
    // below so that they show the loaded state.
    m_log.Form_Load();
    mnuQuickLog->setChecked(m_log.QuickLog());
    Frame1->setVisible(m_log.QuickLog());
    mnuUseUT->setChecked(m_log.LogUseUT());
    resize(640, 480);
}

void FormObserverLog::buildControls() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    txtEntry = new QPlainTextEdit(central);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    layout->addWidget(txtEntry, 1);
    // Qt also emits this for changes made in code, so setText and appendAtEnd reach
    // m_log.textChanged just as typing does.
    connect(txtEntry, &QPlainTextEdit::textChanged, this, [this] { m_log.textChanged(); });

    Frame1 = new QGroupBox(QStringLiteral("Quick Log"), central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    const struct {
        const char* name;
        const char* label;
        BurstType type;
    } rows[] = {{"cmdL", "L - Bursts", BurstType::L},
                {"cmdS", "S - Bursts", BurstType::S},
                {"cmdU", "Undetermined", BurstType::Undetermined}};
    const char* const captions[] = {"Weak", "Medium", "Strong"};
    // One heading above each column of buttons.
    QList<QLabel*> headings;
    for (int i = 0; i < 3; ++i) {
        auto* heading = new QLabel(QString::fromLatin1(captions[i]), Frame1);
        heading->setObjectName(QStringLiteral("LBLStrength_%1").arg(i));
        heading->setAlignment(Qt::AlignHCenter);
        grid->addWidget(heading, 0, 1 + i);
        headings << heading;
    }
    int row = 1;
    for (const auto& r : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(r.label), Frame1), row, 0);
        for (int i = 0; i < 3; ++i) {
            auto* b = new QPushButton(QString::fromLatin1(captions[i]), Frame1);
            b->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(r.name)).arg(i));
            const BurstType type = r.type;
            // The column index becomes the strength, so the BurstStrength values 0, 1 and 2 have
            // to follow the order of captions. The middle button of the second row, for example,
            // is cmdS_1 under Medium and passes the value 1.
            const auto strength = static_cast<BurstStrength>(i);
            // Captured by value, since the loop variables and the local rows table are gone when a
            // button is clicked.
            connect(b, &QPushButton::clicked, this, [this, type, strength] { m_log.burst(type, strength); });
            grid->addWidget(b, row, 1 + i);
            // A label has a single buddy, so each heading takes the button directly below it.
            if (row == 1)
                headings[i]->setBuddy(b);
        }
        ++row;
    }
    layout->addWidget(Frame1);
    setCentralWidget(central);
}

void FormObserverLog::buildMenus() {
    // The handler type is generic, so both lambdas and member function pointers fit. Qt drops the
    // checked flag of triggered for handlers that take no argument.
    const auto entry = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    const auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenu* file = menu("mnuFile", QStringLiteral("&File"));
    entry(file, "mnuNew", QStringLiteral("&New"), [this] { m_log.mnuNew_Click(); });
    entry(file, "mnuLoad", QStringLiteral("&Load"), [this] { m_log.mnuLoad_Click(); });
    entry(file, "mnuSave", QStringLiteral("&Save"), [this] { m_log.mnuSave_Click(); });
    // Hiding sends no close event, so queryClose is not asked here. Exit goes through close and
    // can be refused.
    entry(file, "mnuHide", QStringLiteral("&Hide"), [this] { hide(); });
    entry(file, "mnuAppendFile", QStringLiteral("&Append File"), [this] { m_log.mnuAppendFile_Click(); });
    entry(file, "mnuExit", QStringLiteral("E&xit"), [this] { close(); });

    QMenu* edit = menu("mnuEdit", QStringLiteral("&Edit"));
    entry(edit, "mnuCopy", QStringLiteral("&Copy"), [this] { txtEntry->copy(); });
    entry(edit, "mnuCut", QStringLiteral("Cut"), [this] { txtEntry->cut(); });
    entry(edit, "mnuPaste", QStringLiteral("Paste"), [this] { txtEntry->paste(); });
    entry(edit, "mnuSelectAll", QStringLiteral("Select &All"), [this] { txtEntry->selectAll(); });
    // textCursor returns a copy, but the copy edits the same document. Without a selection nothing
    // is removed.
    entry(edit, "mnuDelete", QStringLiteral("&Delete"),
          [this] { txtEntry->textCursor().removeSelectedText(); });

    QMenu* options = menu("mnuOptions", QStringLiteral("&Options"));
    // Qt toggles a checkable action before triggered arrives, so the mark is set again from m_log
    // to keep the two from drifting apart.
    mnuUseUT = entry(options, "mnuUseUT", QStringLiteral("Use &UT"), [this] {
        m_log.mnuUseUT_Click();
        mnuUseUT->setChecked(m_log.LogUseUT());
    });
    mnuUseUT->setCheckable(true);
    entry(options, "mnuDefaultLogDirectory", QStringLiteral("&Default Log Directory"),
          [this] { m_log.mnuDefaultLogDirectory_Click(); });
    mnuQuickLog =
        entry(options, "mnuQuickLog", QStringLiteral("&Quick Log"), &FormObserverLog::mnuQuickLog_Click);
    mnuQuickLog->setCheckable(true);

    QMenu* insert = menu("mnuInsert", QStringLiteral("&Insert"));
    entry(insert, "mnuTimeStamp", QStringLiteral("&Time Stamp"), [this] { m_log.mnuTimeStamp_Click(); });
    entry(insert, "mnuJupAltAz", QStringLiteral("Current Jup &Alt Az"),
          [this] { m_log.mnuJupAltAz_Click(); });
    entry(insert, "mnuCMLIoPhase", QStringLiteral("Current CML Io &Phase"),
          [this] { m_log.mnuCMLIoPhase_Click(); });
}

QString FormObserverLog::text() const {
    return txtEntry->toPlainText();
}

// Replaces the whole text, which also clears the undo history of the box.
void FormObserverLog::setText(const QString& text) {
    txtEntry->setPlainText(text);
    txtEntry->moveCursor(QTextCursor::End);
}

// Inserts through a cursor instead of resetting the text, so earlier edits can still be undone.
// Moving to the end first drops a selection that insertText would otherwise replace. The cursor is
// a copy, so it has to be set back before the view can scroll to it.
void FormObserverLog::appendAtEnd(const QString& text) {
    QTextCursor cursor = txtEntry->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    txtEntry->setTextCursor(cursor);
    txtEntry->ensureCursorVisible();
}

// Runs at each show and resize event, so dragging the window border calls it repeatedly. Only the
// UT mark is refreshed here.
void FormObserverLog::layoutWindow() {
    m_log.readLayoutSettings();
    mnuUseUT->setChecked(m_log.LogUseUT());
}

// The value returned by m_log decides whether the burst buttons are visible. The mark is then read
// back from QuickLog, overriding Qt's own toggle.
void FormObserverLog::mnuQuickLog_Click() {
    Frame1->setVisible(m_log.mnuQuickLog_Click());
    mnuQuickLog->setChecked(m_log.QuickLog());
    layoutWindow();
}

// An ignored close event leaves the window open, so a false queryClose cancels Exit and the title
// bar button alike.
void FormObserverLog::closeEvent(QCloseEvent* event) {
    if (m_log.queryClose())
        event->accept();
    else
        event->ignore();
}

void FormObserverLog::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layoutWindow();
}

void FormObserverLog::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layoutWindow();
}

}  // namespace dorvane::planner::ui
