// The check finds each kind of fault in a small window made to have it, and names the window and
// the control.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

#include "tests/readability/readability_check.h"

namespace {

// Shows the window and lets the event loop run before measuring, since layouts place their widgets
// only once posted events are handled, and one round can post more. EXPECT is used because a gtest
// ASSERT cannot stand in a function that returns a value.
QStringList shownFaults(QWidget& window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return readability::faults(&window);
}

// Three date boxes in a grid, under the captions `build` puts in row 0.
std::unique_ptr<QWidget> dateRow(const std::function<void(QGridLayout*, QWidget*)>& build) {
    // The window is the parent of the grid and the boxes, so freeing it at the end of a case frees
    // them too.
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("Dates"));
    auto* grid = new QGridLayout(window.get());
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(window.get());
        box->setObjectName(QStringLiteral("box%1").arg(i));
        box->setFixedWidth(60);
        grid->addWidget(box, 1, i);
    }
    // Captions come after the boxes because a builder looks its buddy up by name, and box0 to box2
    // must exist by then.
    build(grid, window.get());
    return window;
}

TEST(ReadabilityCheck, FindsAControlReachingPastItsWindow) {
    QWidget window;
    window.setObjectName(QStringLiteral("Panel"));
    window.resize(200, 100);
    auto* label = new QLabel(QStringLiteral("MHz"), &window);
    label->setObjectName(QStringLiteral("LBLMHz"));
    // The label covers x 320 to 359 and the window's last column is 199, which gives the 160 px in
    // the expected message.
    label->setGeometry(10 + 310, 10, 40, 20);
    const QStringList found = shownFaults(window);
    ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("Panel \"\": LBLMHz: ends 160 px right")))
        << found[0].toStdString();
}

TEST(ReadabilityCheck, FindsAWindowLargerThanTheScreenAndTheButtonsPastIt) {
    QWidget window;
    window.setObjectName(QStringLiteral("Wide"));
    const QRect room = window.screen()->availableGeometry();
    window.resize(room.width() + 50, 100);
    auto* button = new QPushButton(QStringLiteral("Exit"), &window);
    button->setObjectName(QStringLiteral("CmdExit"));
    // The button ends 5 px inside the window's right edge, so it is past the screen without being
    // past its parent.
    button->setGeometry(room.width() + 5, 10, 40, 30);
    const QStringList found = shownFaults(window);
    EXPECT_TRUE(found.contains(QStringLiteral("Wide \"\": window is %1x100, the screen has %2x%3")
                                   .arg(room.width() + 50)
                                   .arg(room.width())
                                   .arg(room.height())))
        << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.filter(QStringLiteral("CmdExit: lies past the screen")).size() == 1)
        << found.join(u'\n').toStdString();
}

TEST(ReadabilityCheck, FindsAMenuBarOnTwoRows) {
    QMainWindow window;
    window.setObjectName(QStringLiteral("Menus"));
    for (int i = 0; i < 12; ++i)
        window.menuBar()->addMenu(QStringLiteral("Menu number %1").arg(i));
    // Added last, so it is the entry left without room once the twelve before it have used up the
    // 300 px.
    window.menuBar()->addMenu(QStringLiteral("Help"));
    window.setCentralWidget(new QWidget);
    window.setFixedWidth(300);
    const QStringList found = shownFaults(window);
    EXPECT_TRUE(found.contains(
        QStringLiteral("Menus \"\": menu bar: \"Help\" does not fit on its row (300 px wide)")))
        << found.join(u'\n').toStdString();
}

TEST(ReadabilityCheck, FindsCaptionsOverOtherBoxesThanTheirOwn) {
    struct Case {
        const char* what;
        std::function<void(QGridLayout*, QWidget*)> captions;
        const char* fault;  // empty: none
    };
    // Puts one label in row 0 and names it after its column, so a fault can be traced to its
    // place. A negative buddy leaves the label without one.
    const auto word = [](QGridLayout* grid, QWidget* window, const char* text, int column, int buddy) {
        auto* l = new QLabel(QString::fromLatin1(text), window);
        l->setObjectName(QStringLiteral("cap%1").arg(column));
        if (buddy >= 0)
            l->setBuddy(window->findChild<QWidget*>(QStringLiteral("box%1").arg(buddy)));
        grid->addWidget(l, 0, column);
    };
    const Case cases[] = {
        {"one word over each box, each its buddy's",
         [&](QGridLayout* g, QWidget* w) {
             word(g, w, "YYYY", 0, 0);
             word(g, w, "MM", 1, 1);
             word(g, w, "DD", 2, 2);
         },
         ""},
        {"a word over another box than its buddy",
         [&](QGridLayout* g, QWidget* w) {
             word(g, w, "YYYY", 0, 0);
             // cap1 sits over box1 but belongs to box2. cap2 is crossed the same way and gets a
             // message of its own, so the expected text names cap1 to match just one.
             word(g, w, "DD", 1, 2);
             word(g, w, "MM", 2, 1);
         },
         "cap1: stands over box1, not over its own box box2"},
        {"one caption crowded over the first boxes",
         [](QGridLayout* g, QWidget* w) {
             // The label spans all three columns but draws its words close together from the left,
             // so MM does not reach box1. The expected text stops before the box, as the font
             // decides whether MM falls over box0 or over none.
             auto* l = new QLabel(QStringLiteral("YYYY  MM  DD"), w);
             l->setObjectName(QStringLiteral("LBLDateFormat"));
             g->addWidget(l, 0, 0, 1, 3);
         },
         "LBLDateFormat: \"MM\" of the caption stands over"},
    };
    for (const Case& c : cases) {
        const auto window = dateRow(c.captions);
        const QStringList found = shownFaults(*window);
        // A case without a fault demands an empty list. The others demand one message holding
        // their text and let further messages pass.
        if (*c.fault == 0)
            EXPECT_TRUE(found.isEmpty()) << c.what << ":\n" << found.join(u'\n').toStdString();
        else
            EXPECT_EQ(found.filter(QString::fromLatin1(c.fault)).size(), 1)
                << c.what << ":\n"
                << found.join(u'\n').toStdString();
    }
}

}  // namespace
