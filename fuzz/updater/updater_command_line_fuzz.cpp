// The updater's command-line parser and the file name taken from a URL.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "updater/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const updater::UpdaterCommands commands = updater::ProcessCmd(text);
    // The raw text is tried as a URL too, so the file name reader sees arbitrary input even when
    // the parser finds no URL in it.
    for (const QString& url : {commands.url, text}) {
        const auto name = updater::updateFileName(url);
        // A refusal is fine; an accepted name must be one plain path component.
        if (name.ok() && (name->isEmpty() || *name == QLatin1String("..") ||
                          name->contains(QLatin1Char('/')) || name->contains(QLatin1Char('\\'))))
            __builtin_trap();
    }
    return 0;
}
