/*
 * Builds the main window from the control registry and keeps its widgets, the control model and
 * the calculated layout in step. The constructor fills m_built row by row, then applyLayout
 * measures the texts, asks layoutFrame for the rectangles and places the controls. Once
 * bindControlState has run, a model change reaches its widget through showControlState, and a
 * user's change returns through the takeUser methods, which compare before writing so that the two
 * directions do not chase each other. Controls are found by their m_built slot or by object name,
 * so a replacement view has to carry the name of the one it replaces. Keys arrive through an
 * application-wide event filter and go on to m_frame.
 */
#include "spectrograph/shell/ui/form_main.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <tuple>

#include "spectrograph/display/control_model.h"
#include "spectrograph/shell/ui/form_about.h"
#include "spectrograph/shell/ui/form_session_log.h"
#include "spectrograph/shell/ui/wrapping_menu_bar.h"

namespace spectrograph::shell {

namespace {

// The constexpr test is needed because the other widget types used here, such as QFrame or
// QSlider, have no setText and would not compile. For types outside the three families the text is
// dropped, which is why buildWidget sets a group box's title itself.
template <typename W>
W* make(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* w = new W(parent);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W> ||
                  std::is_base_of_v<QLineEdit, W>)
        w->setText(text);
    return w;
}

constexpr int kChartHeight = 200;  // each visible chart's height in pixels until the channel count is known

// Keys without an entry become Other and are still passed on by eventFilter, so the receiver sees
// their release too.
FrameKey frameKeyOf(int key) {
    switch (key) {
        case Qt::Key_F2:
            return FrameKey::F2;
        case Qt::Key_F3:
            return FrameKey::F3;
        case Qt::Key_F4:
            return FrameKey::F4;
        case Qt::Key_F5:
            return FrameKey::F5;
        case Qt::Key_F12:
            return FrameKey::F12;
        case Qt::Key_Left:
            return FrameKey::Left;
        case Qt::Key_Right:
            return FrameKey::Right;
        case Qt::Key_P:
            return FrameKey::P;
        case Qt::Key_A:
            return FrameKey::A;
        default:
            return FrameKey::Other;
    }
}

// Width a button needs to show its whole caption in the font shown, its frame included.
int captionWidth(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    // The button's width less its contents is what the style uses for the frame. A caption of 50
    // pixels in a button 60 wide with contents of 52 needs 50 + 8 + 4 = 62. TextShowMnemonic keeps
    // the "&" of a shortcut out of the measurement.
    return b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + (b->width() - contents.width()) +
           4;
}

// A row of button, short read-out and button between the first's left and the last's right
// edge: each button at least as wide as its caption, the read-out between them no wider than
// its design width and never narrower than its one character.
void fitButtonRow(QPushButton* first, QLabel* readOut, QPushButton* last) {
    if (!first || !readOut || !last)
        return;
    const int left = first->x();
    const int right = last->geometry().right();
    // QRect::right() is x + width - 1, hence the extra 1: a button at 10 with width 40 ends at 49,
    // and a read-out at 53 leaves a gap of 3.
    const int gap = readOut->x() - first->geometry().right() - 1;
    const int firstWidth = std::max(first->width(), captionWidth(first));
    const int narrowest = readOut->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
    // With left 10, right 149, a first button of 50, a last caption of 45 and a gap of 3, the room
    // is 140 - 50 - 45 - 6 = 39. A read-out of design width 30 stays at 30, and the last button
    // starts at 96 and takes the remaining 54.
    const int room = right - left + 1 - firstWidth - captionWidth(last) - 2 * gap;
    // The upper bound is raised to the narrowest width because std::clamp is undefined when its
    // low bound exceeds its high one.
    const int readOutWidth = std::clamp(room, narrowest, std::max(narrowest, readOut->width()));
    first->setGeometry(left, first->y(), firstWidth, first->height());
    readOut->setGeometry(left + firstWidth + gap, readOut->y(), readOutWidth, readOut->height());
    const int lastLeft = readOut->geometry().right() + 1 + gap;
    last->setGeometry(lastLeft, last->y(), right - lastLeft + 1, last->height());
}

// A row of entry box, its unit and a button: the button as wide as its caption needs, the unit
// as its text, the box taking what is left (the row keeps its two ends).
void fitBoxRow(QLineEdit* box, QLabel* unit, QPushButton* button) {
    if (!box || !unit || !button)
        return;
    const int left = box->x();
    const int right = button->geometry().right();
    const int gap = unit->x() - box->geometry().right() - 1;
    const int buttonWidth = std::max(button->width(), captionWidth(button));
    const int unitWidth = std::max(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text()) + 2);
    // Example: a box 100 wide at 0, a unit 20 wide at 103 and a button 40 wide at 126, with a
    // caption needing 50. The right edge is 165 and the gap 3, so the box gets 166 - 50 - 20 - 6 =
    // 90 and gives up the 10 pixels the button gains.
    const int boxWidth = right - left + 1 - buttonWidth - unitWidth - 2 * gap;
    if (boxWidth == box->width())
        return;
    box->setGeometry(left, box->y(), boxWidth, box->height());
    unit->setGeometry(left + boxWidth + gap, unit->y(), unitWidth, unit->height());
    button->setGeometry(unit->geometry().right() + 1 + gap, button->y(), buttonWidth, button->height());
}

