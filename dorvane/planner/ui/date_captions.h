#pragma once
// A date caption ("MM  DD  YYYY") shown word by word above the date boxes it names.

#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>

namespace dorvane::planner::ui {

// Sets the captions' words, each the buddy of the box below it (`boxes` in the order shown).
inline void setDateCaptions(const QList<QLabel*>& labels, const QString& caption,
                            const QList<QWidget*>& boxes) {
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        labels[i]->setText(i < words.size() ? words[i] : QString());
        labels[i]->setBuddy(i < boxes.size() ? boxes[i] : nullptr);
    }
}

// One label per word in `row`, from `firstColumn` on, so each word stands over its own box
// whatever the font and scale; the labels are named LBLDateFormat_0 to _2.
inline QList<QLabel*> addDateCaptions(QGridLayout* grid, QWidget* parent, const QString& caption, int row,
                                      int firstColumn, const QList<QWidget*>& boxes = {}) {
    QList<QLabel*> labels;
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(parent);
        label->setObjectName(QStringLiteral("LBLDateFormat_%1").arg(i));
        grid->addWidget(label, row, firstColumn + i);
        labels << label;
    }
    setDateCaptions(labels, caption, boxes);
    return labels;
}

}  // namespace dorvane::planner::ui
