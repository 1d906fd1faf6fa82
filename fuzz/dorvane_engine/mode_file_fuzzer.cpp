// The .jmf reader on arbitrary bytes: it must return a table or an error, and a table it
// returns must survive a write and a second read unchanged.

#include "dorvane/engine/mode_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const common::Result<dorvane::engine::ModeTable> table = dorvane::engine::parseModeFile(bytes);
    if (!table.ok())
        return 0;
    if (table->ModeCount < 1 || table->ModeCount > dorvane::engine::kMaxModes)
        std::abort();
    const common::Result<dorvane::engine::ModeTable> again =
        dorvane::engine::parseModeFile(dorvane::engine::writeModeFile(table.value()));
    if (!again.ok() || again->ModeCount != table->ModeCount)
        std::abort();
    for (int i = 0; i < table->ModeCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!(again->ModeBounds[k] == table->ModeBounds[k]))
            std::abort();
    }
    return 0;
}
