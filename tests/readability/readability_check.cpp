/*
 * Measures the widgets of a shown window against the room they have and returns one line of text
 * for each fault. The entry point, faults, builds the label that starts each line, then runs the
 * screen, menu bar and caption checks and last the walk through the widget tree, all adding to one
 * list. The walk hands a widget to the text check for its kind, compares its visible children with
 * each other and with its bounds, and then goes down into them. The window must be shown and laid
 * out first, because hidden widgets are skipped and geometry is read as it stands. Exceptions
 * silence controls in the walk and the caption check, but not in the screen and menu bar checks.
 */
#include "tests/readability/readability_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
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
#include <QRegularExpression>
#include <QScreen>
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

// Climbs through unnamed parents until it meets a named one or the window. An unnamed OK button in
// a frame named Panel becomes Panel/QPushButton "OK".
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

// An entry matches the whole object name or the widget's exact class name, so naming a base class
// does not cover a subclass with its own meta-object. Only the widget itself is excepted; the walk
// still visits its children.
bool excepted(const QWidget* w, const std::vector<Exception>& exceptions) {
    for (const auto& e : exceptions) {
        const QLatin1String name(e.control);
        if (w->objectName() == name || QLatin1String(w->metaObject()->className()) == name)
            return true;
    }
    return false;
}

// The part of a scroll area that shows its contents; what lies in it may reach past it.
bool isViewport(const QWidget* w) {
    auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// Qt's own parts (scroll bars, menu bar extension, header views) are not the window's controls; a
// scroll area's viewport is looked into, for the controls it holds.
bool isQtPart(const QWidget* w) {
    // This must come before the prefix test, because Qt gives viewports a name starting with qt_
    // and the controls inside a plain scroll area would be skipped. An item view's viewport goes
    // on to that test.
    if (isViewport(w) && !qobject_cast<const QAbstractItemView*>(w->parentWidget()))
        return false;
    return w->objectName().startsWith(QLatin1String("qt_")) || qobject_cast<const QScrollBar*>(w) ||
           qobject_cast<const QHeaderView*>(w) || qobject_cast<const QMenuBar*>(w);
}

// The mnemonic flag keeps the ampersand out of the width, so "&File" measures as "File". Line
// breaks count, so the height covers all lines.
QSize textSize(const QFontMetrics& fm, const QString& text) {
    return fm.size(Qt::TextShowMnemonic, text);
}

QString labelFault(QLabel* l) {
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return {};
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    // Qt's default indent is negative and leaves the choice to the label; it counts as 0 here.
    const int indent = l->indent() > 0 ? l->indent() : 0;
    QSize need;
    if (l->wordWrap() || Qt::mightBeRichText(l->text()) || l->textFormat() == Qt::RichText) {
        // Laid out as the label lays it out: wrapped to its width.
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        // A QTextDocument has a margin of its own by default, which would be added to the size the
        // text needs.
        doc.setDocumentMargin(0);
        if (l->textFormat() == Qt::PlainText || !Qt::mightBeRichText(l->text()))
            doc.setPlainText(l->text());
        else
            doc.setHtml(l->text());
        if (l->wordWrap())
            doc.setTextWidth(room.width() - indent);
        need = doc.size().toSize();
        // With a text width set, the document's size reports that width back. The ideal width is
        // what the lines really take, so a single word too long to wrap still shows up as too
        // wide.
        need.setWidth(int(doc.idealWidth()));
        if (!l->wordWrap())
            need.setWidth(int(doc.idealWidth()));
    } else {
        need = textSize(l->fontMetrics(), l->text());
    }
    // One pixel over is let through: in 100 px of room, text of 101 passes and 102 is reported.
    // The indent counts towards the width only.
    if (need.width() + indent > room.width() + 1 || need.height() > room.height() + 1)
        return QStringLiteral("text \"%1\" needs %2x%3, has %4x%5")
            .arg(l->text().left(60))
            .arg(need.width() + indent)
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

// Asks the style how much room is left for the text, as that depends on the kind of button. A
// button without text, such as one with only an icon, has nothing to measure.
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
    // The icon stands beside the text, so it adds its width and a 4 px gap but no height.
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
    // In the other echo modes the box does not show its value as typed, so the width of the value
    // says nothing.
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return {};
    QStyleOptionFrame opt;
    opt.initFrom(e);
    // Without a frame the width must be 0, or the style would take a border off the room that is
    // not there.
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins text = e->textMargins();
    // The box keeps two pixels each side of its text.
    const QRect room = e->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &opt, e)
                           .marginsRemoved(text)
                           .adjusted(2, 0, -2, 0);
    // With 96 px left after the margins, a value of 97 px passes and one of 98 is reported. Only
    // the width is compared.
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
    // The style places the title by the parts named here; a check box takes up room before it and
    // moves it along.
    opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (g->isCheckable())
        opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    opt.textAlignment = g->alignment();
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    // QRect::right() is the last pixel inside, hence the comparison with width minus one. The
    // reported need is the width at which the title's right end would just fit.
    if (label.left() < 0 || label.right() > g->width() - 1)
        return QStringLiteral("title \"%1\" needs %2, has %3")
            .arg(g->title())
            .arg(label.right() + 1)
            .arg(g->width());
    return {};
}

