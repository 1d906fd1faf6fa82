#include "tests/readability/readability_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace readability {
namespace {

QString nameOf(const QWidget* w) {
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString path = QString::fromLatin1(w->metaObject()->className());
    // An unnamed control is found by its parent's name and its own text.
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        path += QStringLiteral(" \"%1\"").arg(b->text());
    else if (auto* l = qobject_cast<const QLabel*>(w))
        path += QStringLiteral(" \"%1\"").arg(l->text().left(40));
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        path += QStringLiteral(" \"%1\"").arg(g->title());
    if (w->parentWidget() && !w->isWindow())
        path = nameOf(w->parentWidget()) + QLatin1Char('/') + path;
    return path;
}

bool excepted(const QWidget* w, const std::vector<Exception>& exceptions) {
    for (const auto& e : exceptions) {
        const QLatin1String name(e.control);
        if (w->objectName() == name || QLatin1String(w->metaObject()->className()) == name)
            return true;
    }
    return false;
}

// Qt's own parts (scroll bars, menu bar extension, header views) are not the window's controls.
bool isQtPart(const QWidget* w) {
    return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QHeaderView*>(w) || qobject_cast<const QMenuBar*>(w);
}

QSize textSize(const QFontMetrics& fm, const QString& text) {
    return fm.size(Qt::TextShowMnemonic, text);
}

QString labelFault(QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return {};
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int indent = l->indent() > 0 ? l->indent() : 0;
    QSize need;
    if (l->wordWrap() || Qt::mightBeRichText(l->text()) || l->textFormat() == Qt::RichText) {
        // Laid out as the label lays it out: wrapped to its width.
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        if (l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text()))
            doc.setPlainText(l->text());
        else
            doc.setHtml(l->text());
        if (l->wordWrap())
            doc.setTextWidth(room.width() - indent);
        need = doc.size().toSize();
        need.setWidth(int(doc.idealWidth()));
        if (!l->wordWrap())
            need.setWidth(int(doc.idealWidth()));
    } else {
        need = textSize(l->fontMetrics(), l->text());
    }
    if (need.width() + indent > room.width() + 1 || need.height() > room.height() + 1)
        return QStringLiteral("text \"%1\" needs %2x%3, has %4x%5")
            .arg(l->text().left(60))
            .arg(need.width() + indent)
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

QString buttonFault(QAbstractButton* b) {
    if (b->text().isEmpty())
        return {};
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect room;
    if (qobject_cast<QCheckBox*>(b))
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    else if (qobject_cast<QRadioButton*>(b))
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    else if (qobject_cast<QPushButton*>(b))
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    else
        room = b->contentsRect().adjusted(3, 3, -3, -3);
    QSize need = textSize(b->fontMetrics(), b->text());
    if (!b->icon().isNull())
        need.rwidth() += b->iconSize().width() + 4;
    if (need.width() > room.width() + 1 || need.height() > room.height() + 2)
        return QStringLiteral("text \"%1\" needs %2x%3, has %4x%5")
            .arg(b->text())
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

// A box shows its whole value while it is not being edited.
QString lineEditFault(QLineEdit* e) {
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return {};
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins text = e->textMargins();
    // The box keeps two pixels each side of its text.
    const QRect room = e->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                           .marginsRemoved(text)
                           .adjusted(2, 0, -2, 0);
    const int need = e->fontMetrics().horizontalAdvance(e->text());
    if (need > room.width() + 1)
        return QStringLiteral("value \"%1\" needs %2, has %3").arg(e->text()).arg(need).arg(room.width());
    return {};
}

QString groupFault(QGroupBox* g) {
    if (g->title().isEmpty())
        return {};
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    opt.textAlignment = g->alignment();
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    if (label.left() < 0 || label.right() > g->width() - 1)
        return QStringLiteral("title \"%1\" needs %2, has %3")
            .arg(g->title())
            .arg(label.right() + 1)
            .arg(g->width());
    return {};
}

QStringList headerFaults(QAbstractItemView* view) {
    QStringList out;
    // Rows or columns wider than the view are read only by scrolling sideways.
    if (view->model() && view->model()->rowCount(view->rootIndex()) > 0 &&
        view->horizontalScrollBar()->maximum() > 0)
        out << QStringLiteral("rows need %1 more pixels to be read without a scroll")
                   .arg(view->horizontalScrollBar()->maximum());
    // Cells of a table or tree show their whole text (the first rows are enough to judge).
    QHeaderView* columns = nullptr;
    int rootIndent = 0;
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        columns = tree->header();
        rootIndent = tree->rootIsDecorated() ? tree->indentation() : 0;
    } else if (auto* table = qobject_cast<QTableView*>(view)) {
        columns = table->horizontalHeader();
    }
    if (columns && view->model()) {
        const QFontMetrics fm(view->font());
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                                    : view->style()->pixelMetric(QStyle::PM_SmallIconSize);
        const QModelIndex root = view->rootIndex();
        auto* tree = qobject_cast<QTreeView*>(view);
        for (int row = 0; row < std::min(view->model()->rowCount(root), 100); ++row)
            for (int column = 0; column < view->model()->columnCount(root); ++column) {
                if (columns->isSectionHidden(column) || (tree && tree->isRowHidden(row, root)))
                    continue;
                const QModelIndex index = view->model()->index(row, column, root);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                int need = fm.horizontalAdvance(text) + 2 * margin;
                if (!index.data(Qt::DecorationRole).isNull())
                    need += icon + 4;
                const int has = columns->sectionSize(column) - (column == 0 ? rootIndent : 0);
                if (need > has + 1)
                    out << QStringLiteral("cell \"%1\" needs %2, has %3").arg(text).arg(need).arg(has);
            }
    }
    for (QHeaderView* h : view->findChildren<QHeaderView*>()) {
        if (!h->isVisible() || h->parentWidget() != view || !h->model())
            continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s))
                continue;
            const QString text = h->model()->headerData(s, h->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QSize need = QFontMetrics(h->font()).size(0, text) + QSize(2 * margin, 0);
            const int has = h->orientation() == Qt::Horizontal ? h->sectionSize(s) : h->width();
            if (need.width() > has + 1)
                out << QStringLiteral("header \"%1\" needs %2, has %3").arg(text).arg(need.width()).arg(has);
        }
    }
    return out;
}

