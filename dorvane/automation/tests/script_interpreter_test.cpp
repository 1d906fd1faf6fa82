/*
 * Runs short scripts through the interpreter and checks what they leave behind: the result code,
 * register A, the status texts, the error log and the calls the fakes recorded. Most tests are
 * tables whose rows each get a fresh ScriptRig, so no register, port or clock carries over. A line
 * such as "A = (9)" after the command of interest is a probe: the register tells whether the run
 * reached it. A run gives 0 at its end, a code for EXIT or a failure, and nullopt when it was
 * refused. The last test calls the line functions of script_file.h directly.
 */
#include "dorvane/automation/script_file.h"
#include "dorvane/automation/tests/script_fakes.h"

#include <gtest/gtest.h>

namespace dorvane::automation {
namespace {

using testing::ScriptRig;

struct RunCase {
    const char* name;
    QByteArray script;
    std::optional<int> code;  // nullopt: refused
    std::int32_t registerA;
    const char* finalStatus;  // "" when not checked; "FINISHED" for the finished text
};

TEST(ScriptInterpreter, RunsRegisterAndControlCommandsInOrder) {
    // A false IF skips exactly one line: 4 is not 5, so A = (9) is passed over and 4 OR 16 gives
    // 20. Fractions go down, not toward zero: -2.5 becomes -3, and -3 AND 255 is 253. 1E12 does
    // not fit the 32-bit register, which keeps its 0. Under NOSTOPONERR the run goes on but still
    // returns the failure, even when EXIT ends it.
    const RunCase cases[] = {
        {"comments only", "\\\\ a comment\r\nAB\r\n\r\n", std::nullopt, 0,
         "Can't Run Script : No Script Loaded or First Line Blank!"},
        {"no parentheses", "A=1\r\n", kCodeNoArgument, 0,
         "Script Error: Syntax error: no argument in parentheses  Line 0"},
        {"if equal holds", "A = (5)\r\nIF A = (5)\r\nA = (9)\r\n", 0, 9, "FINISHED"},
        {"if equal skips one line", "A = (4)\r\nIF A = (5)\r\nA = (9)\r\nOR A WITH (16)\r\n", 0, 20, ""},
        {"if greater at equal skips", "A = (5)\r\nIF A > (5)\r\nA = (9)\r\n", 0, 5, ""},
        {"if less", "A = (5)\r\nIF A < (6)\r\nA = (1)\r\n", 0, 1, ""},
        {"xor", "A = (5)\r\nXOR A WITH (3)\r\n", 0, 6, ""},
        {"or", "A = (5)\r\nOR A WITH (3)\r\n", 0, 7, ""},
        {"and", "A = (5)\r\nAND A WITH (3)\r\n", 0, 1, ""},
        {"floor and hex", "A = (-2.5)\r\nAND A WITH (&HFF)\r\n", 0, 253, ""},
        {"exit ends the run", "A = (1)\r\nEXIT\r\nA = (2)\r\n", kCodeExit, 1, "FINISHED"},
        {"dde_ without sub-keyword goes on", "A = (3)\r\nDDE_ EXIT\r\nA = (4)\r\n", kCodeExit, 3, ""},
        {"free text does nothing", "hello there\r\nA = (8)\r\n", 0, 8, ""},
        {"no stop on error goes on", "NOSTOPONERR\r\nA=1\r\nA = (3)\r\n", kCodeNoArgument, 3,
         "Script Error: Syntax error: no argument in parentheses  Line 1"},
        {"no stop on error names the failing line, not the exit",
         "NOSTOPONERR\r\nA = (1)\r\nIO_OUT\r\nA = (3)\r\nEXIT\r\nA = (4)\r\n", kCodeNoIoPort, 3,
         "Script Error: No I/O port address set  Line 2"},
        {"overflow is a failure", "A = (1E12)\r\nA = (3)\r\n", failure::kOverflow, 0, ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRig rig;
        // The finished text quotes the full path, which differs in every run because the directory
        // is temporary. The table therefore holds the marker FINISHED, and the text is built from
        // this path below.
        const QString path = rig.write("t.scp", c.script);
        EXPECT_EQ(rig.interpreter->RunScript(path), c.code);
        EXPECT_EQ(rig.interpreter->RegisterA(), c.registerA);
        const QString expected = QString::fromLatin1(c.finalStatus) == QLatin1String("FINISHED")
                                     ? QStringLiteral("Script ") + path + QStringLiteral("   Finished")
                                     : QString::fromLatin1(c.finalStatus);
        if (!expected.isEmpty()) {
            EXPECT_EQ(rig.host.status(), expected);
        }
        // Must be cleared after refusals and failures too, because a run is refused while another
        // counts as running.
        EXPECT_FALSE(rig.interpreter->ScriptRunning());
    }
}

// The interpreter's own failures give a reason and are logged like every other failure.
TEST(ScriptInterpreter, InterpreterFailuresAreLoggedWithTheirReason) {
    // Lines count from 0, and the record repeats the line as it was written.
    const struct {
        const char* name;
        QByteArray script;
        int code;
        const char* reason;
        const char* lineRecord;
    } cases[] = {
        {"syntax", "A = (1)\r\nA=1\r\n", kCodeNoArgument, "Syntax error: no argument in parentheses",
         "Script Line: 1  A=1\r\n"},
        {"no port", "IO_INP\r\n", kCodeNoIoPort, "No I/O port address set", "Script Line: 0  IO_INP\r\n"},
        {"dde", "DDE_SEND (1)\r\n", kCodeNotReady, "All DDE parameters not specified.",
         "Script Line: 0  DDE_SEND (1)\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRig rig;
        EXPECT_EQ(rig.run(c.script), c.code);
        // Searched in pieces, since each record opens with a time stamp that this table does not
        // state.
        const QByteArray log = rig.errorLog();
        EXPECT_TRUE(
            log.contains("   Script Error #" + QByteArray::number(c.code) + "\r\n" + c.reason + "\r\n"))
            << log.toStdString();
        EXPECT_TRUE(log.contains(c.lineRecord)) << log.toStdString();
        EXPECT_EQ(rig.interpreter->ScriptErrorText(), QString::fromLatin1(c.reason));
    }
}

TEST(ScriptInterpreter, ShowsEachLineWithTheRegister) {
    ScriptRig rig;
    rig.run("A = (7)\r\nor a with (8)\r\n");
    // The status is shown before the line runs, so it still has A=7; 7 OR 8 then gives 15. The
    // line keeps its written case although the command is recognised in any case.
    EXPECT_TRUE(rig.host.statuses.contains(QStringLiteral("Script [1] or a with (8)  [A=7]")));
    EXPECT_EQ(rig.interpreter->RegisterA(), 15);
}

TEST(ScriptInterpreter, NestedScriptRunsAfterItsLineAndIsBounded) {
    ScriptRig rig;
    rig.write("Inner.scp", "SENDKEYS (b1)\r\nSENDKEYS (b2)\r\n");
    // The path must be taken from the line as written: in upper case, Inner.scp would not be found
    // on a file system that tells case apart.
    rig.run("EXECUTE_SCRIPT (" + rig.path("Inner.scp").toLatin1() +
            ")\r\nSENDKEYS (m1)\r\nSENDKEYS (m2)\r\n");
    // The nested lines run between the EXECUTE_SCRIPT line and the one after it.
    EXPECT_EQ(rig.desktop.keys, (QStringList{"b1", "b2", "m1", "m2"}));

    // A missing file inserts nothing and the run goes on.
    ScriptRig missing;
    EXPECT_EQ(missing.run("EXECUTE_SCRIPT (/nowhere/x.scp)\r\nSENDKEYS (m1)\r\n"), 0);
    EXPECT_EQ(missing.desktop.keys, QStringList{"m1"});

    // A script that runs itself stops at the nesting bound instead of growing without end.
    ScriptRig self;
    const QString path = self.path("self.scp");
    // Each level sends one x before it calls itself, so the sends count the outer script plus
    // kMaxNestingDepth nested ones.
    self.write("self.scp", "SENDKEYS (x)\r\nEXECUTE_SCRIPT (" + path.toLatin1() + ")\r\n");
    EXPECT_EQ(self.interpreter->RunScript(path), failure::kOutOfStack);
    EXPECT_EQ(self.desktop.keys.size(), kMaxNestingDepth + 1);
    EXPECT_TRUE(self.errorLog().contains("Script Error #28"));
}

TEST(ScriptInterpreter, ReplacesVariablesAsWritten) {
    struct Case {
        const char* line;
        bool leadingZeros;
        const char* keys;
    };
    // Angles are rounded down: 45.7 gives 45 and -3.2 gives -4, with the sign outside the three
    // padded digits. CML3 and IOPHASE keep one decimal and their zeros under either setting, so
    // 7.46 becomes 007.5. Names count only in upper case, and text between them, such as the
    // slash, stays. An empty mode list reads NONE.
    const Case cases[] = {
        {"SENDKEYS (JUPAZ)", true, "045"},
        {"SENDKEYS (JUPAZ)", false, "45"},
        {"SENDKEYS (JUPALT)", true, "-004"},
        {"SENDKEYS (JUPALT)", false, "-4"},
        {"SENDKEYS (jupaz)", false, "jupaz"},
        {"SENDKEYS (SUNAZ SUNALT)", false, "180 -30"},
        {"SENDKEYS (CML3/IOPHASE)", false, "007.5/123.0"},
        {"SENDKEYS (GMTTIME GMTLOCAL)", false, "1300 1400"},
        {"SENDKEYS (LMSTTIME)", false, " LMST: 01:02:03"},
        {"SENDKEYS (ACTIVEMODE)", false, "NONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptRig rig;
        // Filled by position: azimuth and altitude for the JUP names, the same for the SUN names,
        // then CML3, IOPHASE and the LMST text.
        rig.host.vars = {45.7, -3.2, 180.2, -29.5, 7.46, 123.0, QStringLiteral(" LMST: 01:02:03")};
        // The format command is written in both cases, so no row depends on the setting a run
        // starts with.
        rig.run(QByteArray(c.leadingZeros ? "FORMATLEADINGZEROS\r\n" : "NOFORMATLEADINGZEROS\r\n") + c.line +
                "\r\n");
        EXPECT_EQ(rig.desktop.keys, QStringList{QString::fromLatin1(c.keys)});
    }
    ScriptRig active;
    // A list that is not empty goes through unchanged, leading spaces included.
    active.host.modes = QStringLiteral("   A   B");
    active.run("SENDKEYS (ACTIVEMODE)\r\n");
    EXPECT_EQ(active.desktop.keys, QStringList{"   A   B"});
}

TEST(ScriptInterpreter, SendKeysWaitsUnlessNowaitFollowsInUpperCase) {
    ScriptRig rig;
    rig.run(
        "SENDKEYS (hello) NOWAIT\r\nsendkeys (hello) NOWAIT\r\nSENDKEYS (hello) nowait\r\nSENDKEYS "
        "(NOWAIT)\r\n");
    // The command itself is accepted in any case, but NOWAIT is not. It is looked for in the whole
    // line, so in the last one it is both the text sent and the reason not to wait.
    EXPECT_EQ(rig.desktop.keys, (QStringList{"hello|nowait", "hello|nowait", "hello", "NOWAIT|nowait"}));
}

TEST(ScriptInterpreter, DdeParametersAndPokes) {
    ScriptRig early;
    // No application, topic or item has been set yet, so the send fails instead of poking with
    // empty names.
    EXPECT_EQ(early.run("DDE_SEND (1)\r\nA = (1)\r\n"), kCodeNotReady);
    EXPECT_EQ(early.host.status(), QStringLiteral("Script Error: All DDE parameters not specified.  Line 0"));

    ScriptRig rig;
    // Values arrive in upper case: "go 1" is poked as "GO 1". Topic and item stay set between
    // sends, so the last poke differs from the first only in its application and value.
    rig.run(
        "dde_app (spectrograph)\r\nDDE_TOPIC (control)\r\nDDE_ITEM (start)\r\nDDE_SEND (go 1)\r\n"
        "DDE_SEND (APPLE)\r\nDDE_SEND (x)\r\n");
    // The second send holds APP, so it set the application instead of poking.
    EXPECT_EQ(rig.dde.pokes, (QStringList{"SPECTROGRAPH|CONTROL|START|GO 1", "APPLE|CONTROL|START|X"}));
}

TEST(ScriptInterpreter, RunAndActivateKeepTheWrittenCommandLine) {
    ScriptRig rig;
    // SKY is only part of this title, which is enough to activate the window. No title holds
    // Notepad, so it is started instead, without taking the focus. The empty ACTIVATE does
    // neither, though an empty text would match this window.
    rig.desktop.windows = {QStringLiteral("Spectrograph - SKY")};
    rig.run(
        "RUN (/usr/bin/spectrograph --file a.sps)\r\nACTIVATE (SKY)\r\nACTIVATE (Notepad)\r\nACTIVATE "
        "()\r\n");
    EXPECT_EQ(rig.desktop.started, (QStringList{"/usr/bin/spectrograph --file a.sps", "Notepad|nofocus"}));
    EXPECT_EQ(rig.desktop.activated, QStringList{"SKY"});
}

TEST(ScriptInterpreter, ProgramStartsAndPortWritesAreLoggedWithTheirLine) {
    ScriptRig rig;
    rig.desktop.windows = {QStringLiteral("Spectrograph - SKY")};
    EXPECT_EQ(rig.run("RUN (/usr/bin/recorder --now)\r\nACTIVATE (SKY)\r\nACTIVATE (viewer x)\r\n"
                      "IO_PORT=(888)\r\nA = (513)\r\nIO_OUT\r\n"),
              0);
    EXPECT_EQ(rig.io.log, QStringList{"out 888 513"});
    EXPECT_EQ(rig.desktop.activated, QStringList{"SKY"});
    // PC clock 2026-12-18 14:00; lines counted from 0 as in the error records. Activating a
    // window already open starts nothing.
    EXPECT_EQ(rig.errorLog().toStdString(),
              std::string("2026/12/18 14:00:00   Script started program: /usr/bin/recorder --now\r\n"
                          "Script Line: 0  RUN (/usr/bin/recorder --now)\r\n\r\n"
                          "2026/12/18 14:00:00   Script started program: viewer x\r\n"
                          "Script Line: 2  ACTIVATE (viewer x)\r\n\r\n"
                          "2026/12/18 14:00:00   Script wrote 513 to port 888\r\n"
                          "Script Line: 5  IO_OUT\r\n\r\n"));
}

TEST(ScriptInterpreter, AFileOverTheScriptLimitRunsNothing) {
    ScriptRig rig;
    // A valid first line, then filler past 4 MiB.
    QByteArray big = "RUN (/usr/bin/recorder)\r\nIO_PORT=(888)\r\nIO_OUT\r\n";
    // The filler alone is 4 MiB, so the three commands push the file over the limit. They would
    // leave traces if the file were cut off there and run instead of being refused.
    big += QByteArray(4 * 1024 * 1024, 'x');
    EXPECT_EQ(rig.run(big), std::nullopt);
    EXPECT_TRUE(rig.desktop.started.isEmpty());
    EXPECT_TRUE(rig.io.log.isEmpty());
    EXPECT_EQ(rig.host.status(),
              QStringLiteral("Can't Run Script : File larger than 4194304 bytes, not a script in ") +
                  rig.path("s.scp"));
    // As a nested script too.
    const QString nested = rig.write("big.scp", big);
    // Like a missing file, a nested script that is too large inserts nothing, and the outer run
    // goes on to its next line.
    EXPECT_EQ(rig.run("EXECUTE_SCRIPT (" + nested.toLocal8Bit() + ")\r\nA = (5)\r\n"), 0);
    EXPECT_TRUE(rig.desktop.started.isEmpty());
    EXPECT_EQ(rig.interpreter->RegisterA(), 5);
    // Exactly at the limit it is a script.
    QByteArray edge = "A = (7)\r\n";
    // Tops the file up to 4194304 bytes in all. The filler is one long line of free text, which
    // does nothing.
    edge += QByteArray(4 * 1024 * 1024 - edge.size(), 'x');
    EXPECT_EQ(rig.run(edge), 0);
    EXPECT_EQ(rig.interpreter->RegisterA(), 7);
}

TEST(ScriptInterpreter, FailureIsLoggedWithItsRecord) {
    ScriptRig rig;
    rig.desktop.failStarts = true;
    // The failing line is recorded twice, as written and as parsed in upper case. Register A keeps
    // its 2 because the third line is never reached.
    EXPECT_EQ(rig.run("A = (2)\r\nRun (missing-program x)\r\nA = (3)\r\n"), failure::kFileNotFound);
    EXPECT_EQ(rig.interpreter->RegisterA(), 2);
    const QByteArray log = rig.errorLog();
    // PC clock 2026-12-18 14:00 (GMT 13:00, zone +1).
    EXPECT_EQ(log, QByteArray("2026/12/18 14:00:00   Script Error #53\r\n"
                              "File not found\r\n"
                              "Script Line: 1  Run (missing-program x)\r\n"
                              "Last command Parsed: RUN (MISSING-PROGRAM X)\r\n"
                              "Last parameter parsed: MISSING-PROGRAM X\r\n\r\n"));
    EXPECT_EQ(rig.host.status(), QStringLiteral("Script Error: File not found  Line 1"));
}

TEST(ScriptInterpreter, WaitUntilTimeDateAndMoment) {
    struct Case {
        const char* line;
        double waitedAtLeastMinutes;
        double waitedAtMostMinutes;
        int code;
    };
    // GMT starts at 2026-12-18 13:00.
    const Case cases[] = {
        {"WAIT UNTIL (12:00)", 0, 0, 0},
        {"WAIT UNTIL (13:30)", 30, 30.1, 0},
        {"WAIT UNTIL (2026/12/18)", 0, 0, 0},
        {"WAIT UNTIL (2026/12/19)", 11 * 60, 11 * 60 + 0.1, 0},
        // A date with a time waits for that moment, not for the time of day first.
        {"WAIT UNTIL (2026/12/19 09:15)", 20 * 60 + 15, 20 * 60 + 15.1, 0},
        {"WAIT UNTIL (25:99)", 0, 0, failure::kTypeMismatch},
        {"WAIT UNTIL (NEXT TUESDAY)", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptRig rig;
        const double start = rig.host.gmt;
        EXPECT_EQ(rig.run(QByteArray(c.line) + "\r\n"), c.code);
        // The clock counts days, so 1440 turns the difference into minutes.
        const double waited = (rig.host.gmt - start) * 1440.0;
        // Times of day compare to the second.
        EXPECT_GE(waited, c.waitedAtLeastMinutes - 1.0 / 60.0);
        // For rows with an upper bound of 0 the clock must not have moved at all.
        EXPECT_LE(waited, c.waitedAtMostMinutes);
    }
}

TEST(ScriptInterpreter, EveryWaitEndsWhenTheRunIsStopped) {
    // Each of these would last far beyond 50 waits if left alone, so only stop() can end it so
    // early.
    const char* waits[] = {"WAIT UNTIL (2030/01/01)", "WAIT UNTIL (23:59)", "PAUSE (100000)",
                           "IO_PORT = (888)\r\nIO_WHILE (3) INP HIGH"};
    for (const char* w : waits) {
        SCOPED_TRACE(w);
        ScriptRig rig;
        // Zeros keep bit 3 low for as long as the script looks. With an empty queue the read would
        // fail and end the wait for another reason.
        for (int i = 0; i < 100000; ++i)
            rig.io.reads.push_back(0);
        rig.host.onWait = [&] {
            if (rig.host.waits == 50)
                rig.interpreter->stop();
        };
        rig.run(QByteArray(w) + "\r\nA = (9)\r\n");
        // Exactly 50: once stopped, the run must not begin another wait, nor go on to the next
        // line.
        EXPECT_EQ(rig.host.waits, 50);
        EXPECT_NE(rig.interpreter->RegisterA(), 9);
    }
}

TEST(ScriptInterpreter, PauseCountsDown) {
    ScriptRig rig;
    rig.run("PAUSE (2.5)\r\n");
    // Only the pause texts are kept, since the host also records the text shown for each line.
    QStringList pauses;
    for (const QString& s : rig.host.statuses)
        if (s.startsWith(QLatin1String("Pause")))
            pauses << s;
    // 2.5 rounds to 2 (halves to even).
    EXPECT_EQ(pauses, (QStringList{"Pause : 1", "Pause : 0"}));
    // Two counts of one second each on the fake clock.
    EXPECT_EQ(rig.host.mono, 2000);
}

TEST(ScriptInterpreter, IoPortCommands) {
    struct Case {
        const char* name;
        QByteArray script;
        std::vector<std::uint16_t> reads;
        int code;
        std::int32_t registerA;
        QStringList log;
    };
    // &H378 is 888. IO_WHILE (3) watches bit 3, the value 8: 0 and 1 leave it low, 9 sets it and
    // stays in register A. If the register already meets the condition, the port is not read. In
    // the last row the text begins with 3 for both commands, so bit 3 of 8 is already high and 8
    // OR 3 gives 11. 40000 overflows although the port type is unsigned 16-bit.
    const Case cases[] = {
        {"decimal address", "IO_PORT=(888)\r\nA = (513)\r\nIO_OUT\r\n", {}, 0, 513, {"out 888 513"}},
        {"hex address", "IO_PORT = (&H378)\r\nIO_INP\r\n", {77}, 0, 77, {"in 888"}},
        {"out before port", "IO_OUT\r\nA = (1)\r\n", {}, kCodeNoIoPort, 0, {}},
        {"a W is never IO_OUT", "IO_PORT = (888)\r\nIO_OUT NOW\r\n", {}, 0, 0, {}},
        {"port zero", "IO_PORT = (0)\r\n", {}, kCodeNoIoPort, 0, {}},
        {"port too big", "IO_PORT = (40000)\r\n", {}, failure::kOverflow, 0, {}},
        {"bit already high", "IO_PORT = (888)\r\nA = (8)\r\nIO_WHILE (3) INP HIGH\r\n", {}, 0, 8, {}},
        {"reads until high",
         "IO_PORT = (888)\r\nIO_WHILE (3) INP HIGH\r\n",
         {0, 1, 9},
         0,
         9,
         {"in 888", "in 888", "in 888"}},
        {"reads until low",
         "IO_PORT = (888)\r\nA = (8)\r\nIO_WHILE (3) INP LOW\r\n",
         {8, 2},
         0,
         2,
         {"in 888", "in 888"}},
        {"neither high nor low", "IO_PORT = (888)\r\nIO_WHILE (3) INP\r\n", {}, 0, 0, {}},
        {"failed read ends the wait",
         "IO_PORT = (888)\r\nIO_WHILE (3) INP HIGH\r\n",
         {},
         failure::kPortAccessFailed,
         0,
         {"in 888"}},
        // Both commands take the text from the first "(" to the last ")": "3) INP HIGH OR A WITH (1".
        {"while goes on to the register rows",
         "IO_PORT = (888)\r\nA = (8)\r\nIO_WHILE (3) INP HIGH OR A WITH (1)\r\n",
         {},
         0,
         11,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRig rig;
        // With an empty list a read would fail, so rows without values that end with 0 also prove
        // that the port was left alone.
        rig.io.reads.assign(c.reads.begin(), c.reads.end());
        EXPECT_EQ(rig.run(c.script), c.code);
        EXPECT_EQ(rig.interpreter->RegisterA(), c.registerA);
        EXPECT_EQ(rig.io.log, c.log);
    }
}

TEST(ScriptInterpreter, SerialCommandsOnAFakePort) {
    struct Case {
        const char* name;
        QByteArray script;
        int code;
        QByteArray written;
        bool openAfter;
    };
    // Text is sent in upper case, and dialling adds ATDT and a carriage return. The byte 0.5
    // becomes 0; its expected value needs an explicit length of 2, or the zero byte would end the
    // string. Setting COM_COMPORT opens the port, so a second number is refused and the first
    // stays open.
    const Case cases[] = {
        {"settings leave the port closed", "COM_SET COM (9600,N,8,1)\r\n", 0, "", false},
        {"send opens it", "COM_SET COM (9600,N,8,1)\r\nCOM_SEND STRING (Hello)\r\n", 0, "HELLO", true},
        {"byte", "COM_SEND BYTE (65)\r\nCOM_SEND BYTE (0.5)\r\n", 0, QByteArray("A\0", 2), true},
        {"byte out of range", "COM_SEND BYTE (256)\r\n", failure::kInvalidCall, "", false},
        {"dial", "COM_DIAL (123)\r\n", 0, "ATDT123\r", true},
        {"close", "COM_SEND STRING (X)\r\nCOM_CLOSE\r\n", 0, "X", false},
        {"bad settings", "COM_SET COM (FAST)\r\n", failure::kInvalidPropertyValue, "", false},
        {"another number while open", "COM_COMPORT = (1)\r\nCOM_COMPORT=(2)\r\n", failure::kPortAlreadyOpen,
         "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRig rig;
        EXPECT_EQ(rig.run(c.script), c.code);
        EXPECT_EQ(rig.serial.written(), c.written);
        EXPECT_EQ(rig.serial.isOpen(), c.openAfter);
    }
    ScriptRig failing;
    // COM_SET leaves the port closed, yet it needs to open it on the way: a port that cannot be
    // opened already fails here, not at the first send.
    failing.serial.failOpen = true;
    EXPECT_EQ(failing.run("COM_SET COM (9600,N,8,1)\r\n"), kCodeNotReady);
    EXPECT_TRUE(failing.errorLog().contains("Script Error #8002"));
}

TEST(ScriptInterpreter, SendThatNeverDrainsTimesOut) {
    // Declared before the rig, which only refers to it, so that it is destroyed after the rig.
    testing::StuckSerialPort port;
    ScriptRig rig(&port);
    EXPECT_EQ(rig.run("COM_SEND STRING (HELLO)\r\nA = (1)\r\n"), kCodeSendTimeout);
    // The limit is two minutes of fake time; the second allowed above it leaves room for the last
    // step of the wait.
    EXPECT_GE(rig.host.mono, 120000);
    EXPECT_LT(rig.host.mono, 121000);
}

TEST(ScriptInterpreter, StepModeShowsEachLineAndRefusesASecondRun) {
    ScriptRig rig;
    rig.interpreter->setStepMode(true);
    const QString inner = rig.write("again.scp", "A = (1)\r\n");
    // Runs inside a wait of the outer script, so the inner RunScript call meets an interpreter
    // that is still busy. It must be refused without disturbing the outer run.
    rig.host.onWait = [&] {
        EXPECT_EQ(rig.interpreter->RunScript(inner), std::nullopt);
        EXPECT_EQ(rig.host.status(), QStringLiteral("Script is already running..."));
    };
    // The pause makes sure that there is a wait from which the second run can be tried.
    rig.run("A = (3)\r\nPAUSE (1)\r\n");
    // Stops here if no box was shown, because first() needs a list that is not empty.
    ASSERT_GE(rig.host.stepBoxes.size(), 1);
    // The box already shows A as 3, so it comes after the line has run, unlike the status text,
    // which comes before.
    EXPECT_EQ(
        rig.host.stepBoxes.first(),
        QStringLiteral("Script Line Number: 0\n\r\nCommand: A = (3)\n\r\nPort: 0\n\r\nA: 3\n\r\nCom: 0"));
    // Step mode does not outlast the run; it has to be set again for the next one.
    EXPECT_FALSE(rig.interpreter->stepMode());
}

TEST(ScriptFile, LoaderKeepsCommandsAndEditorKeepsEveryByte) {
    // The loader drops the comment, the two-letter line and the blank one but keeps leading
    // spaces. Splitting and joining must give back all of them.
    const QByteArray file("\\\\ comment\r\nAB\r\n\r\nA = (1)\r\n  x\r\nEXIT\r\n");
    EXPECT_EQ(keptScriptLines(file), (QStringList{"A = (1)", "  x", "EXIT"}));
    EXPECT_EQ(joinScriptLines(splitScriptLines(file)), file);
    // One line of 254 byte values, zero and those above 127 included. Carriage return and line
    // feed are left out because they end lines.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += static_cast<char>(b);
    all += "\r\n";
    EXPECT_EQ(joinScriptLines(splitScriptLines(all)), all);
    QByteArray many;
    // Five lines more than the loader keeps; the surplus is cut off.
    for (int i = 0; i < kMaxScriptLines + 5; ++i)
        many += "A = (1)\r\n";
    EXPECT_EQ(keptScriptLines(many).size(), kMaxScriptLines);
}

}  // namespace
}  // namespace dorvane::automation