// Judges an item view in three steps: sideways scrolling, the text of its cells and the text of
// its headers. A view that is neither table nor tree has no columns here and skips the cell step.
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
        // A decorated tree draws its expand arrows in the first column, which leaves that much
        // less for the text of column 0.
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
        // Only rows directly under the root index are read, so the children of tree items are not
        // measured.
        for (int row = 0; row < std::min(view->model()->rowCount(root), 100); ++row)
            for (int column = 0; column < view->model()->columnCount(root); ++column) {
                if (columns->isSectionHidden(column) || (tree && tree->isRowHidden(row, root)))
                    continue;
                const QModelIndex index = view->model()->index(row, column, root);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                // Text of 50 px with a margin of 3 needs 56, and with a 16 px icon 76. A first
                // column of 80 px less 20 of indentation has 60, so that cell is reported.
                int need = fm.horizontalAdvance(text) + 2 * margin;
                if (!index.data(Qt::DecorationRole).isNull())
                    need += icon + 4;
                const int has = columns->sectionSize(column) - (column == 0 ? rootIndent : 0);
                if (need > has + 1)
                    out << QStringLiteral("cell \"%1\" needs %2, has %3").arg(text).arg(need).arg(has);
            }
    }
    for (QHeaderView* h : view->findChildren<QHeaderView*>()) {
        // The search goes down through all levels, so a header belonging to a view nested inside
        // this one has to be passed over.
        if (!h->isVisible() || h->parentWidget() != view || !h->model())
            continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        // The section number is the logical one, which the model and the size lookup both expect,
        // so columns the user has moved still match their text.
        for (int s = 0; s < h->count(); ++s) {
            if (h->isSectionHidden(s))
                continue;
            const QString text = h->model()->headerData(s, h->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QSize need = QFontMetrics(h->font()).size(0, text) + QSize(2 * margin, 0);
            // Sections of a vertical header are stacked, so each has the header's full width; in a
            // horizontal one each has its own size.
            const int has = h->orientation() == Qt::Horizontal ? h->sectionSize(s) : h->width();
            if (need.width() > has + 1)
                out << QStringLiteral("header \"%1\" needs %2, has %3").arg(text).arg(need.width()).arg(has);
        }
    }
    return out;
}

// Checks one widget and then its children, so a parent's faults come before those inside it. The
// window label is passed down unchanged to start each line.
void visit(QWidget* w, const QString& window, const std::vector<Exception>& exceptions, QStringList& out) {
    // The text checks return an empty string for no fault, which is dropped here. All three parts
    // are filled in by one arg call, so a percent sign in a control's text is not taken for a
    // placeholder.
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
    // This one list serves the overlap test, the bounds test and the descent, so whatever is
    // filtered out here is not looked into either. Child windows such as dialogs have their own
    // coordinates and do not belong to this layout.
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow() && c->isVisible() && !c->geometry().isEmpty() && !isQtPart(c))
            shown << c;
    }
    if (!qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QComboBox*>(w)) {
        // Each pair is met once and reported under the earlier child. Two 50 px wide children at x
        // 0 and 50 only touch; with the second at 45 they overlap by 5. An exception for either
        // one clears the pair.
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
    // A control lies within the control that holds it, or part of it is never seen.
    if (!isViewport(w))
        for (QWidget* c : shown) {
            const QRect g = c->geometry();
            if (w->rect().contains(g) || excepted(c, exceptions))
                continue;
            // Only the right and bottom overhang are measured. A child reaching past the left or
            // top is reported with zeros, and its position in brackets shows where it lies.
            const int pastRight = g.right() - w->rect().right(), pastBottom = g.bottom() - w->rect().bottom();
            out << QStringLiteral("%1: %2: ends %3 px right and %4 px below %5 (at %6,%7 %8x%9 in %10x%11)")
                       .arg(window, nameOf(c))
                       .arg(std::max(pastRight, 0))
                       .arg(std::max(pastBottom, 0))
                       .arg(nameOf(w))
                       .arg(g.x())
                       .arg(g.y())
                       .arg(g.width())
                       .arg(g.height())
                       .arg(w->width())
                       .arg(w->height());
        }
    for (QWidget* c : shown)
        visit(c, window, exceptions, out);
}

