/*
 * Reads and writes the notes of a data file as bytes. For reading, splitNotes parts the free text
 * from the block, matchEntry finds an entry's key from the caller's list, and noteNumber,
 * noteFrequency, indexPair and clockMessage turn the value after the key into something usable.
 * For writing, buildNotes joins the same pieces in a fixed order, spelling the keys through
 * keyText, so both directions share one spelling. The markers and byte 255 are the only structure,
 * so free text and text values must go through markerSafe or blockSafe before they are joined. No
 * state is kept between calls.
 */
#include "spectrograph/datafiles/notes_block.h"

#include "common/lat_lng.h"
#include "common/number_text.h"
#include "common/text_1252.h"

#include <array>

namespace spectrograph::datafiles {

namespace {

using K = NoteKey;

// No key text here begins with another key's text, so the order of a list does not change which
// key matches. A new key that starts with an existing one would have to stand before it, because
// matchEntry takes the first hit.
constexpr std::array kMainKeys{K::LoggedUsingUT,
                               K::SWEEPS,
                               K::LOWF,
                               K::HIF,
                               K::STEPS,
                               K::DUALSPECFILE,
                               K::ADCRES,
                               K::BANNER0,
                               K::BANNER1,
                               K::ANTENNAPOLARIZATION0,
                               K::ANTENNAPOLARIZATION1,
                               K::ANTENNAAZIMUTH,
                               K::ANTENNAELEVATION,
                               K::ANTENNATYPE,
                               K::CLOCKMSG,
                               K::RCVR,
                               K::COLORFILE,
                               K::COLOROFFSET0,
                               K::COLOROFFSET1,
                               K::COLORGAIN0,
                               K::COLORGAIN1,
                               K::CAXF,
                               K::CAX1,
                               K::CAX2};
// The editor's list leaves out the clock messages, the colour settings and the correction tables;
// matchEntry gives nullopt for those entries when called with it.
constexpr std::array kEditorKeys{K::LoggedUsingUT,
                                 K::SWEEPS,
                                 K::LOWF,
                                 K::HIF,
                                 K::STEPS,
                                 K::RCVR,
                                 K::DUALSPECFILE,
                                 K::ADCRES,
                                 K::BANNER0,
                                 K::BANNER1,
                                 K::ANTENNAPOLARIZATION0,
                                 K::ANTENNAPOLARIZATION1,
                                 K::ANTENNAAZIMUTH,
                                 K::ANTENNAELEVATION,
                                 K::ANTENNATYPE};
// Differs from the main window's list in content only by lacking ANTENNATYPE.
constexpr std::array kCombineKeys{K::LoggedUsingUT,
                                  K::SWEEPS,
                                  K::LOWF,
                                  K::HIF,
                                  K::STEPS,
                                  K::DUALSPECFILE,
                                  K::RCVR,
                                  K::ADCRES,
                                  K::BANNER0,
                                  K::BANNER1,
                                  K::ANTENNAPOLARIZATION0,
                                  K::ANTENNAPOLARIZATION1,
                                  K::ANTENNAAZIMUTH,
                                  K::ANTENNAELEVATION,
                                  K::CLOCKMSG,
                                  K::COLORFILE,
                                  K::COLOROFFSET0,
                                  K::COLOROFFSET1,
                                  K::COLORGAIN0,
                                  K::COLORGAIN1,
                                  K::CAXF,
                                  K::CAX1,
                                  K::CAX2};

// Plain number text: " 5", "-5"; trimmed: "5".
QByteArray plain(double value) {
    return common::toWindows1252(common::strText(value));
}
// Singles have their own formatter because a float widened to double shows its rounding error:
// 1.1f would come out as 1.10000002384.
QByteArray plainSingle(float value) {
    return common::toWindows1252(common::strTextSingle(value));
}
QByteArray trimmed(double value) {
    return plain(value).trimmed();
}
// The conversion comes first because byte 255 is an ordinary letter in Windows-1252; only the
// converted bytes show whether the text holds the entry end.
QByteArray text(const QString& value) {
    return blockSafe(common::toWindows1252(value));
}

// Writes the value as it comes, so a caller passes number text or something already cleaned by
// text(). SWEEPS with 120 becomes "SWEEPS120" followed by byte 255.
void entry(QByteArray& out, NoteKey key, const QByteArray& value) {
    out += keyText(key);
    out += value;
    out += kEntryEnd;
}

QByteArray indexPairText(int index, double value) {
    return plain(index) + '|' + plain(value);
}

}  // namespace

// These spellings are the file format: changing one makes its entries in existing files
// unreadable. They are compared with letter case, and "Logged Using UT" contains blanks.
QByteArray keyText(NoteKey key) {
    switch (key) {
        case K::LoggedUsingUT:
            return QByteArrayLiteral("Logged Using UT");
        case K::SWEEPS:
            return QByteArrayLiteral("SWEEPS");
        case K::LOWF:
            return QByteArrayLiteral("LOWF");
        case K::HIF:
            return QByteArrayLiteral("HIF");
        case K::STEPS:
            return QByteArrayLiteral("STEPS");
        case K::DUALSPECFILE:
            return QByteArrayLiteral("DUALSPECFILE");
        case K::ADCRES:
            return QByteArrayLiteral("ADCRES");
        case K::BANNER0:
            return QByteArrayLiteral("BANNER0");
        case K::BANNER1:
            return QByteArrayLiteral("BANNER1");
        case K::ANTENNAPOLARIZATION0:
            return QByteArrayLiteral("ANTENNAPOLARIZATION0");
        case K::ANTENNAPOLARIZATION1:
            return QByteArrayLiteral("ANTENNAPOLARIZATION1");
        case K::ANTENNAAZIMUTH:
            return QByteArrayLiteral("ANTENNAAZIMUTH");
        case K::ANTENNAELEVATION:
            return QByteArrayLiteral("ANTENNAELEVATION");
        case K::ANTENNATYPE:
            return QByteArrayLiteral("ANTENNATYPE");
        case K::CLOCKMSG:
            return QByteArrayLiteral("CLOCKMSG");
        case K::RCVR:
            return QByteArrayLiteral("RCVR");
        case K::COLORFILE:
            return QByteArrayLiteral("COLORFILE");
        case K::COLOROFFSET0:
            return QByteArrayLiteral("COLOROFFSET0");
        case K::COLOROFFSET1:
            return QByteArrayLiteral("COLOROFFSET1");
        case K::COLORGAIN0:
            return QByteArrayLiteral("COLORGAIN0");
        case K::COLORGAIN1:
            return QByteArrayLiteral("COLORGAIN1");
        case K::CORRECTIONFILENAME:
            return QByteArrayLiteral("CORRECTIONFILENAME");
        case K::CAXF:
            return QByteArrayLiteral("CAXF");
        case K::CAX1:
            return QByteArrayLiteral("CAX1");
        case K::CAX2:
            return QByteArrayLiteral("CAX2");
    }
    // Reached only with a value outside the enumeration. The empty text would begin every entry,
    // so such a key must not get into a key list.
    return {};
}

// The spans point at constant arrays that live as long as the program, so a caller may keep them.
std::span<const NoteKey> mainWindowKeys() {
    return kMainKeys;
}
std::span<const NoteKey> headerEditorKeys() {
    return kEditorKeys;
}
std::span<const NoteKey> combineToolKeys() {
    return kCombineKeys;
}

// Looks for the first opening and the first closing marker. Text after the closing marker is in
// neither part of the result when a block is found.
SplitNotes splitNotes(const QByteArray& notes) {
    SplitNotes out;
    const qsizetype start = notes.indexOf(kBlockStart);
    const qsizetype end = notes.indexOf(kBlockEnd);
    // Both markers are four bytes long and may not share one: in "*[[*]]*" the opening is at 0 and
    // the closing at 3, which is less than 0 + 4, so the whole text stays free notes.
    if (start < 0 || end < 0 || end < start + 4) {
        out.freeNotes = notes;
        return out;
    }
    out.hasBlock = true;
    out.freeNotes = notes.left(start);
    const QByteArray body = notes.mid(start + 4, end - start - 4);
    for (const QByteArray& piece : body.split(kEntryEnd)) {
        // Each entry ends with byte 255, so the split leaves an empty piece after the last one; it
        // is dropped here.
        if (!piece.isEmpty())
            out.entries.append(piece);
    }
    return out;
}

// The value is whatever follows the key, unchanged: "LOWF18000" gives LOWF and "18000". A leading
// blank from plain() stays in the value.
std::optional<NoteEntry> matchEntry(const QByteArray& entry, std::span<const NoteKey> keys) {
    for (const NoteKey key : keys) {
        const QByteArray k = keyText(key);
        if (entry.startsWith(k))
            return NoteEntry{key, entry.mid(k.size())};
    }
    return std::nullopt;
}

double noteNumber(const QByteArray& value) {
    return common::val(value);
}

// ValPoint works on a QString, so the bytes are decoded first; noteNumber reads the bytes
// directly.
double noteFrequency(const QByteArray& value) {
    return common::ValPoint(common::fromWindows1252(value));
}

std::optional<IndexPair> indexPair(const QByteArray& value) {
    const qsizetype bar = value.indexOf('|');
    if (bar < 0)
        return std::nullopt;
    // "3|0.5" gives index 3 and value 0.5. Only the first bar divides. The index comes back as a
    // double with no range check, so the caller must check it before using it on an array.
    return IndexPair{common::val(value.left(bar)), common::val(value.mid(bar + 1))};
}

// Steps over blanks, one sign, then digits and points: "12 Clock set" gives "Clock set". Each step
// is bounded by the size, so a value that is only a number gives an empty message.
QByteArray clockMessage(const QByteArray& value) {
    qsizetype i = 0;
    while (i < value.size() && value[i] == ' ')
        ++i;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        ++i;
    while (i < value.size() && ((value[i] >= '0' && value[i] <= '9') || value[i] == '.'))
        ++i;
    // Only one blank belongs to the format; further blanks are part of the message and are kept.
    if (i < value.size() && value[i] == ' ')
        ++i;
    return value.mid(i);
}

// Byte 255 goes first, since removing it can bring the parts of a marker together: "*[", byte 255,
// "[*" becomes "*[[*", which markerSafe then breaks up.
QByteArray blockSafe(QByteArray text) {
    text.replace(kEntryEnd, QByteArray());
    return markerSafe(std::move(text));
}

QByteArray markerSafe(QByteArray text) {
    // Replacing may join new markers ("*[*[[**"), and a text ending in "*[[" or "*]]" would
    // form one with the "*[[*" that follows it, so repeat until none is left.
    for (;;) {
        // Every change below shortens the text, so the loop ends. Clean text passes through
        // unchanged.
        if (text.contains(kBlockStart) || text.contains(kBlockEnd)) {
            text.replace(kBlockStart, "[[");
            text.replace(kBlockEnd, "]]");
        } else if (text.endsWith("*[[") || text.endsWith("*]]")) {
            // Takes out the star before the brackets. "**[[" needs two rounds: first "*[[", then
            // "[[".
            text.remove(text.size() - 3, 1);
        } else {
            return text;
        }
    }
}

// Numbers go in directly and strings through text(). The second receiver's polarization, offset
// and gain are written only when dual is set, so a reader of a single file finds no such entries.
QByteArray buildNotes(const NotesSnapshot& s) {
    QByteArray out = markerSafe(s.freeNotes);
    out += kBlockStart;
    entry(out, K::SWEEPS, trimmed(static_cast<double>(s.sweeps)));
    entry(out, K::LOWF, trimmed(s.lowF));
    entry(out, K::HIF, trimmed(s.hiF));
    entry(out, K::STEPS, trimmed(s.numChannels));
    entry(out, K::DUALSPECFILE, common::boolText(s.dual).toLatin1());
    entry(out, K::ADCRES, trimmed(s.adcRes));
    entry(out, K::BANNER0, text(s.banner0));
    entry(out, K::BANNER1, text(s.banner1));
    entry(out, K::ANTENNATYPE, text(s.antennaType));
    entry(out, K::ANTENNAAZIMUTH, plain(s.antennaAzimuth));
    entry(out, K::ANTENNAELEVATION, plain(s.antennaElevation));
    entry(out, K::ANTENNAPOLARIZATION0, text(s.antennaPolarization0));
    if (s.dual)
        entry(out, K::ANTENNAPOLARIZATION1, text(s.antennaPolarization1));
    entry(out, K::RCVR, trimmed(s.rcvr));
    entry(out, K::COLORFILE, text(s.colorFileName));
    entry(out, K::COLOROFFSET0, plain(s.fixedColorOffset));
    if (s.dual)
        entry(out, K::COLOROFFSET1, plain(s.fixedColorOffset2));
    entry(out, K::COLORGAIN0, plainSingle(s.colorGain));
    if (s.dual)
        entry(out, K::COLORGAIN1, plainSingle(s.colorGain2));
    if (s.correctionLoaded) {
        entry(out, K::CORRECTIONFILENAME, text(s.correctionFileName));
        // correctionArray sets the length for all three tables. When it is empty, upper is -1 and
        // no pairs are written; a shorter frequency or second table is filled up with 0.
        const int upper = static_cast<int>(s.correctionArray.size()) - 1;
        for (int i = 0; i <= upper; ++i)
            entry(out, K::CAXF, indexPairText(i, i < s.correctionFreqs.size() ? s.correctionFreqs[i] : 0));
        for (int i = 0; i <= upper; ++i)
            entry(out, K::CAX1, indexPairText(i, s.correctionArray[i]));
        if (s.writeCorrection2) {
            for (int i = 0; i <= upper; ++i)
                entry(out, K::CAX2,
                      indexPairText(i, i < s.correctionArray2.size() ? s.correctionArray2[i] : 0));
        }
    }
    // The number before the message is the list index, beginning at 1, and the blank after it is
    // the one clockMessage removes.
    for (int i = 1; i < s.clockMsgs.size(); ++i)
        entry(out, K::CLOCKMSG, trimmed(i) + ' ' + text(s.clockMsgs[i]));
    out += kBlockEnd;
    return out;
}

}  // namespace spectrograph::datafiles
