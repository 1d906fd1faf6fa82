// Every script keyword once, with what it must do worked out by hand; keywords that hold one
// another ("FORMATLEADINGZEROS" in "NOFORMATLEADINGZEROS", "A =" in "IF A =", "OR A WITH" in
// "XOR A WITH") each show that the right one ran.
#include "dorvane/automation/tests/script_fakes.h"

#include <gtest/gtest.h>

#include <functional>

namespace dorvane::automation {
namespace {

using testing::ScriptRig;

// One row of the table: a script in raw bytes with CR LF line ends, an optional setup step that
// works on the rig before the run, and a check that gets the same rig plus the code the run
// returned.
struct KeywordCase {
    const char* name;
    QByteArray script;
    std::function<void(ScriptRig&)> prepare;  // may be empty
    std::function<void(ScriptRig&, std::optional<int> code)> check;
};

// A row proves its keyword only through what the fakes recorded, the register and the returned
// code. A new row therefore needs inputs for which a similar keyword would leave a different
// trace.
TEST(ScriptKeywords, EachKeywordDoesItsOwnWork) {
    // Read from a throwaway rig, which works because a new rig begins at the same GMT as the one
    // the row will use. The value counts in days, so the wait row multiplies the difference by
    // 1440: 13:00 to 13:30 gives 30 minutes.
    const double start = ScriptRig().host.gmt;
    // Operands are picked so that mixed-up keywords show. With 6 and 3, AND leaves 2, XOR leaves 5
    // and OR leaves 7, so no two of them can pass for each other.
    const KeywordCase cases[] = {
        {"send keys keep their case",
         "SENDKEYS (Ab{ENTER})\r\n",
         {},
         [](ScriptRig& r, auto code) {
             EXPECT_EQ(code, 0);
             EXPECT_EQ(r.desktop.keys, QStringList{"Ab{ENTER}"});
         }},
        {"send keys without waiting",
         "SENDKEYS (x) NOWAIT\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.desktop.keys, QStringList{"x|nowait"}); }},
        {"dde parameters then a poke",
         "DDE_APP (prog)\r\nDDE_TOPIC (t)\r\nDDE_ITEM (i)\r\nDDE_SEND (v)\r\n",
         {},
         [](ScriptRig& r, auto code) {
             EXPECT_EQ(code, 0);
             // DDE arguments arrive in upper case, unlike the key text above. The list holds one
             // entry, so the three parameter lines send nothing themselves.
             EXPECT_EQ(r.dde.pokes, QStringList{"PROG|T|I|V"});
         }},
        {"dde send is not a key send",
         "DDE_SEND (x)\r\n",
         {},
         [](ScriptRig& r, auto code) {
             // Without application, topic and item the send is refused with its own code, and
             // neither list may have grown.
             EXPECT_EQ(code, kCodeNotReady);
             EXPECT_TRUE(r.desktop.keys.isEmpty());
             EXPECT_TRUE(r.dde.pokes.isEmpty());
         }},
        {"leading zeros on, then off",
         "FORMATLEADINGZEROS\r\nSENDKEYS (JUPAZ)\r\nNOFORMATLEADINGZEROS\r\nSENDKEYS (JUPAZ)\r\n",
         [](ScriptRig& r) { r.host.vars.jupAzimuth = 45.7; },
         [](ScriptRig& r, auto) {
             // The fraction is cut, not rounded: 45.7 gives 45, and three digits with leading
             // zeros give "045". The same word in both sends shows that the switch acts on the
             // lines after it.
             EXPECT_EQ(r.desktop.keys, (QStringList{"045", "45"}));
         }},
        {"no stop on error goes past a failure",
         "NOSTOPONERR\r\nA=1\r\nA = (9)\r\n",
         {},
         [](ScriptRig& r, auto code) {
             // "A=1" has no brackets and so fails. The run goes on to set A to 9, yet it still
             // returns the code of that failure.
             EXPECT_EQ(code, kCodeNoArgument);
             EXPECT_EQ(r.interpreter->RegisterA(), 9);
         }},
        {"stop on error turns stopping back on",
         "NOSTOPONERR\r\nA=1\r\nSTOPONERROR\r\nA = (9)\r\n",
         {},
         [](ScriptRig& r, auto code) {
             EXPECT_EQ(code, kCodeNoArgument);
             // The failure happens while stopping is off, but its code is kept. Once stopping is
             // back on, the run ends before the valid last line, so A stays 0.
             EXPECT_EQ(r.interpreter->RegisterA(), 0);
         }},
        {"a nested script runs in place", "EXECUTE_SCRIPT (INNER.SCP)\r\nOR A WITH (1)\r\n",
         [](ScriptRig& r) { r.write("INNER.SCP", "A = (6)\r\n"); },
         [](ScriptRig& r, auto code) {
             EXPECT_EQ(code, 0);
             // 6 | 1 = 7 needs a shared register and the right order. With a register of its own
             // the inner script would leave 1 here; run after the outer one it would leave 6.
             EXPECT_EQ(r.interpreter->RegisterA(), 7);
         }},
        {"wait until a time of day",
         "WAIT UNTIL (13:30)\r\n",
         {},
         [start](ScriptRig& r, auto) {
             // GMT starts at 13:00 and moves only while the script waits.
             EXPECT_NEAR((r.host.gmt - start) * 1440.0, 30.0, 0.1);
         }},
        {"pause counts seconds",
         "PAUSE (3)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.host.mono, 3000); }},
        {"run starts the program as written",
         "RUN (Prog Arg)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.desktop.started, QStringList{"Prog Arg"}); }},
        {"activate an open window", "ACTIVATE (Calc)\r\n",
         [](ScriptRig& r) { r.desktop.windows << "MY CALC"; },
         [](ScriptRig& r, auto) {
             // The title "MY CALC" only contains the wanted text, so part of a title is enough,
             // and the argument is compared in upper case.
             EXPECT_EQ(r.desktop.activated, QStringList{"CALC"});
             EXPECT_TRUE(r.desktop.started.isEmpty());
         }},
        {"activate starts what is not open",
         "ACTIVATE (Calc)\r\n",
         {},
         [](ScriptRig& r, auto) {
             EXPECT_TRUE(r.desktop.activated.isEmpty());
             // With no matching window the argument is started in its original case and without
             // taking the focus.
             EXPECT_EQ(r.desktop.started, QStringList{"Calc|nofocus"});
         }},
        {"com port number",
         "COM_COMPORT = (2)\r\n",
         {},
         [](ScriptRig& r, auto code) {
             EXPECT_EQ(code, 0);
             // Setting the port number also opens the port; no send is needed for that.
             EXPECT_TRUE(r.serial.isOpen());
             EXPECT_EQ(r.serial.portNumber(), 2);
             EXPECT_EQ(r.interpreter->ComPortNumber(), 2);
         }},
        {"com port number without blank",
         "COM_COMPORT=(3)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.serial.portNumber(), 3); }},
        {"com settings",
         "COM_SET COM (4800,E,7,2)\r\n",
         {},
         [](ScriptRig& r, auto code) {
             EXPECT_EQ(code, 0);
             EXPECT_EQ(r.serial.settings(), QStringLiteral("4800,E,7,2"));
             // Settings alone are only remembered: the port stays closed, in contrast to the port
             // number rows above.
             EXPECT_FALSE(r.serial.isOpen());
         }},
        {"com close",
         "COM_SEND BYTE (66)\r\nCOM_CLOSE\r\n",
         {},
         [](ScriptRig& r, auto) {
             // The number is a character code, and 66 is "B". The script has no port number line,
             // and the byte still goes out.
             EXPECT_EQ(r.serial.written(), "B");
             EXPECT_FALSE(r.serial.isOpen());
         }},
        {"com dial",
         "COM_DIAL (5)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.serial.written(), "ATDT5\r"); }},
        {"com send string",
         "COM_SEND STRING (hi)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.serial.written(), "HI"); }},
        {"register with and without blanks",
         "A = (5)\r\nA=(6)\r\nOR A WITH (8)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.interpreter->RegisterA(), 14); }},
        {"a comparison does not set the register",
         "IF A = (7)\r\nA = (1)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.interpreter->RegisterA(), 0); }},
        {"comparisons hold or skip",
         "A = (5)\r\nIF A> (4)\r\nOR A WITH (8)\r\nIF A < (13)\r\nOR A WITH (16)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.interpreter->RegisterA(), 13); }},
        {"port write",
         "IO_PORT = (888)\r\nA = (5)\r\nIO_OUT\r\n",
         {},
         [](ScriptRig& r, auto code) {
             EXPECT_EQ(code, 0);
             // The value written is the register, not an argument of the output line, so A has to
             // be set first.
             EXPECT_EQ(r.io.log, QStringList{"out 888 5"});
             EXPECT_EQ(r.interpreter->IoPortAddress(), 888);
         }},
        {"a word with W is not a port write",
         "IO_PORT=(888)\r\nIO_OUTW\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_TRUE(r.io.log.isEmpty()); }},
        {"port read", "IO_PORT = (888)\r\nIO_INP\r\n", [](ScriptRig& r) { r.io.reads = {7}; },
         [](ScriptRig& r, auto) {
             // A read takes its address from the port line and leaves the value in A, replacing
             // what was there.
             EXPECT_EQ(r.io.log, QStringList{"in 888"});
             EXPECT_EQ(r.interpreter->RegisterA(), 7);
         }},
        {"bit wait then the combine on its line", "IO_PORT = (888)\r\nIO_WHILE INP HIGH OR A WITH (2)\r\n",
         [](ScriptRig& r) {
             // The script line has a single bracketed number that serves twice, as the bit to wait
             // for and as the operand of OR. The second read, 1, has only bit 0 set and must not
             // end the wait.
             r.io.reads = {0, 1, 4};
         },
         [](ScriptRig& r, auto code) {
             // Bit 2 (mask 4) comes up on the third read; then A = 4 | 2.
             EXPECT_EQ(code, 0);
             EXPECT_EQ(r.io.log.size(), 3);
             EXPECT_EQ(r.interpreter->RegisterA(), 6);
         }},
        {"bit wait low", "IO_PORT = (888)\r\nA = (1)\r\nIO_WHILE (0) INP LOW\r\n",
         [](ScriptRig& r) {
             // 3 has bit 0 set, so the wait goes on; 2 has it clear and ends it.
             r.io.reads = {3, 2};
         },
         [](ScriptRig& r, auto) {
             EXPECT_EQ(r.io.log.size(), 2);
             // A holds the last value read, so the 1 set before the wait is gone.
             EXPECT_EQ(r.interpreter->RegisterA(), 2);
         }},
        {"and",
         "A = (6)\r\nAND A WITH (3)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.interpreter->RegisterA(), 2); }},
        {"xor is not or",
         "A = (6)\r\nXOR A WITH (3)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.interpreter->RegisterA(), 5); }},
        {"or",
         "A = (6)\r\nOR A WITH (3)\r\n",
         {},
         [](ScriptRig& r, auto) { EXPECT_EQ(r.interpreter->RegisterA(), 7); }},
        {"exit ends the run",
         "A = (1)\r\nEXIT\r\nA = (2)\r\n",
         {},
         [](ScriptRig& r, auto code) {
             // EXIT has a code of its own, which tells it apart from a script that reached its
             // last line with 0.
             EXPECT_EQ(code, kCodeExit);
             EXPECT_EQ(r.interpreter->RegisterA(), 1);
         }},
    };
    for (const KeywordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row keeps registers, port state and recorded calls from leaking into
        // the next one.
        ScriptRig rig;
        // Calling an empty std::function would throw, and many rows have no setup.
        if (c.prepare)
            c.prepare(rig);
        QByteArray script = c.script;
        // Rows name the inner script by a bare placeholder because the rig's folder is known only
        // now. The change is made on a copy, and scripts without the placeholder pass through as
        // they are.
        script.replace("INNER.SCP", rig.path("INNER.SCP").toUtf8());
        // The run is an argument of the check, so it has finished before the check looks at the
        // rig.
        c.check(rig, rig.run(script));
        // Holds for failed and exited runs as well as for completed ones.
        EXPECT_FALSE(rig.interpreter->ScriptRunning());
    }
}

}  // namespace
}  // namespace dorvane::automation