// windowOpen searches by this name, so it has to match the object name the window gives itself.
// Without a default case, a compiler can warn when an enumerator is added.
QString objectNameOf(state::OtherWindow window) {
    switch (window) {
        case state::OtherWindow::FormCombineFiles:
            return QStringLiteral("FormCombineFiles");
    }
    return QString();
}

// The "tag" property the group's windows carry; empty for all windows.
QString tagOf(state::WindowGroup group) {
    switch (group) {
        case state::WindowGroup::All:
            return QString();
        case state::WindowGroup::Dorvane:
            return QStringLiteral("Dorvane");
        case state::WindowGroup::DateEntry:
            return QStringLiteral("DateEntry");
    }
    return QString();
}

}  // namespace

FormMain::FormMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The width is fixed by the displayed sweeps, so menus that do not fit go onto a second row.
    auto* bar = new WrappingMenuBar(this);
    setMenuBar(bar);
    // The bar has to be installed before this call: menuBar() would otherwise create a plain
    // QMenuBar, while applyLayout casts the bar to WrappingMenuBar. This call also sets m_status,
    // which applyLayout reads.
    buildFromRegistry();
    // Menus shown or hidden for a receiver kind or mode change the width the bar needs.
    connect(bar, &WrappingMenuBar::entriesChanged, this, &FormMain::applyLayout);
    resize(windowWidthFor(m_sw), std::max(555, minimumHeight()));
    applyLayout();
    // Key preview: keys typed into any control reach the window's handlers first.
    qApp->installEventFilter(this);
}

FormMain::~FormMain() {
    // Menus deleted with the window take themselves off the bar: no layout for a window going away.
    disconnect(menuBar(), nullptr, this, nullptr);
    // The model's callback captures this window, so it is cleared before the window goes. A bound
    // model must therefore still exist at this point.
    if (m_model)
        m_model->setOnChange({});
    m_model = nullptr;
    // From here on, events sent while the children are being destroyed no longer reach
    // eventFilter.
    qApp->removeEventFilter(this);
    // Deleted explicitly, without relying on the factory having given the log window a parent.
    if (m_logWindow)
        delete m_logWindow.data();
}

// Slots are indexed by the numeric ControlId, so the ids have to lie between 0 and the registry
// size less one. A parent's row has to come before its children, because menuOf and widgetOf read
// a slot that must already be filled.
void FormMain::buildFromRegistry() {
    m_built.assign(controlRegistry().size(), nullptr);
    for (const ControlSpec& spec : controlRegistry()) {
        QObject* built = spec.isMenu() ? buildMenuItem(spec) : buildWidget(spec);
        m_built[static_cast<std::size_t>(spec.id)] = built;
    }
    dressControls();
}

// Null when the slot is empty or holds something other than a menu, such as a plain command's
// action.
QMenu* FormMain::menuOf(ControlId id) const {
    return qobject_cast<QMenu*>(m_built[static_cast<std::size_t>(id)]);
}

QWidget* FormMain::widgetOf(ControlId id) const {
    return qobject_cast<QWidget*>(m_built[static_cast<std::size_t>(id)]);
}

// Returns the QMenu for menus and the QAction for commands, and that object goes into the m_built
// slot. A pop-up menu returns early: it hangs under no bar or parent menu, so it gets no entry in
// m_actions.
QObject* FormMain::buildMenuItem(const ControlSpec& spec) {
    const QString name = QString::fromLatin1(spec.name);
    const QString caption = QString::fromUtf8(spec.caption);
    QMenu* menu = nullptr;
    QAction* action = nullptr;
    switch (spec.kind) {
        case ControlKind::BarMenu:
            menu = menuBar()->addMenu(caption);
            break;
        case ControlKind::SubMenu:
            menu = menuOf(spec.parent)->addMenu(caption);
            break;
        case ControlKind::PopUpMenu:
            menu = new QMenu(this);
            menu->setObjectName(name);
            m_menus.insert(name, menu);
            return menu;
        case ControlKind::BarCommand:
            action = menuBar()->addAction(caption);
            break;
        default:
            // The separator is added before the entry, so it appears above it.
            if (spec.separated())
                menuOf(spec.parent)->addSeparator();
            action = menuOf(spec.parent)->addAction(caption);
            break;
    }
    if (menu) {
        menu->setObjectName(name);
        m_menus.insert(name, menu);
        // A menu's entry in its bar or parent is this action. It is registered in m_actions under
        // the menu's name, so setEnabled, setVisible and setCaption act on the entry, while menuOf
        // still finds the menu.
        action = menu->menuAction();
    }
    action->setObjectName(name);
    action->setCheckable(spec.checkable());
    action->setEnabled(spec.startsEnabled());
    if (spec.startsHidden())
        action->setVisible(false);
    // The shortcut is a C string; a first character of zero means there is none.
    if (*spec.shortcut)
        action->setShortcut(QKeySequence(QString::fromLatin1(spec.shortcut)));
    m_actions.insert(name, action);
    return menu ? static_cast<QObject*>(menu) : action;
}

