// The options a program reads before it opens a window system.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/program_info.h"

namespace common {
namespace {

// The usage text has several lines; error messages are expected to quote its first line, while
// help prints all of it.
constexpr ProgramInfo kInfo{"prog", "1.2.3", "does a thing",
                            "usage: prog [FILE]\n\n  FILE  the file to open\n"};

// An empty rc means that no option was answered and the program should go on starting; otherwise
// rc is the exit code.
struct Answer {
    std::optional<int> rc;
    std::string out;
    std::string err;
};

// Rewinds first, because the writer left the position at the end. It also closes the file, so f
// must not be used afterwards.
std::string contents(std::FILE* f) {
    std::rewind(f);
    std::string text;
    // The character stays an int until it is compared, so that a 0xFF byte is not mistaken for
    // EOF.
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
        text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

Answer answer(std::vector<const char*> args) {
    // The program name takes the place of argv[0], so the test cases list the real arguments
    // alone.
    args.insert(args.begin(), "prog");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Answer a;
    a.rc = answerInfoOption(static_cast<int>(args.size()), args.data(), kInfo, out, err);
    a.out = contents(out);
    a.err = contents(err);
    return a;
}

TEST(ProgramInfo, QtOptionsAndOwnArgumentsLetTheProgramStart) {
    const std::vector<std::vector<const char*>> cases = {
        {},
        {"file.sps"},
        {"-"},
        {"-platform", "offscreen"},
        {"--platform", "offscreen", "file.sps"},
        {"-style=fusion", "-reverse"},
        {"-display", ":1", "-geometry", "100x100"},
    };
    for (const auto& args : cases) {
        const Answer a = answer(args);
        // front() on an empty vector is undefined, and the first case has no arguments.
        EXPECT_FALSE(a.rc.has_value()) << (args.empty() ? "" : args.front());
        EXPECT_TRUE(a.out.empty() && a.err.empty()) << a.out << a.err;
    }
}

TEST(ProgramInfo, HelpVersionAndUnknownOptions) {
    struct Case {
        std::vector<const char*> args;
        int rc;
        std::string out;
        std::string err;
    };
    const std::string help = "prog 1.2.3: does a thing\n\nusage: prog [FILE]\n\n  FILE  the file to open\n";
    // A Qt option before --version does not hide it. An unknown option gives exit code 2 and text
    // on the error stream alone. -reverse takes no value, so -reverse=1 is unknown although
    // -reverse is accepted above.
    const Case cases[] = {
        {{"--version"}, 0, "prog 1.2.3\n", ""},
        {{"-platform", "offscreen", "--version"}, 0, "prog 1.2.3\n", ""},
        {{"--bogus"}, 2, "", "prog: unknown option --bogus; usage: prog [FILE]\n"},
        {{"file.sps", "-x"}, 2, "", "prog: unknown option -x; usage: prog [FILE]\n"},
        {{"-reverse=1"}, 2, "", "prog: unknown option -reverse=1; usage: prog [FILE]\n"},
    };
    for (const Case& c : cases) {
        const Answer a = answer(c.args);
        EXPECT_EQ(a.rc, c.rc) << c.args.back();
        EXPECT_EQ(a.out, c.out);
        EXPECT_EQ(a.err, c.err);
    }
    for (const char* option : {"--help", "-h"}) {
        const Answer a = answer({option});
        EXPECT_EQ(a.rc, 0);
        // Compares the beginning alone, because a list of the common options follows the program's
        // own usage text.
        EXPECT_EQ(a.out.substr(0, help.size()), help) << option;
        EXPECT_NE(a.out.find("-h, --help"), std::string::npos);
        EXPECT_TRUE(a.err.empty());
    }
}

}  // namespace
}  // namespace common
