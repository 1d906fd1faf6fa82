// Scripts on the desktop without a display: the platform's recording desktop stands in for the
// window system, so what a script asks of the desktop is seen call by call.
#include "dorvane/automation/script_desktop.h"
#include "dorvane/automation/tests/script_fakes.h"
#include "platform/fakes/fake_processes.h"
#include "platform/fakes/recording_desktop.h"

#include <gtest/gtest.h>

namespace dorvane::automation {
namespace {

using platform::KeyStroke;
using Call = platform::fakes::RecordingDesktop::Call;

// A stroke holds either a character or a key name. The unused one stays empty or zero, here and in
// named(), so that whole strokes compare equal to what the desktop recorded.
KeyStroke key(char32_t c, int modifiers = 0) {
    return {c, QString(), modifiers};
}
KeyStroke named(const char* name) {
    return {0, QString::fromLatin1(name), 0};
}

// Runs scripts through the real ScriptDesktop instead of the rig's FakeDesktop; host, serial port,
// I/O ports and DDE still come from the rig, whose own interpreter stays idle. Members are built
// in the order written: desktop and launcher must come before scriptDesktop, and scriptDesktop
// before interpreter, since each is handed to the next.
struct DesktopRig {
    testing::ScriptRig rig;
    platform::fakes::RecordingDesktop desktop;
    platform::fakes::RecordingProcessLauncher launcher;
    ScriptDesktop scriptDesktop{desktop, launcher, QString()};
    ScriptInterpreter interpreter{ScriptServices{rig.host, rig.host, rig.serial, rig.io, scriptDesktop,
                                                 rig.dde, rig.path(QStringLiteral("ScriptErrLog.txt"))}};