// The common tail with tool tip, enabled and hidden state is reached by the kinds that break out
// of the switch. Window, surface, timer and banner rows return earlier, so those columns have no
// effect for them.
QObject* FormMain::buildWidget(const ControlSpec& spec) {
    const QString name = QString::fromLatin1(spec.name);
    const QString caption = QString::fromUtf8(spec.caption);
    QWidget* parent = widgetOf(spec.parent);
    QWidget* w = nullptr;
    switch (spec.kind) {
        case ControlKind::Window:
            return this;
        case ControlKind::Surface:
            w = make<QWidget>(this, name);
            // With tracking on, moves arrive without a pressed button, which mouseMoveEvent needs
            // to reset the pointer outside the controls.
            w->setMouseTracking(true);
            setCentralWidget(w);
            setMouseTracking(true);
            return w;
        // The period is not part of the row; dressControls sets it once the rows are built.
        case ControlKind::Timer: {
            auto* t = new QTimer(this);
            t->setObjectName(name);
            return t;
        }
        case ControlKind::NotBuilt:
            return nullptr;
        case ControlKind::Banners:
            // Two strips of one name, told apart by their index.
            for (int i = 0; i < 2; ++i)
                (w = make<QFrame>(parent, name))->setProperty("index", i);
            // The slot holds the strip with index 1. Code that needs both searches for the shared
            // name and reads the "index" property.
            return w;
        case ControlKind::Label:
            w = make<QLabel>(parent, name, caption);
            break;
        case ControlKind::Picture:
            w = make<QFrame>(parent, name);
            break;
        case ControlKind::Panel:
            w = make<QFrame>(parent, name);
            static_cast<QFrame*>(w)->setFrameShape(QFrame::StyledPanel);
            break;
        case ControlKind::GroupBox:
            w = make<QGroupBox>(parent, name);
            static_cast<QGroupBox*>(w)->setTitle(caption);
            break;
        case ControlKind::Slider:
        case ControlKind::UprightSlider:
            w = make<QSlider>(parent, name);
            static_cast<QSlider*>(w)->setOrientation(spec.kind == ControlKind::Slider ? Qt::Horizontal
                                                                                      : Qt::Vertical);
            break;
        case ControlKind::LineEdit:
            w = make<QLineEdit>(parent, name, caption);
            break;
        case ControlKind::ComboBox:
            w = make<QComboBox>(parent, name);
            break;
        case ControlKind::RadioButton:
            w = make<QRadioButton>(parent, name, caption);
            break;
        case ControlKind::CheckBox:
            w = make<QCheckBox>(parent, name, caption);
            break;
        case ControlKind::Button:
            w = make<QPushButton>(parent, name, caption);
            break;
        case ControlKind::List:
            w = make<QListWidget>(parent, name);
            break;
        default:
            return nullptr;
    }
    if (*spec.toolTip)
        w->setToolTip(QString::fromUtf8(spec.toolTip));
    if (!spec.startsEnabled())
        w->setEnabled(false);
    if (spec.startsHidden())
        w->hide();
    return w;
}

// What the rows do not say: styles, buddies, the window's own commands and its timers' periods.
void FormMain::dressControls() {
    // The cast is unchecked, so the ids passed here must belong to rows built as labels.
    auto label = [this](ControlId id) { return static_cast<QLabel*>(widgetOf(id)); };
    m_status = label(ControlId::LBLCS);
    QLabel* normalize = label(ControlId::LBLnormalize);
    normalize->setAutoFillBackground(true);
    normalize->setStyleSheet(QStringLiteral("background-color: rgb(128, 255, 128);"));
    // A buddy takes the keyboard focus when the mnemonic in its label is pressed.
    for (const auto& [text, box] :
         {std::pair{ControlId::LBLLowF, ControlId::txtLowF}, std::pair{ControlId::LBLHiF, ControlId::txtHiF},
          std::pair{ControlId::LBLSFactor, ControlId::txtSFactor}})
        label(text)->setBuddy(widgetOf(box));
    widgetOf(ControlId::txtDDSFreq)
        ->setStyleSheet(QStringLiteral("QLineEdit { color: yellow; background: black; }"));
    // Light yellow on black, bordered.
    QLabel* nonLinear = label(ControlId::LBLNLCG);
    nonLinear->setStyleSheet(
        QStringLiteral("QLabel { color: rgb(255, 255, 192); background: black; border: 1px solid gray; }"));
    nonLinear->setAlignment(Qt::AlignCenter);
    nonLinear->setWordWrap(true);
    QLabel* input = label(ControlId::LBLiNPUT);
    input->setFrameShape(QFrame::Box);
    input->setAlignment(Qt::AlignCenter);
    // The server list lies over the top chart while it is shown.
    QWidget* servers = widgetOf(ControlId::List1);
    servers->setStyleSheet(QStringLiteral("QListWidget { background: #C0FFC0; }"));
    servers->setContextMenuPolicy(Qt::CustomContextMenu);
    widgetOf(ControlId::cmdSnapShot)->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(action(QStringLiteral("mnuExit")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("mnuSessionLog")), &QAction::triggered, this, &FormMain::showSessionLog);
    // The periods are in milliseconds: one second, half a second and thirty seconds.
    for (const auto& [id, ms] : {std::pair{ControlId::Timer1, 1000}, std::pair{ControlId::Timer2, 500},
                                 std::pair{ControlId::TimerDate, 30000}})
        qobject_cast<QTimer*>(m_built[static_cast<std::size_t>(id)].data())->setInterval(ms);
    // Of the three, this timer alone starts here; the other two wait for setTimerEnabled.
    qobject_cast<QTimer*>(m_built[static_cast<std::size_t>(ControlId::TimerDate)].data())->start();
    // The colour scale lies over the panel's foot.
    widgetOf(ControlId::PicColorScale)->raise();
}

