// The first byte picks the chart width and the compression; the rest is a data file: header,
// notes and records. A file is either refused or loaded with its counted records inside it; every
// column of a screenful is one record long; notes written back always hold one whole block.

#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/tests/quiet_host.h"

#include <cstdint>
#include <cstdlib>

using namespace spectrograph;
using namespace spectrograph::datafiles;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20)
        return 0;
    const int chartWidth = 1 + (data[0] & 0x1F);
    const double perColumn = 0.5 + (data[0] >> 5) * 0.75;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    // The header and the notes reader straight from the bytes.
    if (const auto h = state::SpsHeader::decode(bytes); h.ok() && h->encode() != bytes.left(156))
        std::abort();
    const SplitNotes split = splitNotes(bytes);
    for (const QByteArray& entry : split.entries) {
        if (entry.isEmpty() || entry.contains('\xff'))
            std::abort();
    }

    state::RunState run;
    state::ShellState shell;
    state::ShellOptions options;
    state::CurrentData data_;
    state::RunTimes times;
    state::SaveState save;
    platform::fakes::MemorySettingsStore settings;
    platform::fakes::ScriptedPrompts prompts;
    prompts.onUnexpected = [](const platform::fakes::ScriptedPrompts::Asked&) {};
    testing::QuietSaveHost host;
    state::DisplayState chart;
    chart.ChartWidth = chartWidth;
    SpsFile file(run, shell, options, chart, data_, times, save, settings, prompts, host.uiWait(), host, host,
                 host);

    if (file.LoadBytes(bytes, QStringLiteral("fuzz.sps"))) {
        const int64_t recordBytes = run.geometry.SweepBytes;
        // The start may move forward to the first sync bytes; the count then shrinks with it.
        if (times.sweeps < 0 || file.dataStart() + times.sweeps * recordBytes > file.LoadedFileLength())
            std::abort();
        chart.SweepsPerColumn = perColumn;
        file.LoadChunk(data[0] % 3);
        const Chunk& chunk = file.lastChunk();
        if (chunk.columns.size() > chartWidth)
            std::abort();
        for (const QByteArray& column : chunk.columns) {
            if (column.size() != recordBytes)
                std::abort();
        }
        const QByteArray notes = file.GetModifiedNotes();
        const SplitNotes again = splitNotes(notes);
        if (!again.hasBlock || notes.count("*[[*") != 1 || notes.count("*]]*") != 1)
            std::abort();
    }
    return 0;
}
