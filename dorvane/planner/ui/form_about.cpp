/*
 * Lays out the whole dialog in its constructor and keeps no pointers to its widgets, since each
 * one is a child that Qt deletes along with the dialog. OK ends the dialog through accept, while a
 * click on the link is only passed on as webPageRequested, so opening a page is left to whoever
 * connects to that signal.
 */
#include "dorvane/planner/ui/form_about.h"

#include "dorvane/planner/ui/artwork.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

FormAbout::FormAbout(const QString& versionText, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About Dorvane ") + versionText);
    // The object name lets a label be found later with findChild, as no member refers to it.
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto* picture = new QLabel(this);
    picture->setPixmap(jupiterSprite(48));
    QLabel* Label1 = label("Label1", QStringLiteral("Dorvane"));
    QFont big = Label1->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    Label1->setFont(big);
    QLabel* LabelVersion = label("LabelVersion", versionText);
    QLabel* Label10 = label("Label10", QStringLiteral("All rights reserved."));
    QLabel* Label9 = label("Label9", QStringLiteral("Fenlowe Zaravaveda"));
    QLabel* Label8 = label(
        "Label8", QStringLiteral("<a href=\"#\">Click here to visit the Fenlowe Zaravaveda web site.</a>"));
    // This replaces the label's default interaction flags: the link answers the mouse, but its
    // text cannot be selected or reached by keyboard.
    Label8->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(Label8, &QLabel::linkActivated, this, &FormAbout::webPageRequested);
    auto* Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    // The casts give the braced list a single element type, without which the mix of QLabel and
    // QPushButton pointers would not compile. The list order is the order from top to bottom.
    for (QWidget* w :
         {static_cast<QWidget*>(picture), static_cast<QWidget*>(Label1), static_cast<QWidget*>(LabelVersion),
          static_cast<QWidget*>(Label10), static_cast<QWidget*>(Label9), static_cast<QWidget*>(Label8),
          static_cast<QWidget*>(Command1)}) {
        layout->addWidget(w);
    }
}

}  // namespace dorvane::planner::ui