// The channel count is used directly as pixels, one row per channel: 300 channels make a chart 300
// high. Until the function is set, the fixed height applies.
int FormMain::chartHeight() const {
    return m_channelCount ? m_channelCount() : kChartHeight;
}

void FormMain::applyLayout() {
    auto* central = centralWidget();
    // Resizing below can send a resizeEvent, which calls applyLayout again. The flag makes that
    // inner call return at once, so it has to be cleared on the way out.
    if (m_inLayout || !central)
        return;
    m_inLayout = true;
    FrameLayoutInput in;
    in.sw = m_sw;
    in.chartHeight = chartHeight();
    in.lowerHidden = m_lowerHidden && m_lowerHidden();
    const int menuHeight = menuBar()->sizeHint().height();
    // Set before the resize below, since both of its branches use minimumHeight() as their floor.
    setMinimumHeight(minimumWindowHeight(menuHeight, in.chartHeight, in.lowerHidden));
    // Runs when the hidden state differs from the one last laid out, not on every call, so a
    // height the user chose in between is kept. While the window is minimized the stored state
    // stays old, and a later layout makes the change.
    if (in.lowerHidden != m_lowerHiddenLaidOut && !isMinimized()) {
        // Hiding shortens the window to the top chart; showing gives back the height it had.
        m_lowerHiddenLaidOut = in.lowerHidden;
        if (in.lowerHidden) {
            // Example: hiding at height 800 stores 800 and shrinks the window; showing asks for
            // 800 again, or for the minimum height if that has grown beyond it.
            m_heightBeforeHiding = height();
            resize(width(), std::max(minimumHeight(), menuHeight + layoutFrame(in).hiddenLowerHeight));
        } else {
            resize(width(), std::max(minimumHeight(), m_heightBeforeHiding));
        }
    }
    // Read after the resize above, so the layout is calculated for the new height.
    in.windowHeight = height();
    // The read-outs take the room their text needs, the status line the rest.
    auto readoutWidth = [central](const QString& name) {
        const auto* label = central->findChild<QLabel*>(name);
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    };
    in.sweepsWidth = readoutWidth(QStringLiteral("LBLSweeps"));
    in.clientsWidth = readoutWidth(QStringLiteral("LBLClients"));
    in.xyWidth = readoutWidth(QStringLiteral("LBLXY"));
    // The window takes the width its menus need on one row, as far as the screen has room.
    in.menuWidth = static_cast<const WrappingMenuBar*>(menuBar())->oneRowWidth();
    if (const QScreen* s = screen())
        in.menuWidth = std::min(in.menuWidth, s->availableGeometry().width());
    if (m_twoReceivers)
        in.twoReceivers = m_twoReceivers();
    in.statusWidth = statusTextWidth();
    const FrameLayout layout = layoutFrame(in);
    m_readOutsBelow = layout.readOutsBelow;
    {
        // A second calculation without status text gives the width the status line has beside the
        // read-outs. setCaption compares later texts with it: with room for 300, a text of 350
        // calls for a new layout, and so does a following one of 280.
        FrameLayoutInput beside = in;
        beside.statusWidth = 0;
        m_statusRoomBeside = layoutFrame(beside).places.value(ControlId::LBLCS).width();
    }

    // Searches by name instead of using the m_built slot, because setPictureViews may have
    // replaced the widget built from the registry.
    auto place = [&](ControlId id) {
        QWidget* w = central->findChild<QWidget*>(controlName(id));
        if (w)
            w->setGeometry(layout.places.value(id));
        return w;
    };
    // In a minimized window the width and these rectangles are left as they were.
    if (!isMinimized()) {
        if (width() != layout.windowWidth)
            setFixedWidth(layout.windowWidth);
        for (auto it = layout.places.cbegin(); it != layout.places.cend(); ++it)
            place(it.key());
        // The index is checked because it selects an element of layout.banners.
        for (auto* banner : central->findChildren<QFrame*>(controlName(ControlId::PicBanner)))
            if (const int index = banner->property("index").toInt(); index == 0 || index == 1)
                banner->setGeometry(layout.banners[index]);
        // Both rows are fitted after the placing loop, so a rectangle from the layout cannot undo
        // the widened buttons.
        fitBoxRow(central->findChild<QLineEdit*>(QStringLiteral("txtDDSFreq")),
                  central->findChild<QLabel*>(QStringLiteral("LBLMHz")),
                  central->findChild<QPushButton*>(QStringLiteral("cmdSetDDStoF")));
        fitButtonRow(central->findChild<QPushButton*>(QStringLiteral("cmdReadInput")),
                     central->findChild<QLabel*>(QStringLiteral("LBLiNPUT")),
                     central->findChild<QPushButton*>(QStringLiteral("cmdResetDDS")));
        // The layout's answer is optional; without one the panel keeps its present visibility.
        auto* second = central->findChild<QWidget*>(QStringLiteral("FrameColorControls2"));
        if (layout.secondColourPanelShown)
            second->setVisible(*layout.secondColourPanelShown);
        central->findChild<QWidget*>(QStringLiteral("PicColorScale"))->setVisible(layout.colourScaleShown);
    }
    place(ControlId::cmdShowRTLWconfig);
    showLowerDisplayParts(in.lowerHidden);
    placeFrameView(layout);
    placeOverlays(layout);
    // Comes after the placing, because the label's final width decides whether its text is cut.
    showWholeStatusOnHover();
    m_inLayout = false;
}

