/*
 * Builds a list of labels sized to its entries and closes on a click, writing the result into the
 * caller's string. That string is held by reference and must outlive the dialog.
 */
#include "spectrograph/display/ui/form_annotate.h"

#include <QFontMetrics>
#include <QListWidget>

#include "spectrograph/display/annotations.h"

namespace spectrograph::display {

FormAnnotate::FormAnnotate(const QString& labelFilePath, platform::UserPrompts& prompts, QString& annotation,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_prompts(prompts), m_annotation(annotation) {
    setObjectName(QStringLiteral("FormAnnotate"));
    setWindowTitle(QStringLiteral("Add Annotation"));
    m_loading = true;
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->move(0, 0);
    const LabelList labels = loadLabelList(labelFilePath, prompts);
    // Written during construction, so the caller can test for it and skip opening the window.
    if (labels.cancelled)
        m_annotation = QStringLiteral("CANCEL");
    m_list->addItems(labels.entries);
    const int lineHeight = QFontMetrics(m_list->font()).height() + 2;
    int width = 120;
    // The widest entry plus 24 pixels sets the width, at least 120: text of 150 gives 174, text of
    // 90 keeps 120.
    for (const QString& entry : labels.entries)
        width = std::max(width, QFontMetrics(m_list->font()).horizontalAdvance(entry) + 24);
    // One line more than the entries: ten entries at 18 pixels a line give 198.
    m_list->resize(width, (m_list->count() + 1) * lineHeight);
    resize(m_list->size());
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    connect(m_list, &QListWidget::itemClicked, this, &FormAnnotate::List1_Click);
    m_loading = false;
}

void FormAnnotate::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_list->resize(size());
}

void FormAnnotate::List1_Click(QListWidgetItem* item) {
    if (m_loading || !item)
        return;
    // Without a label the annotation stays as it was, but the window still closes.
    if (const std::optional<QString> label = labelForEntry(item->text(), m_prompts))
        m_annotation = *label;
    accept();
}

}  // namespace spectrograph::display
