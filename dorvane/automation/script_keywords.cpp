// The table of script commands: which keyword a line holds, in what order they are tried, and
// the argument between the line's parentheses.

#include "dorvane/automation/script_interpreter.h"

namespace dorvane::automation {

namespace {

// Decides what a script line means. A row of the keyword table is tested against the upper-case
// line by matches(), which looks for its words as plain substrings anywhere in the line, the
// argument included. Where a row applies, its handler passes the line and the argument cut out by
// argumentOf() to a command method, or sets a flag of the run directly. Because the search covers
// the whole line, the order of the rows is part of the language: "RUN (EXIT.EXE)" also holds EXIT,
// and starts a program because the RUN row stands earlier.
bool has(const QString& line, const char* word) {
    return line.contains(QLatin1String(word));
}

// The text between the first "(" and the last ")", blanks trimmed; positions counted from 1,
// ")" must stand at position 3 or later and after the "(".
std::optional<QString> between(const QString& line) {
    // Searching from both ends keeps inner parentheses in the argument: "SENDKEYS (%(FX))" gives
    // "%(FX)". Pairs are not counted, so text after the argument must not hold another ")".
    const qsizetype open = line.indexOf(QLatin1Char('('));
    const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
    // A missing ")" gives -1 and is caught by close < 2. A bare "()" is refused as well, while
    // "X()" passes and gives an empty text, which callers can tell from an absent argument.
    if (open < 0 || close < 2 || close <= open)
        return std::nullopt;
    const QString text = line.mid(open + 1, close - open - 1);
    // Blanks are dropped from both ends by moving two indexes; tabs stay. For "(  A )" the text
    // has 4 characters, a stops at 2 and b at 3, which leaves "A".
    qsizetype a = 0;
    qsizetype b = text.size();
    while (a < b && text[a] == QLatin1Char(' '))
        ++a;
    // The b > a test matters for an argument of blanks alone: a has already reached the end, so
    // this loop does nothing and the result is empty.
    while (b > a && text[b - 1] == QLatin1Char(' '))
        --b;
    return text.mid(a, b - a);
}

}  // namespace

// New rows must be placed with care. NOFORMATLEADINGZEROS, NOSTOPONERR and XOR A WITH stand before
// the shorter keywords their lines also hold, and would run the wrong handler if moved below them.
// SENDKEYS comes first because the keys to type may spell another command. Blanks count too: "RUN
// (" does not match "RUN(", and the register rows list "A =" and "A=" separately. The lambdas
// capture nothing, which is what lets them convert to the plain function pointer Handler.
const std::vector<ScriptInterpreter::Keyword>& ScriptInterpreter::keywords() {
    using S = ScriptInterpreter;
    // Matched in this order in the upper-case line: a keyword held inside a longer one comes
    // after it or excludes its extra word ("A =" is no "IF A =").
    static const std::vector<Keyword> table = {
        {.spelling = "SENDKEYS",
         .handler =
             [](S& s, const Line& l, const Argument& a) {
                 // Only an upper-case NOWAIT after the "(" sends without waiting.
                 s.sendKeysCommand(l, a,
                                   l.written.indexOf(QLatin1String("NOWAIT"), l.written.indexOf(u'(')) < 0);
             }},
        {.spelling = "DDE_",
         .alsoHolding = "TOPIC",
         .handler = [](S& s, const Line& l, const Argument& a) { s.ddeSet(l, a, &s.m_ddeTopic); }},
        {.spelling = "DDE_",
         .alsoHolding = "APP",
         .handler = [](S& s, const Line& l, const Argument& a) { s.ddeSet(l, a, &s.m_ddeApp); }},
        {.spelling = "DDE_",
         .alsoHolding = "ITEM",
         .handler = [](S& s, const Line& l, const Argument& a) { s.ddeSet(l, a, &s.m_ddeItem); }},
        {.spelling = "DDE_",
         .alsoHolding = "SEND",
         .handler = [](S& s, const Line& l, const Argument& a) { s.ddeSend(l, a); }},
        {.spelling = "NOFORMATLEADINGZEROS",
         .handler = [](S& s, const Line&, const Argument&) { s.m_leadingZeros = false; }},
        {.spelling = "FORMATLEADINGZEROS",
         .handler = [](S& s, const Line&, const Argument&) { s.m_leadingZeros = true; }},
        {.spelling = "NOSTOPONERR",
         .handler = [](S& s, const Line&, const Argument&) { s.m_stopOnError = false; }},
        {.spelling = "STOPONERROR",
         .handler = [](S& s, const Line&, const Argument&) { s.m_stopOnError = true; }},
        {.spelling = "EXECUTE_SCRIPT (",
         .handler = [](S& s, const Line& l, const Argument& a) { s.executeScriptCommand(l, a); }},
        {.spelling = "WAIT UNTIL (",
         .handler = [](S& s, const Line& l, const Argument& a) { s.waitUntilCommand(l, a); }},
        {.spelling = "PAUSE (",
         .handler = [](S& s, const Line& l, const Argument& a) { s.pauseCommand(l, a); }},
        {.spelling = "RUN (", .handler = [](S& s, const Line& l, const Argument& a) { s.runCommand(l, a); }},
        {.spelling = "ACTIVATE",
         .handler = [](S& s, const Line& l, const Argument& a) { s.activateCommand(l, a); }},
        {.spelling = "COM_COMPORT =",
         .otherSpelling = "COM_COMPORT=",
         .handler = [](S& s, const Line& l, const Argument& a) { s.comPortCommand(l, a); }},
        {.spelling = "COM_SET COM",
         .handler = [](S& s, const Line& l, const Argument& a) { s.comSetCommand(l, a); }},
        {.spelling = "COM_CLOSE", .handler = [](S& s, const Line&, const Argument&) { s.comCloseCommand(); }},
        {.spelling = "COM_DIAL",
         .handler = [](S& s, const Line& l, const Argument& a) { s.comDialCommand(l, a); }},
        {.spelling = "COM_SEND STRING",
         .handler = [](S& s, const Line& l, const Argument& a) { s.comSendStringCommand(l, a); }},
        {.spelling = "COM_SEND BYTE",
         .handler = [](S& s, const Line& l, const Argument& a) { s.comSendByteCommand(l, a); }},
        {.spelling = "A =",
         .otherSpelling = "A=",
         .notHolding = "IF",
         .handler = [](S& s, const Line& l, const Argument& a) { s.setRegister(l, a); }},
        {.spelling = "IO_PORT =",
         .otherSpelling = "IO_PORT=",
         .handler = [](S& s, const Line& l, const Argument& a) { s.ioPortCommand(l, a); }},
        {.spelling = "IO_OUT",
         .notHolding = "W",
         .handler = [](S& s, const Line&, const Argument&) { s.ioOutCommand(); }},
        {.spelling = "IO_INP", .handler = [](S& s, const Line&, const Argument&) { s.ioInpCommand(); }},
        {.spelling = "IF A =",
         .otherSpelling = "IF A=",
         .handler = [](S& s, const Line& l, const Argument& a) { s.compareCommand(l, a, 0); }},
        {.spelling = "IF A >",
         .otherSpelling = "IF A>",
         .handler = [](S& s, const Line& l, const Argument& a) { s.compareCommand(l, a, 1); }},
        {.spelling = "IF A <",
         .otherSpelling = "IF A<",
         .handler = [](S& s, const Line& l, const Argument& a) { s.compareCommand(l, a, -1); }},
        // The bit wait goes on with the register and exit rows on the same line.
        {.spelling = "IO_WHILE",
         .handler =
             [](S& s, const Line& l, const Argument& a) {
                 // The three flags fill BitWait in its declared order: reads, untilHigh, untilLow.
                 // They are independent, so a line holding both HIGH and LOW waits for the bit to
                 // rise and then to fall again.
                 s.ioWhileCommand(l, a, {has(l.upper, "INP"), has(l.upper, "HIGH"), has(l.upper, "LOW")});
             },
         .laterRowsRun = true},
        {.spelling = "AND A WITH",
         .handler = [](S& s, const Line& l, const Argument& a) { s.combineCommand(l, a, '&'); }},
        {.spelling = "XOR A WITH",
         .handler = [](S& s, const Line& l, const Argument& a) { s.combineCommand(l, a, '^'); }},
        {.spelling = "OR A WITH",
         .handler = [](S& s, const Line& l, const Argument& a) { s.combineCommand(l, a, '|'); }},
        {.spelling = "EXIT", .handler = [](S& s, const Line&, const Argument&) { s.exitCommand(); }},
    };
    // The table is built at the first call and stays until the program ends, so the reference may
    // be kept.
    return table;
}

// Both sides are compared case-sensitively, so the words in the table must be upper case like the
// line handed in.
bool ScriptInterpreter::matches(const Keyword& keyword, const QString& upperLine) {
    // The first spelling is used without a null test, so a row has to set it; the other three
    // words may stay null and are then skipped.
    const bool spelled =
        has(upperLine, keyword.spelling) || (keyword.otherSpelling && has(upperLine, keyword.otherSpelling));
    // "IF A = (5)" holds "A =", but the excluded IF makes that row fail, and the line goes on to
    // the "IF A =" row.
    return spelled && (!keyword.alsoHolding || has(upperLine, keyword.alsoHolding)) &&
           (!keyword.notHolding || !has(upperLine, keyword.notHolding));
}

// The order follows Argument: upper first, then written. Each form is cut on its own, so no
// position found in one is applied to the other. Variables are still unreplaced here; take() does
// that later.
ScriptInterpreter::Argument ScriptInterpreter::argumentOf(const Line& line) {
    return {between(line.upper), between(line.written)};
}

}  // namespace dorvane::automation
