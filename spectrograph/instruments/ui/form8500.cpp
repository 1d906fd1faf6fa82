/*
 * Builds a radio receiver's front panel from clickable labels, line edits and menu actions, and
 * keeps it in step with an IcomReceiver. Commands and state run in opposite directions: a click, a
 * Return key or a menu choice calls a receiver method, and the receiver's viewChanged signal makes
 * showView copy its view into the widgets. The builders and showView meet through object names, so
 * a widget has to exist under the name that showView looks up before the first refresh. The
 * central widget has to be set before the first click area is made.
 */
#include "spectrograph/instruments/ui/form8500.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>

#include "spectrograph/instruments/icom_receiver.h"

namespace spectrograph::instruments {

namespace {
// A label that acts on a click, as the panel's click areas do.
class ClickArea : public QLabel {
public:
    using QLabel::QLabel;
    // Gets true for the right button and false for any other, so a middle click counts as a left
    // one. While it is empty the label ignores clicks.
    std::function<void(bool rightButton)> clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The release has to fall inside the label, so a press can be called off by dragging the
        // pointer away before letting go.
        if (clicked && rect().contains(event->position().toPoint()))
            clicked(event->button() == Qt::RightButton);
    }
};
}  // namespace

// Makes one raised label at fixed panel coordinates. The result is typed as QLabel because
// ClickArea is local to this source file and the header cannot name it; callers cast it back to
// set the click action. That static_cast holds only as long as this method creates a ClickArea.
QLabel* Form8500::area(const QString& name, const QString& caption, const QString& tip, int x, int y, int w,
                       int h) {
    // The parent is the central widget, which is null until the constructor has called
    // setCentralWidget.
    auto* label = new ClickArea(caption, centralWidget());
    label->setObjectName(name);
    label->setToolTip(tip);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setGeometry(x, y, w, h);
    return label;
}

// Keeps a reference to the receiver, which must outlive the window. The order of the steps
// matters: central widget, then the builders, then the first showView.
Form8500::Form8500(IcomReceiver& icom, QWidget* parent) : QMainWindow(parent, Qt::Window), m_icom(icom) {
    setObjectName(QStringLiteral("Form8500"));
    // Closing deletes the window, so it has to be created with new, and pointers to it are stale
    // after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* surface = new QWidget(this);
    surface->setStyleSheet(
        QStringLiteral("QWidget#panel { background: #2A2A2A; } QLabel { color: #E0E0E0; }"));
    surface->setObjectName(QStringLiteral("panel"));
    setCentralWidget(surface);

    buildMenus();
    buildFrequencyRow(surface);
    buildKeypad();
    buildButtons();
    buildReadOuts(surface);

    connect(&m_icom, &IcomReceiver::viewChanged, this, &Form8500::showView);
    // The signal reports later changes only, so the first state is fetched by hand. This needs the
    // builders finished, since showView uses the widgets it looks up without a null check.
    showView();
    resize(410, 240);
}

// The model choice and the port entry.
void Form8500::buildMenus() {
    QMenu* model = menuBar()->addMenu(QStringLiteral("&Model"));
    model->setObjectName(QStringLiteral("mnuModel"));
    QAction* r8500 = model->addAction(QStringLiteral("R8500"));
    r8500->setObjectName(QStringLiteral("mnuR8500"));
    r8500->setCheckable(true);
    QAction* r75 = model->addAction(QStringLiteral("R75"));
    r75->setObjectName(QStringLiteral("mnuR75"));
    r75->setCheckable(true);
    QAction* port = menuBar()->addAction(QStringLiteral("&Com Port"));
    port->setObjectName(QStringLiteral("mnuComPort"));
    // Triggering a checkable action flips its own check mark first; showView then sets both marks
    // from the receiver's view.
    connect(r8500, &QAction::triggered, this, [this] { m_icom.mnuR8500_Click(); });
    connect(r75, &QAction::triggered, this, [this] { m_icom.mnuR75_Click(); });
    connect(port, &QAction::triggered, this, [this] { m_icom.mnuComPort_Click(); });
}

