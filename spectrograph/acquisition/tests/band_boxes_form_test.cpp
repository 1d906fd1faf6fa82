#include "spectrograph/acquisition/ui/band_boxes_form.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace spectrograph::acquisition {
namespace {

struct Boxes {
    QWidget window;
    QLineEdit* low = new QLineEdit(QStringLiteral("18"), &window);
    QLineEdit* high = new QLineEdit(QStringLiteral("28"), &window);
    state::BandBoxes band;
    Boxes() {
        bindBandBoxes(band, {low, high});
        window.show();
    }
};

void type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// The binding takes what the boxes show; what the observer types is the band, in Hz.
TEST(BandBoxesForm, TypedTextsAreTheBand) {
    Boxes b;
    EXPECT_EQ(b.band.lowText(), QStringLiteral("18"));
    EXPECT_EQ(b.band.highHz(), 28e6);
    struct Case {
        const char* typed;
        double hz;
    };
    const Case cases[] = {{"21.5", 21.5e6}, {"21,5", 21.5e6}, {" 22.125", 22.125e6},
                          {"30 MHz", 30e6}, {"abc", 0.0},     {"", 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        type(b.low, QString::fromLatin1(c.typed));
        EXPECT_EQ(b.band.lowText(), QString::fromLatin1(c.typed));
        EXPECT_EQ(b.band.lowHz(), c.hz);
        type(b.high, QString::fromLatin1(c.typed));
        EXPECT_EQ(b.band.highHz(), c.hz);
    }
}

// A band the program sets (a peer, a receiver's header) is shown in the boxes; a box already showing
// its text keeps the observer's cursor.
TEST(BandBoxesForm, TheBandSetIsShown) {
    Boxes b;
    b.band.setHighText(QStringLiteral("101.024"));
    b.band.setLowText(QStringLiteral("98.976"));
    EXPECT_EQ(b.high->text(), QStringLiteral("101.024"));
    EXPECT_EQ(b.low->text(), QStringLiteral("98.976"));
    b.low->setCursorPosition(2);
    b.band.setHighText(QStringLiteral("102"));
    EXPECT_EQ(b.low->cursorPosition(), 2);
    EXPECT_EQ(b.high->text(), QStringLiteral("102"));
    // A text put on a box by the window itself (its control state) is the band's too.
    b.low->setText(QStringLiteral("17.5"));
    EXPECT_EQ(b.band.lowHz(), 17.5e6);
}

}  // namespace
}  // namespace spectrograph::acquisition