// The lower banner belongs to the lower display as well, but shares its id with the upper one. It
// is therefore left out here, and lowerDisplayParts adds it by its index.
bool FormMain::isLowerDisplayPart(ControlId id) {
    return id == ControlId::picShowBottom || id == ControlId::PicVscale || id == ControlId::PicTic2;
}

// Collected afresh on each call, since setPictureViews can replace the bottom picture.
QList<QWidget*> FormMain::lowerDisplayParts() const {
    auto* central = centralWidget();
    QList<QWidget*> parts;
    for (const ControlId id : {ControlId::picShowBottom, ControlId::PicVscale, ControlId::PicTic2})
        if (auto* w = central->findChild<QWidget*>(controlName(id)))
            parts << w;
    for (auto* banner : central->findChildren<QFrame*>(controlName(ControlId::PicBanner)))
        if (banner->property("index").toInt() == 1)
            parts << banner;
    return parts;
}

// Hidden, the parts stay hidden whatever else asks; shown again, each as the control state has it
// (the scope view keeps the bottom scale and ticks away). Parts this did not put away are left alone.
void FormMain::showLowerDisplayParts(bool hidden) {
    if (!hidden && !m_lowerPartsPutAway)
        return;
    m_lowerPartsPutAway = hidden;
    for (QWidget* w : lowerDisplayParts()) {
        if (hidden) {
            w->hide();
            continue;
        }
        // A part stays hidden when the model holds a visible state for it and that state is false.
        // The banner, and a part the model knows nothing about, are shown. The right-hand side of
        // the || is evaluated only when m_model is set.
        const auto id = controlByName(w->objectName());
        const bool wanted = !(id && isLowerDisplayPart(*id) && m_model && m_model->hasVisible(*id)) ||
                            m_model->isVisible(*id);
        if (w->isHidden() && wanted)
            w->show();
    }
}

// The navigation frame under the lowest time strip shown, left of the "Avg" box.
void FormMain::placeFrameView(const FrameLayout& layout) {
    auto* central = centralWidget();
    if (auto* frameView = central->findChild<QWidget*>(QStringLiteral("FrameView"))) {
        const QRect avg = layout.places.value(ControlId::chkAvg);
        const QRect chart = layout.places.value(ControlId::picShowTop);
        const auto* bottom = central->findChild<QWidget*>(QStringLiteral("picShowBottom"));
        // isHidden() reports the widget's own state; isVisible() would also be false while the
        // main window itself is not yet shown.
        const bool lowerShown = bottom && !bottom->isHidden();
        // The buttons sit 3 pixels down inside the frame, so starting it 3 above "Avg" puts them
        // level with that box. Without the lower chart the frame goes 3 pixels below the upper
        // time strip.
        const int top = lowerShown ? avg.y() - 3 : layout.places.value(ControlId::PicTic).bottom() + 3;
        constexpr int kButtonWidth = 46;
        constexpr int kButtonHeight = 20;
        const QList<QWidget*> buttons = frameView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Each button at least as wide as its caption needs in the font shown.
        int x = 3;
        for (QWidget* b : buttons) {
            const int w = std::max(kButtonWidth, b->sizeHint().width());
            b->setGeometry(x, 3, w, kButtonHeight);
            x += w + 2;
        }
        // With button widths of 46 and 60, x runs 3, 51, 113. The last button ends at 111 and the
        // frame is 114 wide, which leaves the same 3 pixel margin as on the left.
        frameView->setGeometry(chart.x(), top, x + 1, kButtonHeight + 6);
    }
}