// The frequency box, its unit and the typed entry's echo.
void Form8500::buildFrequencyRow(QWidget* surface) {
    m_txtF = new QLineEdit(surface);
    m_txtF->setObjectName(QStringLiteral("TxtF"));
    m_txtF->setGeometry(10, 10, 130, 26);
    m_txtF->setStyleSheet(
        QStringLiteral("QLineEdit { color: #FFB000; background: black; font-size: 14pt; }"));
    // The text is handed over as typed, and only on Return; parsing is left to the receiver.
    connect(m_txtF, &QLineEdit::returnPressed, this, [this] { m_icom.TxtFEnter(m_txtF->text()); });
    auto* mhz = new QLabel(QStringLiteral("MHz"), surface);
    mhz->setObjectName(QStringLiteral("Label1"));
    mhz->setGeometry(145, 14, 30, 20);
    auto* entry = new QLabel(surface);
    entry->setObjectName(QStringLiteral("LBLF"));
    entry->setGeometry(180, 10, 110, 26);
    entry->setStyleSheet(QStringLiteral("QLabel { color: #80FF80; background: black; }"));
}

// 7 8 9 / 4 5 6 / 1 2 3 / . 0 CE, Enter below.
void Form8500::buildKeypad() {
    const char* keys[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3"};
    for (int i = 0; i < 9; ++i) {
        const QString key = QString::fromLatin1(keys[i]);
        // Three keys to a row, 34 pixels apart across and 28 down. For i = 5, key 6, the column is
        // 2 and the row 1, which gives x = 368 and y = 38.
        auto* digit = static_cast<ClickArea*>(
            area(QStringLiteral("LBL") + key, key, key, 300 + (i % 3) * 34, 10 + (i / 3) * 28, 30, 24));
        // The key is captured by value because the loop variable is gone by the time of a click.
        digit->clicked = [this, key](bool) { m_icom.keypad(key); };
    }
    auto* zero = static_cast<ClickArea*>(
        area(QStringLiteral("LBL0"), QStringLiteral("0"), QStringLiteral("0"), 334, 94, 30, 24));
    zero->clicked = [this](bool) { m_icom.keypad(QStringLiteral("0")); };
    auto* dot = static_cast<ClickArea*>(
        area(QStringLiteral("LBLDot"), QStringLiteral("."), QString(), 300, 94, 30, 24));
    dot->clicked = [this](bool) { m_icom.keypad(QStringLiteral(".")); };
    auto* ce = static_cast<ClickArea*>(area(QStringLiteral("LBLCE"), QStringLiteral("CE"),
                                            QStringLiteral("R button Clear - L button Clear Entry"), 368, 94,
                                            30, 24));
    // The one key that tells the mouse buttons apart, as its tooltip says; the other actions drop
    // the flag.
    ce->clicked = [this](bool right) { m_icom.LBLCE_Click(right); };
    // The width of 98 spans the three key columns: three keys of 30 and two gaps of 4.
    auto* enter = static_cast<ClickArea*>(area(QStringLiteral("LBLEnter"), QStringLiteral("Enter"),
                                               QStringLiteral("Enter Freq"), 300, 122, 98, 24));
    enter->clicked = [this](bool) { m_icom.LBLEnter_Click(); };
}

// Tuning steps, modes, volume and power.
void Form8500::buildButtons() {
    struct Button {
        const char* name;
        const char* caption;
        const char* tip;
        int x, y, w;
        std::function<void()> act;
    };
    // One row per button: object name, caption, tooltip, position, width and action. For step, the
    // first argument gives the direction and the second picks the fast step. The gap between the
    // increment buttons, from x = 174 to 230, holds the LBLinc read-out.
    const Button buttons[] = {
        {"LBLDown", "<", "Freq Down", 10, 44, 30, [this] { m_icom.step(-1, false); }},
        {"LBLUp", ">", "Freq Up", 44, 44, 30, [this] { m_icom.step(+1, false); }},
        {"LBLDownFast", "<<", "Freq Down Fast", 78, 44, 30, [this] { m_icom.step(-1, true); }},
        {"LBLUpFast", ">>", "Freq Up Fast", 112, 44, 30, [this] { m_icom.step(+1, true); }},
        {"LBLincDown", "-", "Decrease Freq Increment", 150, 44, 24, [this] { m_icom.LBLincDown_Click(); }},
        {"LBLincUp", "+", "Increase Freq. Increment", 230, 44, 24, [this] { m_icom.LBLincUp_Click(); }},
        {"LBLam", "AM", "AM ", 10, 78, 50, [this] { m_icom.LBLam_Click(); }},
        {"LBLFM", "FM", "FM", 64, 78, 50, [this] { m_icom.LBLFM_Click(); }},
        {"LBLssb", "SSB/CW", "SSB/CW", 118, 78, 60, [this] { m_icom.LBLssb_Click(); }},
        {"LBLWFM", "WFM", "Wide FM", 182, 78, 50, [this] { m_icom.LBLWFM_Click(); }},
        {"LBLNB", "NB", "Noise Blanker On/Off", 236, 78, 50, [this] { m_icom.LBLNB_Click(); }},
        {"LBLvDown", "Vol -", "Volume Down", 10, 150, 50, [this] { m_icom.LBLvDown_Click(); }},
        {"LBLvUp", "Vol +", "Volume Up", 150, 150, 50, [this] { m_icom.LBLvUp_Click(); }},
        {"LBLPower", "Power", "Power On/Off", 236, 150, 50, [this] { m_icom.LBLPower_Click(); }},
    };
    for (const Button& b : buttons) {
        auto* a = static_cast<ClickArea*>(area(QString::fromLatin1(b.name), QString::fromLatin1(b.caption),
                                               QString::fromLatin1(b.tip), b.x, b.y, b.w, 26));
        // The action is copied into the label because the table is a local that ends with this
        // method.
        a->clicked = [act = b.act](bool) { act(); };
    }
}

// The increment, mode, blanker, volume and status read-outs.
void Form8500::buildReadOuts(QWidget* surface) {
    auto* inc = new QLabel(surface);
    inc->setObjectName(QStringLiteral("LBLinc"));
    inc->setAlignment(Qt::AlignCenter);
    inc->setGeometry(178, 44, 48, 26);
    // A read-out that can also be clicked, which calls Get8500Mode; its text comes from showView
    // like the others.
    auto* mode =
        static_cast<ClickArea*>(area(QStringLiteral("LBLmode"), QString(), QString(), 10, 112, 180, 26));
    mode->clicked = [this](bool) { m_icom.Get8500Mode(); };
    auto* nb = new QLabel(surface);
    nb->setObjectName(QStringLiteral("LBLnbDisplay"));
    nb->setGeometry(196, 112, 40, 26);
    auto* volCaption = new QLabel(QStringLiteral("Vol:"), surface);
    volCaption->setObjectName(QStringLiteral("LBLV"));
    volCaption->setGeometry(66, 154, 30, 20);
    m_txtVol = new QLineEdit(surface);
    m_txtVol->setObjectName(QStringLiteral("txtVol"));
    m_txtVol->setGeometry(96, 150, 50, 26);
    connect(m_txtVol, &QLineEdit::returnPressed, this, [this] { m_icom.txtVolEnter(m_txtVol->text()); });
    auto* status = new QLabel(surface);
    status->setObjectName(QStringLiteral("LBLS"));
    status->setGeometry(10, 184, 390, 22);
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
}

// Copies the receiver's whole view into the widgets, whichever part changed. Setting text or check
// marks from code emits neither returnPressed nor triggered, so a refresh does not send commands
// back to the receiver.
void Form8500::showView() {
    const IcomPanelView& v = m_icom.view();
    setWindowTitle(v.caption);
    // findChild searches nested children too, which is how it reaches an action owned by the menu.
    // It returns null for an unknown name, so renaming a widget in a builder means renaming it
    // here.
    findChild<QAction*>(QStringLiteral("mnuR8500"))->setChecked(v.r8500Checked);
    // The two actions share no action group; taking one mark as the opposite of the other leaves
    // exactly one of them set.
    findChild<QAction*>(QStringLiteral("mnuR75"))->setChecked(!v.r8500Checked);
    if (!m_txtF->hasFocus() || !m_txtF->isModified())
        m_txtF->setText(v.TxtF);
    m_txtF->setModified(false);
    m_txtF->setEnabled(v.TxtFEnabled);
    findChild<QLabel*>(QStringLiteral("LBLF"))->setText(v.LBLF);
    findChild<QLabel*>(QStringLiteral("LBLinc"))->setText(v.LBLinc);
    findChild<QLabel*>(QStringLiteral("LBLmode"))->setText(v.LBLmode);
    findChild<QLabel*>(QStringLiteral("LBLnbDisplay"))->setText(v.LBLnbDisplay);
    m_txtVol->setText(v.txtVol);
    findChild<QLabel*>(QStringLiteral("LBLS"))->setText(v.LBLS);
}

// Tells listeners before the close is accepted, while the window and its children still exist; the
// deletion follows from WA_DeleteOnClose.
void Form8500::closeEvent(QCloseEvent* event) {
    Q_EMIT closed();
    event->accept();
}

}  // namespace spectrograph::instruments
