// Colour table files come from users and data-file notes: parse anything without harm.
#include <cstddef>
#include <cstdint>

#include "spectrograph/display/colour_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto palette = spectrograph::display::parseColourTable(bytes);
    if (palette.ok() && (palette->empty() || palette->back() != 0))
        __builtin_trap();
    return 0;
}