// The typed offsets and gains over their sliders, the server list over the top chart.
void FormMain::placeOverlays(const FrameLayout& layout) {
    auto* central = centralWidget();
    // A text box gets the same rectangle as its slider. Which of the two is seen is not decided
    // here.
    const QHash<QString, QRect> extra{
        {QStringLiteral("txtColorOffset"), layout.places.value(ControlId::Slider1)},
        {QStringLiteral("txtColorOffset2"), layout.places.value(ControlId::Slider2)},
        {QStringLiteral("txtColorGain"), layout.places.value(ControlId::SliderColorGain)},
        {QStringLiteral("txtColorGain2"), layout.places.value(ControlId::SliderColorGain2)}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        if (auto* w = central->findChild<QWidget*>(it.key()))
            w->setGeometry(it.value());
    if (auto* servers = central->findChild<QListWidget*>(QStringLiteral("List1"))) {
        servers->setGeometry(layout.places.value(ControlId::picShowTop));
        // A picture view given later is stacked above its older siblings, so the list is raised at
        // each layout.
        servers->raise();
    }
}

void FormMain::setCharts(QWidget* top, QWidget* bottom) {
    setPictureViews({top, bottom});
}

// Views are matched to the present ones by object name, so each must be non-null and already named
// as the picture it replaces. The central widget becomes its owner. A replaced widget is deleted
// at once, so pointers kept to it elsewhere become invalid.
void FormMain::setPictureViews(const QList<QWidget*>& views) {
    auto* central = centralWidget();
    for (QWidget* view : views) {
        QWidget* old = central->findChild<QWidget*>(view->objectName());
        // Only a picture hidden on purpose stays hidden.
        const bool shown = !old || !old->testAttribute(Qt::WA_WState_ExplicitShowHide) || !old->isHidden();
        // The same view given again keeps its place; only a different one replaces it.
        if (old != view)
            delete old;
        // setParent hides a widget when it moves it, so the visibility noted above is applied
        // afterwards.
        view->setParent(central);
        view->setVisible(shown);
    }
    // The colour scale lies over the panel's foot.
    if (auto* scale = central->findChild<QWidget*>(QStringLiteral("PicColorScale")))
        scale->raise();
    applyLayout();
}

void FormMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyLayout();
}

void FormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Later showings keep the position the user gave the window.
    if (m_centred)
        return;
    // Centred on the screen when first shown.
    m_centred = true;
    if (const QScreen* screen = this->screen()) {
        // The frame rectangle includes the title bar, and move() positions the frame, so its top
        // left corner is the right argument.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void FormMain::mouseMoveEvent(QMouseEvent* event) {
    // Outside the controls: no time selection in progress, the arrow pointer.
    unsetCursor();
    QMainWindow::mouseMoveEvent(event);
}

bool FormMain::eventFilter(QObject* watched, QEvent* event) {
    // An application-wide filter sees the events of every object in the program. Keys count here
    // once m_frame is set and when the receiver lies in this window, so typing in another
    // top-level window is ignored. The key is not consumed: the base class answer lets the control
    // receive it as well.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && m_frame) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && (widget == this || isAncestorOf(widget))) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Holding Escape down sends repeated presses; the repeats are skipped.
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                m_frame->escapePressed();
            // Auto-repeat also produces releases while a key is held, so the action waits for the
            // real one.
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
                m_frame->keyReleased(frameKeyOf(key->key()), key->modifiers().testFlag(Qt::ShiftModifier));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FormMain::closeEvent(QCloseEvent* event) {
    // Close events can arrive more than once; the flag limits the signal and the shutdown to the
    // first. Listeners of closing() run before m_frame shuts down. The event is accepted in either
    // case, so closing cannot be refused here.
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closing();
        if (m_frame)
            m_frame->shutdown();
    }
    event->accept();
}

// The slot test covers what findChild misses: the window itself, and a timer handed to useTimer
// that is not a child of this window.
bool FormMain::hasControl(const QString& name) const {
    const auto id = controlByName(name);
    return m_actions.contains(name) || findChild<QObject*>(name) != nullptr ||
           (id && m_built[static_cast<std::size_t>(*id)]);
}

void FormMain::bindControlState(display::ControlModel& model) {
    // Binding the same model twice would connect the widgets' signals a second time in
    // takeUserChanges.
    if (m_model == &model)
        return;
    m_model = &model;
    model.setOnChange([this](ControlId id, display::ControlField field) { showControlState(id, field); });
    // States set before the binding were not reported to this window, so they are replayed here.
    for (const auto& [id, field] : model.knownStates())
        showControlState(id, field);
    // Connected after the replay, so showing the opening states does not come back as user
    // changes.
    takeUserChanges();
}

// The state just set, on the widget; a text the widget shows already is left alone (a box being typed
// into keeps its cursor).
void FormMain::showControlState(ControlId id, display::ControlField field) {
    // Reached from bindControlState and the callback it installs, and the destructor clears that
    // callback before m_model, so the pointer is set here.
    const display::ControlModel& model = *m_model;
    using display::ControlField;
    switch (field) {
        case ControlField::Caption:
            if (caption(id) != model.caption(id))
                setCaption(id, model.caption(id));
            break;
        case ControlField::Checked:
            setChecked(id, model.isChecked(id));
            break;
        case ControlField::Visible:
            setVisible(id, model.isVisible(id));
            break;
        case ControlField::Enabled:
            setEnabled(id, model.isEnabled(id));
            break;
        case ControlField::Value:
            setValue(id, model.value(id));
            break;
        case ControlField::Maximum:
            // Lowering the maximum can move the slider: at value 80, a new maximum of 50 makes Qt
            // set 50 and emit valueChanged, and once the signals are connected takeUserValue
            // writes 50 into the model.
            if (auto* s = widget<QAbstractSlider>(id))
                s->setMaximum(model.maximum(id));
            break;
        case ControlField::ToolTip:
            setToolTip(id, model.toolTip(id));
            break;
        case ControlField::Background:
            setBackground(id, model.background(id));
            break;
    }
    Q_EMIT controlStateShown(id);
}

