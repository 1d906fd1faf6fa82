/*
 * Shows the annotation table as a list with buttons and menus, and passes each action to the
 * Annotations object, which owns the data. UpdateList() rebuilds the rows in table order, so a
 * row's position plus one is the entry number given to the delete, go-to and label edit calls. Two
 * flags keep the form's own changes from passing as the user's: m_loading during construction and
 * m_filling during a rebuild. The Close button, Escape and the window frame all end in
 * closeEvent(), which has the annotations check for changes first.
 */
#include "spectrograph/display/ui/form_slope_notepad.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "spectrograph/display/annotations.h"

namespace spectrograph::display {

namespace {
// 2540 twips at 15 twips a pixel: the room of a label.
constexpr int kLabelColumnWidthPx = 169;
// The widest value each column after the label shows (as the list's rows write them).
const char* const kWidestValue[] = {
    "", "2026/12/31  23:59:59", "999999", "2026/12/31 23:59:59", "999999", "-9999.9", " 1", "359.9", "359.9"};
}  // namespace

FormSlopeNotePad::FormSlopeNotePad(Annotations& annotations, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_annotations(annotations) {
    m_loading = true;
    setObjectName(QStringLiteral("FormSlopeNotePad"));
    setWindowTitle(QStringLiteral("Spectrogram Annotations"));
    auto* font = menuBar()->addAction(QStringLiteral("&Font"));
    font->setObjectName(QStringLiteral("mnuFont"));
    connect(font, &QAction::triggered, this, [this] { m_annotations.mnuFont_Click(); });
    auto* colour = menuBar()->addAction(QStringLiteral("Font C&olor"));
    colour->setObjectName(QStringLiteral("mnuColor"));
    connect(colour, &QAction::triggered, this, [this] { m_annotations.mnuColor_Click(); });

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    m_list = new QTreeWidget(central);
    m_list->setObjectName(QStringLiteral("LV"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(kNotepadColumns);
    // Only the label is edited in place.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Edit triggers are off, so this opens the editor itself: a double click on any column edits
    // column 0 of that row.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { m_list->editItem(item, 0); });
    // Each column as wide as its caption or its widest value at the font in use, so the window
    // shows a whole row on the screen.
    const QFontMetrics metrics(m_list->font());
    // A focus margin of 2 gives 2 * (2 + 1) + 6 = 12 pixels added to the text.
    const int cellMargin =
        2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1) + 6;
    // Starts with the frame and room for a vertical scroll bar, so that a long list does not cover
    // the last column.
    int listWidth = 2 * m_list->frameWidth() + m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // kWidestValue is indexed by column and has nine entries, so a column added to kNotepadColumns
    // needs one there too.
    for (int c = 0; c < kNotepadColumns.size(); ++c) {
        // The list has no rows yet, so this measures the caption. A caption of 60 pixels against a
        // value of 130 plus margin 12 gives a column of 142.
        m_list->resizeColumnToContents(c);
        const int value = c == 0
                              ? kLabelColumnWidthPx
                              : metrics.horizontalAdvance(QString::fromLatin1(kWidestValue[c])) + cellMargin;
        m_list->setColumnWidth(c, std::max(m_list->columnWidth(c), value));
        listWidth += m_list->columnWidth(c);
    }
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    // Buttons join the row in the order of these calls. The stretch added before Close pushes that
    // button to the right end.
    auto button = [&](const char* name, const QString& caption, auto handler) {
        auto* b = new QPushButton(caption, central);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    button("cmdGoToAnnotation", QStringLiteral("Go to Selected Annotation"),
           [this] { m_annotations.cmdGoToAnnotation_Click(selectedRow()); });
    button("cmdDelete", QStringLiteral("Delete Item"),
           [this] { m_annotations.cmdDelete_Click(selectedRow()); });
    button("cmdExport", QStringLiteral("Save"), [this] { m_annotations.cmdExport_Click(); });
    m_hide = new QCheckBox(QStringLiteral("Hide between entries"), central);
    m_hide->setObjectName(QStringLiteral("chkHide"));
    // The tick is set before the signal is connected, so showing the stored setting does not
    // report it as a click.
    m_hide->setChecked(m_annotations.HideBetweenEntries());
    connect(m_hide, &QCheckBox::toggled, this, [this](bool ticked) {
        if (!m_loading)
            m_annotations.chkHide_Click(ticked);
    });
    buttons->addWidget(m_hide);
    buttons->addStretch();
    button("cmdClose", QStringLiteral("Close"), [this] { close(); });
    layout->addLayout(buttons);
    connect(m_list, &QTreeWidget::itemChanged, this, &FormSlopeNotePad::LV_AfterLabelEdit);
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    // The list's full width plus the layout's side margins, but never narrower than the window's
    // minimum.
    resize(std::max(listWidth + margins, minimumSizeHint().width()), 300);
    if (m_annotations.table().AnnotationCount() > 0)
        UpdateList();
    m_loading = false;
}

void FormSlopeNotePad::UpdateList() {
    // itemChanged is already connected, so without this flag a change made while filling could be
    // taken for a label edit.
    m_filling = true;
    m_list->clear();
    const AnnotationTable& table = m_annotations.table();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(table.AnnotationCount());
    // Keep the table's order here: selectedRow() and the label edit turn a row's position into an
    // entry number.
    for (const AnnotationRec& rec : table.entries()) {
        auto* item = new QTreeWidgetItem(notepadRow(rec));
        // editItem() opens an editor only on an item with this flag.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        rows << item;
    }
    m_list->addTopLevelItems(rows);
    // From four entries on, the last row is selected and scrolled into view. With three or fewer
    // no row is selected here.
    if (table.AnnotationCount() >= 4) {
        QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1);
        m_list->setCurrentItem(last);
        m_list->scrollToItem(last);
    }
    m_filling = false;
}

// Counts from 1, so the third row gives 3, and 0 means nothing is selected. The go-to and delete
// handlers receive that 0 as well.
int FormSlopeNotePad::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return 0;
    return m_list->indexOfTopLevelItem(selected.first()) + 1;
}

// Passes on only changes to the label column made outside a rebuild, with the entry number counted
// from 1 and the new text.
void FormSlopeNotePad::LV_AfterLabelEdit(QTreeWidgetItem* item, int column) {
    if (m_filling || column != 0)
        return;
    m_annotations.LV_AfterLabelEdit(m_list->indexOfTopLevelItem(item) + 1, item->text(0));
}

// Escape closes the window, as it does the dialogs; a label being edited in the list takes the key
// for itself first.
void FormSlopeNotePad::keyPressEvent(QKeyEvent* event) {
    // Escape with a modifier such as Shift goes to the base class and does not close the window
    // here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// The check runs while the list still exists, and is skipped when the list is empty. It returns
// nothing used here, so the close goes on to the base class either way.
void FormSlopeNotePad::closeEvent(QCloseEvent* event) {
    if (m_list->topLevelItemCount() > 0)
        m_annotations.CheckForAnnotationChange();
    QMainWindow::closeEvent(event);
}

}  // namespace spectrograph::display
