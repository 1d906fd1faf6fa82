// Keys and activation through the X server: the test maps a window of its own, finds and
// activates it by title, then reads back the key events that XTest sent to it.
#include "platform/x11/x11_desktop.h"
#include "dorvane/automation/script_desktop.h"
#include "platform/fakes/fake_processes.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Status) would rename names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#undef Status

#include <cstdlib>

namespace dorvane::automation {
namespace {

// A window on an X connection of its own, separate from the one the tested code uses, so the
// events read here are those the server really delivered.
struct TestWindow {
    Display* display = nullptr;
    Window window = 0;

    // When no display opens, both members stay zero and the test has to check display before using
    // the window.
    explicit TestWindow(const char* title) {
        display = XOpenDisplay(nullptr);
        if (!display)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 100, 0, 0, 0);
        XStoreName(display, window, title);
        // Events are selected before mapping; otherwise MapNotify could pass unseen and the loop
        // below would wait forever.
        XSelectInput(display, window, KeyPressMask | StructureNotifyMask | FocusChangeMask);
        XMapWindow(display, window);
        // Waiting for MapNotify matters because the X server refuses input focus to a window that
        // is not viewable.
        XEvent e;
        do
            XNextEvent(display, &e);
        while (e.type != MapNotify);
    }
    // Closing the connection also destroys the window, so it needs no separate call.
    ~TestWindow() {
        if (display)
            XCloseDisplay(display);
    }
    // The text of the key presses that arrived, Enter as "\r".
    QString typed() {
        // Waits until the server has handled all earlier requests; False keeps the queued events,
        // which the loop then reads.
        XSync(display, False);
        QString text;
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != KeyPress)
                continue;
            char buffer[8] = {};
            KeySym sym = 0;
            // The returned length is used because the buffer is not null-terminated. A modifier
            // press such as Shift gives length 0 and adds nothing.
            const int n = XLookupString(&e.xkey, buffer, sizeof buffer, &sym, nullptr);
            text += QString::fromLatin1(buffer, n);
        }
        return text;
    }
};

TEST(X11Desktop, FindsActivatesAndTypesIntoAWindow) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    TestWindow target("AUTOMATION TEST WINDOW");
    ASSERT_NE(target.display, nullptr);
    platform::fakes::RecordingProcessLauncher launcher;
    const auto x11 = platform::makeX11Desktop();
    ScriptDesktop desktop(*x11, launcher, QString());

    // Part of the title is enough for a match, and case does not count.
    EXPECT_TRUE(desktop.windowExists(QStringLiteral("TEST WINDOW")));
    EXPECT_TRUE(desktop.windowExists(QStringLiteral("test window")));
    ASSERT_TRUE(desktop.activateWindow(QStringLiteral("Test Window")).ok());
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(target.display, &focus, &revert);
    EXPECT_EQ(focus, target.window);

    // "Ab1" arrives as written, "+x" is x with Shift and gives "X", and both {ENTER} and ~ press
    // Enter, hence the two "\r" at the end.
    ASSERT_TRUE(desktop.sendKeys(QStringLiteral("Ab1+x{ENTER}~"), true).ok());
    EXPECT_EQ(target.typed(), QStringLiteral("Ab1X\r\r"));

    const common::Status missing = desktop.activateWindow(QStringLiteral("NO SUCH WINDOW"));
    EXPECT_FALSE(missing.ok());
    const common::Status badKeys = desktop.sendKeys(QStringLiteral("{NOSUCHKEY}"), true);
    ASSERT_FALSE(badKeys.ok());
    EXPECT_EQ(badKeys.error().code, failure::kInvalidCall);
}

// Names a display on which no server is expected. windowExists can only answer false, while the
// calls that return a Status carry kNoDisplay as the reason.
TEST(X11Desktop, WithoutADisplayEveryKeyAndWindowCommandFails) {
    platform::fakes::RecordingProcessLauncher launcher;
    const auto x11 = platform::makeX11Desktop(QStringLiteral(":987"));
    ScriptDesktop desktop(*x11, launcher, QString());
    const common::Status keys = desktop.sendKeys(QStringLiteral("a"), true);
    ASSERT_FALSE(keys.ok());
    EXPECT_EQ(keys.error().code, failure::kNoDisplay);
    EXPECT_FALSE(desktop.windowExists(QStringLiteral("A")));
    EXPECT_EQ(desktop.activateWindow(QStringLiteral("A")).error().code, failure::kNoDisplay);
}

}  // namespace
}  // namespace dorvane::automation