// Every check mark, box text and slider position the widgets change (the user, or a form of its
// own) reaches the model; the model's own states come back unchanged.
void FormMain::takeUserChanges() {
    for (const ControlSpec& spec : controlRegistry()) {
        const ControlId id = spec.id;
        // A pop-up menu has no action, so it falls through to the casts below and matches none of
        // them.
        if (QAction* a = spec.isMenu() ? action(id) : nullptr) {
            connect(a, &QAction::toggled, this, [this, id](bool on) { takeUserCheck(id, on); });
            continue;
        }
        // Combo boxes and lists are none of these three types, so their selections are not carried
        // to the model here.
        QObject* built = m_built[static_cast<std::size_t>(id)];
        if (auto* b = qobject_cast<QAbstractButton*>(built))
            connect(b, &QAbstractButton::toggled, this, [this, id](bool on) { takeUserCheck(id, on); });
        else if (auto* e = qobject_cast<QLineEdit*>(built))
            connect(e, &QLineEdit::textChanged, this,
                    [this, id](const QString& text) { takeUserText(id, text); });
        else if (auto* s = qobject_cast<QAbstractSlider*>(built))
            connect(s, &QAbstractSlider::valueChanged, this,
                    [this, id](int value) { takeUserValue(id, value); });
    }
}

// The comparison ends the round trip: a tick by the user reaches the model, the model's report
// sets the same state on the widget, and Qt emits toggled only on a real change. A state the model
// does not hold yet is stored whatever its value.
void FormMain::takeUserCheck(ControlId id, bool checked) {
    if (!m_model)
        return;
    if (!m_model->hasChecked(id) || m_model->isChecked(id) != checked)
        m_model->setChecked(id, checked);
}

void FormMain::takeUserText(ControlId id, const QString& text) {
    if (!m_model)
        return;
    // setCaption on a box fires textChanged too; that text already equals the model's, so it stops
    // here.
    if (!m_model->hasCaption(id) || m_model->caption(id) != text)
        m_model->setCaption(id, text);
}

void FormMain::takeUserValue(ControlId id, int value) {
    if (!m_model)
        return;
    // A slider limits values to its range. If the model sets 120 on a slider that stands at 10
    // with a maximum of 100, the slider moves to 100 and the model is corrected to 100.
    if (!m_model->hasValue(id) || m_model->value(id) != value)
        m_model->setValue(id, value);
}

// Actions are looked up first because a menu and its action share one name, and the callers want
// the action.
QObject* FormMain::control(const QString& name) const {
    if (QAction* a = m_actions.value(name))
        return a;
    QObject* found = findChild<QObject*>(name);
#ifndef QT_NO_DEBUG
    const auto id = controlByName(name);
    // In debug builds an unknown name stops the program, except for rows that are deliberately not
    // built. In release builds null is returned, and the callers' casts then match nothing.
    if (!found && (!id || controlSpec(*id).kind != ControlKind::NotBuilt))
        qFatal("FormMain has no control named %s", qPrintable(name));
#endif
    return found;
}

void FormMain::setChecked(ControlId name, bool checked) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o)) {
        // An action that is not checkable ignores setChecked, so this has to come first.
        a->setCheckable(true);
        a->setChecked(checked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setChecked(checked);
    }
}

bool FormMain::isChecked(ControlId name) const {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isChecked();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->isChecked();
    return false;
}

void FormMain::setCaption(ControlId name, const QString& caption) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setText(caption);
    else if (auto* l = qobject_cast<QLabel*>(o)) {
        // The text is set before anything is measured, since statusTextWidth and sizeHint read it
        // from the label.
        l->setText(caption);
        // m_readOutsBelow holds the last layout's answer, so a new status text starts a layout
        // when that answer flips, not at every change.
        if (l == m_status) {
            // A text that no longer fits beside the read-outs (or fits again) moves them.
            if ((statusTextWidth() > m_statusRoomBeside) != m_readOutsBelow)
                applyLayout();
            showWholeStatusOnHover();
        }
        // A read-out beside the status line that changes its length moves the others.
        if (l->parentWidget() == centralWidget() && l->geometry().width() != l->sizeHint().width() &&
            (name == ControlId::LBLSweeps || name == ControlId::LBLClients || name == ControlId::LBLXY))
            applyLayout();
    } else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(caption);
    else if (auto* e = qobject_cast<QLineEdit*>(o))
        e->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(caption);
}

QString FormMain::caption(ControlId name) const {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    return {};
}

void FormMain::setVisible(ControlId name, bool visible) {
    // Hiding still goes through. A wish to show is not lost when it comes from the model, because
    // showLowerDisplayParts asks the model again later.
    if (visible && m_lowerPartsPutAway && isLowerDisplayPart(name))
        return;  // shown again with the lower display
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setVisible(visible);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setVisible(visible);
}

void FormMain::setEnabled(ControlId name, bool enabled) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(enabled);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(enabled);
}

void FormMain::setValue(ControlId name, int value) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control(name)))
        s->setValue(value);
}