    std::optional<int> run(const QByteArray& script) {
        return interpreter.RunScript(rig.write(QStringLiteral("desk.scp"), script));
    }
};

TEST(ScriptDesktop, ActivateThenKeysReachThatWindowInOrder) {
    DesktopRig d;
    // The matching window is second, so simply taking the first one would be noticed.
    d.desktop.windows = {QStringLiteral("Log - Other"), QStringLiteral("Untitled - NOTEPAD")};
    // The plus sign puts Shift on the key after it and {ENTER 2} presses the key twice, so the
    // first send makes five strokes. The capital H is recorded as that character, without a Shift
    // modifier.
    EXPECT_EQ(d.run("ACTIVATE (notepad)\r\nSENDKEYS (Hi+a{ENTER 2})\r\nSENDKEYS (x) NOWAIT\r\n"), 0);
    const QString window = QStringLiteral("Untitled - NOTEPAD");
    // For a send, the last field tells whether it waited for the keys to be processed: true
    // without NOWAIT, false with it. Both sends carry the title of the window activated before
    // them.
    const QList<Call> expected = {
        {Call::Activate, window, {}, false},
        {Call::Keys,
         window,
         {key(U'H'), key(U'i'), key(U'a', KeyStroke::Shift), named("ENTER"), named("ENTER")},
         true},
        {Call::Keys, window, {key(U'x')}, false},
    };
    EXPECT_EQ(d.desktop.calls(), expected);
    EXPECT_TRUE(d.launcher.launches().isEmpty());
}

// The interpreter upper-cases the argument; a title in any case is still found and activated
// as the window shows it, and nothing is started.
TEST(ScriptDesktop, ActivateFindsATitleWithoutRegardToCase) {
    const struct {
        const char* script;
        const char* title;
    } cases[] = {
        {"ACTIVATE (Notes - editor)\r\n", "Notes - editor"},
        {"ACTIVATE (notes)\r\n", "Notes - editor"},
        {"activate (EDITOR)\r\n", "Notes - editor"},
        {"ACTIVATE (Log)\r\n", "Log - Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        DesktopRig d;
        d.desktop.windows = {QStringLiteral("Log - Other"), QStringLiteral("Notes - editor")};
        EXPECT_EQ(d.run(c.script), 0);
        // The desktop must receive the full title: "notes" in the script arrives as "Notes -
        // editor".
        const QList<Call> expected = {{Call::Activate, QString::fromLatin1(c.title), {}, false}};
        EXPECT_EQ(d.desktop.calls(), expected);
        EXPECT_TRUE(d.launcher.launches().isEmpty());
    }
}

// No window holds the title: the program of that name is started instead, and when it cannot
// be started the run ends with "File not found" (error 53).
TEST(ScriptDesktop, AbsentWindowStartsTheProgramOrFailsAsFileNotFound) {
    for (const bool startFails : {false, true}) {
        SCOPED_TRACE(startFails);
        DesktopRig d;
        d.desktop.windows = {QStringLiteral("Calculator")};
        // The launcher records an attempt even when it fails, so one launch is expected in both
        // rounds.
        d.launcher.failStarts = startFails;
        // The second line is a probe: register A becomes 1 only if the run goes on after ACTIVATE.
        const std::optional<int> code = d.run("ACTIVATE (Notepad --new)\r\nA = (1)\r\n");
        EXPECT_TRUE(d.desktop.calls().isEmpty());
        ASSERT_EQ(d.launcher.launches().size(), 1);
        EXPECT_EQ(d.launcher.launches()[0].program, QStringLiteral("Notepad"));
        // The command line is split at the space and keeps its written case, although titles are
        // matched without regard to case.
        EXPECT_EQ(d.launcher.launches()[0].arguments, QStringList{"--new"});
        if (startFails) {
            EXPECT_EQ(code, failure::kFileNotFound);
            EXPECT_EQ(d.interpreter.ScriptErrorText(), QStringLiteral("File not found: Notepad"));
            EXPECT_EQ(d.interpreter.RegisterA(), 0);
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(d.interpreter.RegisterA(), 1);
        }
    }
}

TEST(ScriptDesktop, FailuresOfTheDesktopEndTheRunWithTheirNumbers) {
    struct Case {
        const char* name;
        QByteArray script;
        bool noDisplay;
        int code;
        const char* reason;
        QList<Call> calls;
    };
    // In the second row a and b are typed before the failure and z is never sent. The script holds
    // the accented letter as the single byte 0xE9, while the reason is UTF-8 text, so it is
    // converted with fromUtf8 below.
    const Case cases[] = {
        {"no display", "SENDKEYS (a)\r\n", true, failure::kNoDisplay, "No display", {}},
        {"a key the keyboard lacks stops the keys there",
         "SENDKEYS (ab\xe9z)\r\n",
         false,
         failure::kInvalidCall,
         "Invalid key text: no key for a character of ab\u00e9z",
         {{Call::Keys, QString(), {key(U'a'), key(U'b')}, true}}},
        {"notation errors never reach the desktop",
         "SENDKEYS ({NOSUCHKEY})\r\n",
         false,
         failure::kInvalidCall,
         "Invalid key text: unknown key {NOSUCHKEY}",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRig d;
        d.desktop.noDisplay = c.noDisplay;
        d.desktop.untypable = {U'\u00e9'};
        EXPECT_EQ(d.run(c.script), c.code);
        EXPECT_EQ(d.interpreter.ScriptErrorText(), QString::fromUtf8(c.reason));
        EXPECT_EQ(d.desktop.calls(), c.calls);
    }
}

// Quotes join "my file.sps" into one argument and are dropped. The semicolon has no meaning of its
// own: it stays in "--x;", and rm, -rf and / become plain arguments of spectrograph, not a second
// command.
TEST(ScriptDesktop, ProgramsStartWithArgumentListsNeverAShell) {
    platform::fakes::RecordingDesktop screen;
    platform::fakes::RecordingProcessLauncher launcher;
    ScriptDesktop desktop(screen, launcher, QStringLiteral("/nonexistent-bin"));
    ASSERT_TRUE(
        desktop.startProgram(QStringLiteral("spectrograph \"my file.sps\" --x; rm -rf /"), true).ok());
    ASSERT_EQ(launcher.launches().size(), 1);
    EXPECT_EQ(launcher.launches()[0].program, QStringLiteral("spectrograph"));
    EXPECT_EQ(launcher.launches()[0].arguments, (QStringList{"my file.sps", "--x;", "rm", "-rf", "/"}));
    launcher.failStarts = true;
    EXPECT_EQ(desktop.startProgram(QStringLiteral("nothing"), true).error().code, failure::kFileNotFound);
}

}  // namespace
}  // namespace dorvane::automation