void visit(QWidget* w, const QString& window, const std::vector<Exception>& exceptions, QStringList& out) {
    const auto report = [&](QWidget* c, const QString& what) {
        if (!what.isEmpty() && !excepted(c, exceptions))
            out << QStringLiteral("%1: %2: %3").arg(window, nameOf(c), what);
    };
    if (auto* l = qobject_cast<QLabel*>(w))
        report(l, labelFault(l));
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !isQtPart(b))
        report(b, buttonFault(b));
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        report(g, groupFault(g));
    else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(e->parentWidget()))
        report(e, lineEditFault(e));
    if (auto* v = qobject_cast<QAbstractItemView*>(w))
        for (const QString& f : headerFaults(v))
            report(v, f);

    // Visible sibling controls never overlap.
    QList<QWidget*> shown;
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow() && c->isVisible() && !c->geometry().isEmpty() && !isQtPart(c))
            shown << c;
    }
    if (!qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()) &&
                    !excepted(shown[i], exceptions) && !excepted(shown[j], exceptions)) {
                    const QRect both = shown[i]->geometry().intersected(shown[j]->geometry());
                    out << QStringLiteral("%1: %2: overlaps %3 by %4x%5")
                               .arg(window, nameOf(shown[i]), nameOf(shown[j]))
                               .arg(both.width())
                               .arg(both.height());
                }
    }
    for (QWidget* c : shown)
        visit(c, window, exceptions, out);
}

}  // namespace

QStringList faults(QWidget* window, const std::vector<Exception>& exceptions) {
    QStringList out;
    const QString name = window->objectName().isEmpty()
                             ? QString::fromLatin1(window->metaObject()->className())
                             : window->objectName();
    visit(window, QStringLiteral("%1 \"%2\"").arg(name, window->windowTitle()), exceptions, out);
    return out;
}

}  // namespace readability
