/*
 * Walks the command line from left to right and stops at the first argument that settles the
 * outcome; if none does, the result is empty and the program may start. Two name tables tell Qt's
 * options apart from unknown ones and say which of them bring a value that has to be stepped over.
 * Because the first decisive argument wins, "--bogus --help" is reported as unknown while "--help
 * --bogus" prints the help.
 */
#include "common/program_info.h"

#include <cstring>
#include <string_view>

namespace common {

namespace {

// The options QGuiApplication, QApplication and the X11 platform plugin take for themselves,
// written with one dash or two, the value as the next argument or after "=".
constexpr std::string_view kQtOptionsWithValue[] = {"platform",
                                                    "platformpluginpath",
                                                    "platformtheme",
                                                    "plugin",
                                                    "qwindowgeometry",
                                                    "geometry",
                                                    "qwindowicon",
                                                    "icon",
                                                    "qwindowtitle",
                                                    "title",
                                                    "session",
                                                    "display",
                                                    "name",
                                                    "style",
                                                    "stylesheet",
                                                    "visual",
                                                    "qmljsdebugger"};
// These take no value, so a form with one attached, such as "-sync=1", is not matched here and
// ends as an unknown option.
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

template <std::size_t N>
bool listed(const std::string_view (&names)[N], std::string_view name) {
    for (const std::string_view known : names)
        if (known == name)
            return true;
    return false;
}

}  // namespace

std::optional<int> answerInfoOption(int argc, const char* const* argv, const ProgramInfo& info,
                                    std::FILE* out, std::FILE* err) {
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::fprintf(out, "%s %s\n", info.name, info.version);
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            std::fprintf(out,
                         "%s %s: %s\n\n%s"
                         "  -h, --help  show this text and exit\n"
                         "  --version   show the version and exit\n\n"
                         "Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n",
                         info.name, info.version, info.summary, info.usage);
            return 0;
        }
        // A lone "-" and anything not starting with "-" is the program's own argument.
        if (arg.size() < 2 || arg.front() != '-')
            continue;
        // For "--platform=xcb" two dashes go, "=" is found at index 8 and the name becomes
        // "platform"; without "=" the later substr(0, npos) keeps the whole name.
        std::string_view name = arg.substr(arg.starts_with("--") ? 2 : 1);
        const std::size_t equals = name.find('=');
        const bool valueAttached = equals != std::string_view::npos;
        name = name.substr(0, equals);
        if (listed(kQtOptionsWithValue, name)) {
            // Steps over the value, so that in "-title --help" the second word is a title and not
            // a request for help. If the value is missing, i passes argc and the loop ends.
            if (!valueAttached)
                ++i;
            continue;
        }
        if (!valueAttached && listed(kQtFlags, name))
            continue;
        const std::string_view usage = info.usage;
        const std::string_view usageLine = usage.substr(0, usage.find('\n'));
        // The precision arguments are needed because usageLine points into the longer usage text
        // and has no terminating null at its own end.
        std::fprintf(err, "%s: unknown option %.*s; %.*s\n", info.name, static_cast<int>(arg.size()),
                     arg.data(), static_cast<int>(usageLine.size()), usageLine.data());
        return 2;
    }
    return std::nullopt;
}

}  // namespace common
