#pragma once
// --help and --version of a Qt program, answered before any window system is opened, so that
// they work without a display.

#include <cstdio>
#include <optional>

namespace common {

struct ProgramInfo {
    const char* name;
    const char* version;
    // One line: what the program is.
    const char* summary;
    // The usage line(s) and the options the program takes, ending with a newline.
    const char* usage;
};

// When the only argument is --help or --version, prints the answer to out and returns the exit
// status; otherwise nothing.
std::optional<int> answerInfoOption(int argc, const char* const* argv, const ProgramInfo& info,
                                    std::FILE* out = stdout);

}  // namespace common