// Every entry of a menu bar stands whole on its one row.
void menuBarFaults(QWidget* window, const QString& name, QStringList& out) {
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) {
        // The search also finds menu bars of windows that are children of this one; those are left
        // out.
        if (!bar->isVisible() || bar->window() != window)
            continue;
        // Holds the top of the first entry looked at, with -1 for none yet. Later entries are
        // compared with it to see whether the bar has wrapped.
        int row = -1;
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QRect g = bar->actionGeometry(a);
            const QString text = QString(a->text()).remove(QLatin1Char('&'));
            // An entry the bar found no place for has an empty rectangle, so that is tested before
            // the rows are compared.
            if (g.isEmpty() || !bar->rect().contains(g))
                out << QStringLiteral("%1: menu bar: \"%2\" does not fit on its row (%3 px wide)")
                           .arg(name, text)
                           .arg(bar->width());
            else if (row >= 0 && g.top() != row)
                out << QStringLiteral("%1: menu bar: \"%2\" wraps to a second row (bar %3 px wide)")
                           .arg(name, text)
                           .arg(bar->width());
            if (row < 0)
                row = g.top();
        }
    }
}

// The window, as shown, lies within the screen's room for windows.
void screenFaults(QWidget* window, const QString& name, QStringList& out) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    // The frame includes the title bar and borders, which take up screen room as well.
    const QRect frame = window->frameGeometry();
    // A window too large in either direction is reported by size, together with its unreachable
    // buttons. One that would fit but stands too far out is reported by position: 800 px wide at x
    // 1500 ends past a 1920 px screen.
    if (frame.width() > room.width() || frame.height() > room.height()) {
        out << QStringLiteral("%1: window is %2x%3, the screen has %4x%5")
                   .arg(name)
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(room.width())
                   .arg(room.height());
        // The buttons a user cannot reach there.
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || isQtPart(b) || b->window() != window)
                continue;
            // The screen's room is given in desktop coordinates, so the button has to be mapped to
            // them too. A button partly outside the room already counts.
            const QRect place(b->mapToGlobal(QPoint(0, 0)), b->size());
            if (!room.contains(place))
                out << QStringLiteral("%1: %2: lies past the screen (at %3,%4)")
                           .arg(name, nameOf(b))
                           .arg(place.x())
                           .arg(place.y());
        }
    } else if (!room.contains(frame))
        out << QStringLiteral("%1: window at %2,%3 %4x%5 reaches past the screen's %6x%7")
                   .arg(name)
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height())
                   .arg(room.width())
                   .arg(room.height());
}

// The box a caption may stand over: it takes a value or a click and carries no text of its own.
bool isBox(const QWidget* w) {
    // The edit inside an editable combo box is left out, so that the combo box counts as one box
    // and not two.
    return (qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QComboBox*>(w->parentWidget())) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QPushButton*>(w);
}

// Where a label's text lies, in window coordinates.
QRect textExtent(const QLabel* l, const QWidget* window) {
    const QRect room = l->contentsRect();
    int width = 0;
    for (const QString& line : l->text().split(QLatin1Char('\n')))
        width = std::max(width, l->fontMetrics().horizontalAdvance(line));
    width = std::min(width, room.width());
    int x = room.left();
    if (l->alignment() & Qt::AlignHCenter)
        x += (room.width() - width) / 2;
    else if (l->alignment() & Qt::AlignRight)
        x = room.right() + 1 - width;
    return QRect(l->mapTo(window, QPoint(x, room.top())), QSize(width, room.height()));
}

bool shownIn(const QWidget* w) {
    return w->isVisible() && !w->geometry().isEmpty();
}

// Buttons are boxes a caption can stand over, but one caption above several of them is not counted
// as a fault.
bool isEntryBox(const QWidget* w) {
    return isBox(w) && !qobject_cast<const QPushButton*>(w);
}

