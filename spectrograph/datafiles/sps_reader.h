#pragma once
// The checks of a data file's bytes before anything of the program state changes: the header,
// the notes, the record layout they imply and the count of whole records. Bytes in, a layout or
// the refusal out; the loader and the fuzz target feed it from a file or from memory.

#include "common/result.h"
#include "spectrograph/state/file_header.h"
#include "spectrograph/state/run_state.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>

namespace spectrograph::datafiles {

// What a data file holds.
struct FileLayout {
    state::SpsHeader header;
    QByteArray notes;
    int64_t fileLength = 0;
    int64_t dataStart = 0;  // byte offset of the first record
    state::SweepGeometry geometry;
    int64_t numSweeps = 0;  // whole records only
};

// Notes longer than this are refused: no real block comes near it.
constexpr int32_t kMaxSpsNotesBytes = 16 * 1024 * 1024;
// The error code of a refusal shown under the "File Load Aborted" title.
constexpr int kTitledRefusal = 1;

// The data file shown in the charts, open for its screenfuls and its saves.
struct LoadedSps {
    std::unique_ptr<QIODevice> device;
    QString name;  // empty for a replay or a file held in memory
    int64_t length = 0;
    int64_t dataStart = 0;  // 0-based offset of the first record
    bool isOpen() const { return device && device->isOpen(); }
};

// Reads from the device's start; name is only for the messages.
common::Result<FileLayout> readSpsLayout(QIODevice& device, const QString& name, const state::RunState& run);

}  // namespace spectrograph::datafiles
