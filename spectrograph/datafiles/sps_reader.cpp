/*
 * Checks a data file and works out where its sweep records lie, without changing the program's
 * state. The path runs from header to notes to record size to sweep count, and each step relies on
 * the one before: the notes decide whether two receivers were recorded, which sets the bytes per
 * record and so the count. A step that fails returns a message for the user in place of a layout.
 */
#include "spectrograph/datafiles/sps_reader.h"

#include "common/number_text.h"
#include "spectrograph/datafiles/notes_block.h"
#include "spectrograph/state/receiver_kind.h"

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The channel count and layout of a file follow from the header and the dual marks of the notes.
bool notesMarkDual(const QByteArray& notes, const state::RunState& run) {
    // The few entries that decide the record size, applied in block order as the reader does.
    const SplitNotes split = splitNotes(notes);
    bool dual = false;
    int32_t rcvr = run.RCVR;
    int32_t adc = run.ADCres;
    // A block resets the receiver just as StripNotes does, so the receiver in use cannot decide
    // the record size of a file whose notes name none.
    if (split.hasBlock)
        rcvr = -1;
    for (const QByteArray& raw : split.entries) {
        const auto e = matchEntry(raw, mainWindowKeys());
        if (!e)
            continue;
        if (e->key == NoteKey::DUALSPECFILE) {
            dual = e->value.trimmed().toUpper() == "TRUE";
        } else if (e->key == NoteKey::ADCRES) {
            if (const auto v = common::toInt32(common::val(e->value)); v.ok())
                adc = *v;
        } else if (e->key == NoteKey::RCVR) {
            if (e->value.isEmpty()) {
                // The order must match applyReceiverEntry, or the layout worked out here would
                // differ from the receiver set when the notes are applied.
                if (dual)
                    rcvr = 5;
                else if (adc == 1024)
                    rcvr = 0;
                else if (adc == 4095)
                    rcvr = 6;
            } else if (const auto v = common::toInt32(common::val(e->value)); v.ok()) {
                rcvr = *v;
            }
        }
    }
    // Either sign is enough: the dual mark or a receiver kind that has two receivers.
    return dual || state::hasTwoReceivers(state::receiverKindFrom(rcvr));
}

}  // namespace

common::Result<FileLayout> readSpsLayout(QIODevice& file, const QString& path, const state::RunState& run) {
    using R = common::Result<FileLayout>;
    const QString corrupted = QStringLiteral("The file: ") + path + kCrLf +
                              QStringLiteral("Is corrupted or not a valid data file.");
    if (!file.seek(0))
        return R::failure(QStringLiteral("There was an error loading ") + path + kCrLf + file.errorString());
    FileLayout layout;
    layout.fileLength = file.size();
    const QByteArray head = file.read(state::SpsHeader::kBytes);
    const auto header = state::SpsHeader::decode(head);
    if (layout.fileLength < state::SpsHeader::kBytes || !header.ok()) {
        return R::failure(
            QStringLiteral("The file: ") + path + kCrLf + QStringLiteral("Appears to have no data."),
            kTitledRefusal);
    }
    layout.header = *header;
    const int64_t notesLength = layout.header.NotesLength;
    // The lengths come from the file, so they are checked before the read below uses them. The
    // notes may at most fill what follows the header.
    if (layout.header.NumChannels < state::SweepGeometry::kMinChannels ||
        layout.header.NumChannels > state::SweepGeometry::kMaxChannels || notesLength < 0 ||
        notesLength > layout.fileLength - state::SpsHeader::kBytes || notesLength > kMaxSpsNotesBytes)
        return R::failure(corrupted, kTitledRefusal);
    layout.notes = file.read(notesLength);
    if (layout.notes.size() != notesLength)
        return R::failure(QStringLiteral("There was an error loading ") + path + kCrLf + file.errorString());
    layout.dataStart = state::SpsHeader::kBytes + notesLength;

    // A copy of the run state is adjusted, so a refused file leaves the real one untouched. Its
    // network and receiver fields are cleared to keep the current session from influencing the
    // file's layout.
    state::RunState probe = run;
    probe.LoadingFile = true;
    probe.NetworkRcvrIsDual = false;
    probe.DualSpecFile = notesMarkDual(layout.notes, run);
    probe.RCVR = -1;
    layout.geometry = state::SweepGeometry::make(layout.header.NumChannels, probe.twoReceivers());
    // A trailing partial record is not a sweep.
    layout.numSweeps = (layout.fileLength - layout.dataStart) / layout.geometry.SweepBytes;
    // Whole records count: data 1.9 records long gives 1 and is refused, while exactly 2 passes.
    if (layout.numSweeps < 2) {
        return R::failure(QStringLiteral("There are less than two sweeps of spectral data") + kCrLf +
                          QStringLiteral("in this file:") + kCrLf + kCrLf + path + kCrLf + kCrLf +
                          QStringLiteral("Load is Aborted."));
    }
    return layout;
}

}  // namespace spectrograph::datafiles