// A caption stands over its own box and no other: a label just above entry boxes names one box,
// the one it is the buddy of where it has one, and each word of a caption of columns
// ("YYYY   MM   DD", one-word columns set apart by runs of blanks) stands over a box of its own.
void captionFaults(QWidget* window, const QString& name, const std::vector<Exception>& exceptions,
                   QStringList& out) {
    QList<const QWidget*> boxes;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (isBox(w) && !isQtPart(w) && shownIn(w))
            boxes << w;
    // Gives window coordinates, like textExtent, so that labels and boxes with different parents
    // can be compared.
    const auto place = [window](const QWidget* w) {
        return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    };
    // Both ends are inclusive, so a difference of 2 means at least 3 shared pixels: text ending at
    // 49 over a box starting at 47 counts, and one starting at 48 does not.
    const auto over = [](const QRect& text, const QRect& box) {
        return std::min(text.right(), box.right()) - std::max(text.left(), box.left()) >= 2;
    };
    for (QLabel* l : window->findChildren<QLabel*>()) {
        if (!shownIn(l) || l->text().trimmed().isEmpty() || !l->pixmap().isNull() || l->wordWrap() ||
            excepted(l, exceptions))
            continue;
        const QRect text = textExtent(l, window);
        // A caption beside its buddy is not a caption of what lies below it.
        if (l->buddy() && shownIn(l->buddy()) && place(l->buddy()).top() < text.bottom())
            continue;
        // Just above: the box's top within a row's gap below the label, the text over the box.
        const int gap = std::max(10, l->fontMetrics().height() / 2);
        QList<const QWidget*> below;
        for (const QWidget* b : boxes) {
            const QRect box = place(b);
            // Counts the free pixels between label and box: a label ending at 19 and a box
            // starting at 20 give 0. A negative value means the box starts beside or above the
            // label's end.
            const int down = box.top() - (text.bottom() + 1);
            if (down >= 0 && down <= gap && over(text, box))
                below << b;
        }
        if (below.isEmpty())
            continue;
        const auto names = [](const QList<const QWidget*>& list) {
            QStringList n;
            for (const QWidget* w : list)
                n << nameOf(w);
            return n.join(QStringLiteral(", "));
        };
        const QString caption = l->text().trimmed();
        // "YYYY  MM  DD" splits into three columns. "Start date  End" does not count as a caption
        // of columns, because one of its parts holds a single blank.
        const QStringList columns = caption.split(QRegularExpression(QStringLiteral("\\s{2,}")));
        const bool ofColumns =
            columns.size() > 1 && std::none_of(columns.begin(), columns.end(),
                                               [](const QString& c) { return c.contains(QLatin1Char(' ')); });
        if (ofColumns) {
            // Each word where the label draws it.
            const QString drawn = l->text();
            QList<const QWidget*> taken;
            qsizetype from = 0;
            for (const QString& word : columns) {
                const qsizetype at = drawn.indexOf(word, from);
                // The search goes on behind the word just found, so in "MM  MM" the second word is
                // found at 4 and not at 0 again.
                from = at + word.size();
                // The width of everything before the word gives its start. With 8 px for each
                // character, the MM of "YYYY  MM" begins 48 px into the text.
                const int left = text.left() + l->fontMetrics().horizontalAdvance(drawn.left(at));
                const QRect wordRect(left, text.top(), l->fontMetrics().horizontalAdvance(word),
                                     text.height());
                QList<const QWidget*> under;
                for (const QWidget* b : below)
                    if (over(wordRect, place(b)))
                        under << b;
                // A word needs exactly one box, and one that no earlier word has taken. A box is
                // marked as taken only by a word that passed both tests.
                if (under.size() != 1)
                    out << QStringLiteral("%1: %2: \"%3\" of the caption stands over %4")
                               .arg(
                                   name, nameOf(l), word,
                                   under.isEmpty()
                                       ? QStringLiteral("no box")
                                       : QStringLiteral("%1 boxes (%2)").arg(under.size()).arg(names(under)));
                else if (taken.contains(under.first()))
                    out << QStringLiteral(
                               "%1: %2: \"%3\" of the caption stands over %4, as another word does")
                               .arg(name, nameOf(l), word, nameOf(under.first()));
                else
                    taken << under.first();
            }
            // A caption of columns is judged by its words alone; the buddy and single caption
            // rules below do not apply to it.
            continue;
        }
        QList<const QWidget*> entries;
        for (const QWidget* b : below)
            if (isEntryBox(b))
                entries << b;
        // Several entry boxes under one caption are reported even if one of them is its buddy. The
        // buddy is compared only when a single box lies below, so a label over box1 whose buddy is
        // box2 gets the second message.
        if (entries.size() > 1)
            out << QStringLiteral("%1: %2: one caption stands over %3 boxes (%4)")
                       .arg(name, nameOf(l))
                       .arg(entries.size())
                       .arg(names(entries));
        else if (below.size() == 1 && l->buddy() && l->buddy() != below.first())
            out << QStringLiteral("%1: %2: stands over %3, not over its own box %4")
                       .arg(name, nameOf(l), nameOf(below.first()), nameOf(l->buddy()));
    }
}

}  // namespace

// Returns an empty list when nothing is wrong. The lines keep the order of the four calls below.
QStringList faults(QWidget* window, const std::vector<Exception>& exceptions) {
    QStringList out;
    const QString name = window->objectName().isEmpty()
                             ? QString::fromLatin1(window->metaObject()->className())
                             : window->objectName();
    // The title stands in quotes even when it is empty, so a window named Panel without a title
    // starts its lines with Panel "".
    const QString label = QStringLiteral("%1 \"%2\"").arg(name, window->windowTitle());
    screenFaults(window, label, out);
    menuBarFaults(window, label, out);
    captionFaults(window, label, exceptions, out);
    visit(window, label, exceptions, out);
    return out;
}

}  // namespace readability
