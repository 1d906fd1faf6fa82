#pragma once
// --help, -h, --version and unknown options of a Qt program, answered before any window system is
// opened, so that they work without a display.

#include <cstdio>
#include <optional>

namespace common {

struct ProgramInfo {
    const char* name;
    const char* version;
    // One line: what the program is.
    const char* summary;
    // The usage line(s) and the options the program takes, ending with a newline; the first line
    // is the one-line usage shown after an unknown option.
    const char* usage;
};

// Reads the options of the command line: --help or -h prints the help to out and gives 0,
// --version prints the version to out and gives 0, an option neither the program nor Qt knows
// prints the usage line to err and gives 2. Otherwise (the program is to start) nothing.
std::optional<int> answerInfoOption(int argc, const char* const* argv, const ProgramInfo& info,
                                    std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace common
