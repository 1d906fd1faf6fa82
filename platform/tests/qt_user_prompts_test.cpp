/*
 * Drives real Qt dialogs without a user and checks that the prompts turn each outcome into the
 * right result. A prompt call blocks in its own modal loop, so every test first arms onNextDialog,
 * whose timer fires inside that loop, finds the dialog and answers it. The arming must come before
 * the call, because nothing after the call runs until the dialog closes.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ui/qt_user_prompts.h"

namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Acts on the next modal dialog once it is shown.
void onNextDialog(std::function<void(QWidget*)> act) {
    // Made on the heap because it must outlive this function; it deletes itself once a dialog has
    // been handled. If no dialog ever appears it keeps polling.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped first so that act runs once per arming. The deletion is deferred because
            // this lambda, with its copy of act, belongs to the timer that is calling it.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start(5);
}

TEST(QtUserPrompts, MessageBoxGivesTheButtonPressed) {
    struct Case {
        MsgButtons buttons;
        QMessageBox::StandardButton press;
        MsgResult expected;
    };
    const Case cases[] = {
        {MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, QMessageBox::Cancel, MsgResult::Cancel},
        {MsgButtons::YesNo, QMessageBox::Yes, MsgResult::Yes},
        {MsgButtons::YesNo, QMessageBox::No, MsgResult::No},
        {MsgButtons::YesNoCancel, QMessageBox::Cancel, MsgResult::Cancel},
        {MsgButtons::RetryCancel, QMessageBox::Retry, MsgResult::Retry},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Abort, MsgResult::Abort},
        {MsgButtons::AbortRetryIgnore, QMessageBox::Ignore, MsgResult::Ignore},
    };
    platform::QtUserPrompts prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        // Captured by reference, which works because message() returns only after the dialog has
        // been answered.
        QString shownText;
        onNextDialog([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            shownText = box->text();
            ASSERT_TRUE(box->button(c.press));
            box->button(c.press)->click();
        });
        EXPECT_EQ(prompts.message("Overwrite the file?", "Save", c.buttons, MsgIcon::Question), c.expected);
        EXPECT_EQ(shownText, "Overwrite the file?");
    }
}

TEST(QtUserPrompts, InputGivesTextOrNothingWhenCancelled) {
    platform::QtUserPrompts prompts;
    onNextDialog([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->textValue(), "4711");
        dialog->setTextValue("");
        dialog->accept();
    });
    EXPECT_EQ(prompts.input("Port", "Server", "4711"), QString(""));  // accepted empty is not cancelled
    onNextDialog([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(prompts.input("Port", "Server", "4711"), std::nullopt);
}

}  // namespace
