#include "common/program_info.h"

#include <cstring>

namespace common {

std::optional<int> answerInfoOption(int argc, const char* const* argv, const ProgramInfo& info,
                                    std::FILE* out) {
    if (argc != 2 || argv[1] == nullptr)
        return std::nullopt;
    if (std::strcmp(argv[1], "--version") == 0) {
        std::fprintf(out, "%s %s\n", info.name, info.version);
        return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(out,
                     "%s %s: %s\n\n%s"
                     "  --help     show this text and exit\n"
                     "  --version  show the version and exit\n\n"
                     "Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n",
                     info.name, info.version, info.summary, info.usage);
        return 0;
    }
    return std::nullopt;
}

}  // namespace common
