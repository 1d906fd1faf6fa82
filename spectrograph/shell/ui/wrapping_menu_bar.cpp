#include "spectrograph/shell/ui/wrapping_menu_bar.h"

#include <QActionEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QToolButton>

namespace spectrograph::shell {

namespace {
// The second row covers the foot line that the style draws under each entry of the first.
constexpr int kRowOverlap = 2;

// The button in which a menu bar folds the menus it has no room for.
QToolButton* extensionButton(const QMenuBar& bar) {
    return bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly);
}
}  // namespace

WrappingMenuBar::WrappingMenuBar(QWidget* parent) : QMenuBar(parent), m_secondRow(new QMenuBar(this)) {
    m_secondRow->setObjectName(QStringLiteral("menuBarSecondRow"));
    m_secondRow->setNativeMenuBar(false);
    m_secondRow->hide();
    // The folding button stays in its place for the menu bar's own bookkeeping but takes no room.
    if (QToolButton* extension = extensionButton(*this))
        extension->setFixedSize(0, 0);
}

int WrappingMenuBar::oneRowWidth() const {
    // As the menu bar lays its row out: the panel's frame and margin at each end, each entry's
    // size from the style and the spacing before every entry and after the last.
    const int spacing = style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, this);
    const int margin = style()->pixelMetric(QStyle::PM_MenuBarHMargin, nullptr, this);
    const int frame = style()->pixelMetric(QStyle::PM_MenuBarPanelWidth, nullptr, this);
    int width = 2 * (frame + margin) + spacing;
    for (QAction* a : actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        QStyleOptionMenuItem opt;
        initStyleOption(&opt, a);
        const QSize text = QFontMetrics(opt.font).size(Qt::TextShowMnemonic, a->text());
        width += style()->sizeFromContents(QStyle::CT_MenuBarItem, &opt, text, this).width() + spacing;
    }
    return width;
}

int WrappingMenuBar::firstRowHeight() const {
    return QMenuBar::sizeHint().height();
}

int WrappingMenuBar::secondRowHeight() const {
    return m_wrapped.isEmpty() ? 0 : m_secondRow->sizeHint().height() - kRowOverlap;
}

QSize WrappingMenuBar::sizeHint() const {
    return QMenuBar::sizeHint() + QSize(0, secondRowHeight());
}

QSize WrappingMenuBar::minimumSizeHint() const {
    return QMenuBar::minimumSizeHint() + QSize(0, secondRowHeight());
}

int WrappingMenuBar::heightForWidth(int width) const {
    const int first = QMenuBar::heightForWidth(width);
    return (first < 0 ? firstRowHeight() : first) + secondRowHeight();
}

void WrappingMenuBar::actionEvent(QActionEvent* event) {
    QMenuBar::actionEvent(event);
    wrap();
    Q_EMIT entriesChanged();
}

void WrappingMenuBar::resizeEvent(QResizeEvent* event) {
    QMenuBar::resizeEvent(event);
    wrap();
}

bool WrappingMenuBar::event(QEvent* event) {
    const bool handled = QMenuBar::event(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
        event->type() == QEvent::Show)
        wrap();
    return handled;
}

void WrappingMenuBar::wrap() {
    if (m_wrapping)
        return;
    m_wrapping = true;
    // Asking for a geometry lays the first row out, which fills the extension button's menu.
    if (!actions().isEmpty())
        (void)actionGeometry(actions().constFirst());
    // The menu bar shows its folding button exactly while some menus do not fit.
    QList<QAction*> cut;
    if (const QToolButton* extension = extensionButton(*this); extension && !extension->isHidden())
        if (extension->menu())
            cut = extension->menu()->actions();
    // The second row holds stand-ins that open the original menus.
    QStringList before;
    for (const QAction* a : std::as_const(m_wrapped))
        before << a->text();
    QStringList after;
    for (const QAction* a : std::as_const(cut))
        after << a->text();
    const bool changed = before != after || m_secondRow->actions().size() != cut.size();
    if (changed) {
        for (QAction* old : m_secondRow->actions()) {
            m_secondRow->removeAction(old);
            delete old;
        }
        m_wrapped = cut;
        for (QAction* original : std::as_const(m_wrapped)) {
            QString text = original->text();
            text.remove(QLatin1Char('&'));  // the first row keeps the Alt key of the menu
            auto* proxy = m_secondRow->addAction(text);
            proxy->setEnabled(original->isEnabled());
            connect(proxy, &QAction::triggered, this, [this, original, proxy] {
                if (QMenu* menu = original->menu())
                    menu->popup(m_secondRow->mapToGlobal(m_secondRow->actionGeometry(proxy).bottomLeft()));
                else
                    original->trigger();
            });
        }
        updateGeometry();
    } else {
        for (int i = 0; i < m_wrapped.size(); ++i)
            m_secondRow->actions().at(i)->setEnabled(m_wrapped.at(i)->isEnabled());
    }
    m_secondRow->setVisible(!m_wrapped.isEmpty());
    if (!m_wrapped.isEmpty())
        m_secondRow->setGeometry(0, firstRowHeight() - kRowOverlap, width(),
                                 m_secondRow->sizeHint().height());
    m_wrapping = false;
}

}  // namespace spectrograph::shell