void FormMain::showWholeStatusOnHover() {
    const QString text = m_status->text();
    // Text that fits exactly counts as whole, and the tool tip is then cleared so that no earlier
    // text lingers.
    const bool cut = m_status->fontMetrics().horizontalAdvance(text) > m_status->contentsRect().width();
    m_status->setToolTip(cut ? text : QString());
}
int FormMain::statusTextWidth() const {
    const QString text = m_status->text();
    if (text.isEmpty())
        return 0;
    // Adds the label's own frame and margins and 2 spare pixels: a text of 200 in a label whose
    // contents are 2 narrower than itself needs 204.
    return m_status->fontMetrics().horizontalAdvance(text) +
           (m_status->width() - m_status->contentsRect().width()) + 2;
}

QString FormMain::status() const {
    return m_status->text();
}
void FormMain::setWindowCaption(const QString& caption) {
    setWindowTitle(caption);
}

void FormMain::setBusyPointer(bool busy) {
    m_busyPointer.set(busy);
}

void FormMain::focusMainWindow() {
    activateWindow();
    raise();
}

void FormMain::popUpMenu(ControlId name) {
    // popup() returns at once instead of waiting for a choice; the chosen command arrives through
    // its action's signal.
    if (QMenu* m = menu(controlName(name)))
        m->popup(QCursor::pos());
}

void FormMain::showMessageWindow(const QString& text) {
    // Each call opens a further window and returns without waiting for it to be closed.
    auto* window = new FormMsg(this);
    window->txt()->setPlainText(text);
    window->show();
}

bool FormMain::windowOpen(state::OtherWindow other) const {
    // Finds windows that are children of this one; a window that exists but is hidden counts as
    // not open.
    const auto* window = findChild<QWidget*>(objectNameOf(other));
    return window && window->isVisible();
}

void FormMain::setBackground(ControlId name, std::optional<std::uint32_t> rgb) {
    auto* w = qobject_cast<QWidget*>(control(name));
    if (!w)
        return;
    // The number is padded to six hex digits, so 255 becomes "#0000ff". This replaces the widget's
    // whole style sheet, including one set in dressControls, and no colour clears it.
    w->setStyleSheet(rgb ? QStringLiteral("background-color: #%1;").arg(*rgb, 6, 16, QLatin1Char('0'))
                         : QString());
}

void FormMain::setToolTip(ControlId name, const QString& tip) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setToolTip(tip);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setToolTip(tip);
}

QTimer* FormMain::timerOf(ControlId id) const {
    // Read from the slot rather than by name, because useTimer may have put in a timer that is not
    // a child of this window.
    return qobject_cast<QTimer*>(m_built[static_cast<std::size_t>(id)].data());
}

void FormMain::useTimer(ControlId id, QTimer& timer) {
    QPointer<QObject>& slot = m_built[static_cast<std::size_t>(id)];
    if (slot == &timer)
        return;
    // A timer that belongs to this window is deleted when it is replaced; one with another parent
    // is left to its owner.
    if (slot && slot->parent() == this)
        delete slot.data();
    // The new timer keeps its own interval and running state. The slot is a QPointer, so it turns
    // null if the owner deletes the timer, and the timer methods then do nothing.
    slot = &timer;
}

// An interval of 0 or less leaves the timer's own.
void FormMain::setTimerInterval(ControlId name, int ms) {
    if (QTimer* t = timerOf(name); t && ms > 0)
        t->setInterval(ms);
}

// A running timer switched on again keeps its phase.
void FormMain::setTimerEnabled(ControlId name, bool enabled) {
    QTimer* t = timerOf(name);
    if (!t)
        return;
    if (!enabled)
        t->stop();
    else if (!t->isActive())
        t->start();
}

bool FormMain::isTimerEnabled(ControlId name) const {
    const QTimer* t = timerOf(name);
    return t && t->isActive();
}

void FormMain::unloadWindows(state::WindowGroup group) {
    // Most recently created first; with a tag only the first window carrying it.
    const QString tag = tagOf(group);
    // The list is a copy, and deleteLater leaves the widgets alive until control returns to the
    // event loop, so its pointers stay valid during the walk.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = *it;
        // Menus are top-level widgets too, but they are part of this window and must survive.
        if (w == this || qobject_cast<QMenu*>(w))
            continue;
        if (!tag.isEmpty() && w->property("tag").toString() != tag)
            continue;
        w->close();
        // The log window is closed here but deleted after the loop, so it is not also queued for
        // deletion.
        if (w == m_logWindow.data())
            continue;
        w->deleteLater();
        if (!tag.isEmpty())
            return;
    }
    if (tag.isEmpty() && m_logWindow)
        delete m_logWindow.data();
}

void FormMain::showSessionLog() {
    // Created on first use and again after unloadWindows has deleted it. Without a factory or a
    // window, nothing happens.
    if (!m_logWindow && m_logFactory)
        m_logWindow = m_logFactory();
    if (m_logWindow)
        m_logWindow->show();
}

void FormMain::showLogText(const QString& text) {
    if (!m_logWindow && m_logFactory)
        m_logWindow = m_logFactory();  // loaded hidden on first use
    // The text is set whether or not the window is visible; showing it is left to showSessionLog.
    if (m_logWindow)
        m_logWindow->setLogText(text);
}

}  // namespace spectrograph::shell
