#pragma once
// A date caption ("MM  DD  YYYY") shown word by word above the date boxes it names.

#include <QGridLayout>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace dorvane::planner::ui {

// One label per word in `row`, from `firstColumn` on, so each word stands over its own box
// whatever the font and scale; the labels are named LBLDateFormat_0 to _2.
inline void addDateCaptions(QGridLayout* grid, QWidget* parent, const QString& caption, int row,
                            int firstColumn) {
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        auto* label = new QLabel(words[i], parent);
        label->setObjectName(QStringLiteral("LBLDateFormat_%1").arg(i));
        grid->addWidget(label, row, firstColumn + i);
    }
}

}  // namespace dorvane::planner::ui
