#pragma once
// Frames of the server/client protocol. A command frame is FE FE FC FC, four code digits, an
// 8-bit text payload and FF FF; a sweep frame is FE FE FD FD, a sweep record whose two sync
// bytes are sent as FF FF, and FF FF. There is no length field: frames are found by their
// markers alone, so the readers keep the bytes of an unfinished frame for the next read.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstdint>

namespace spectrograph::network {

inline constexpr std::uint16_t kDefaultServerPort = 3627;
inline constexpr int kCommandFrameOverhead = 10;  // markers, tag and code
inline constexpr int kSweepFrameOverhead = 6;     // start marker, tag, end marker
inline constexpr int kDefaultKeptBytesLimit = 256 * 1024;

// Command frame with a four-digit code (0..9999, written with leading zeros) and the payload.
QByteArray commandFrame(int code, QByteArrayView payload = {});
// Command frame around a text that already starts with the code ("5030" + name).
QByteArray commandFrameText(QByteArrayView codeAndPayload);
// Sweep frame of the last sweepBytes bytes of record, sync bytes replaced by FF FF; empty when
// the record is shorter than sweepBytes or sweepBytes is below 4.
QByteArray sweepFrame(QByteArrayView record, int sweepBytes);

// Payload forms.
QByteArray numberPayload(double value);                        // " 400", "-81.3"
QByteArray trimmedNumberPayload(double value);                 // "400"
QByteArray textPayload(const QString& text);                   // Windows-1252
QByteArray fixedWidthPayload(const QString& text, int width);  // cut or blank-padded
QByteArray pairPayload(double a, double b);
QByteArray triplePayload(double a, double b, double c);
// The leading number of a payload ("." as decimal point, blanks skipped); 0 when none.
double payloadValue(QByteArrayView payload);

struct Frame {
    enum class Kind { Command, Sweep };
    Kind kind = Kind::Command;
    // Command: the code read from the four characters after the tag, as far as they form a
    // number (-1 when they do not start with a digit). Sweep: 0.
    int code = 0;
    // Command: the payload. Sweep: the frame body without its tag (the record, sync as FF FF).
    QByteArray bytes;
};

// The sweep record of a sweep frame as the reader gives it, sync bytes set back to FE FE;
// empty when its length is not sweepBytes.
QByteArray sweepRecordOf(const Frame& frame, int sweepBytes);

// Finds frames in a byte stream read in pieces. Bytes before a start marker are skipped, a
// body that begins with neither tag or is too short is dropped, and the bytes of a frame whose
// end has not arrived are kept, up to a bound: past it the reader drops what it holds up to the
// latest start marker (everything, when that is still too much) and counts a resync.
class FrameReader {
public:
    explicit FrameReader(int keptBytesLimit = kDefaultKeptBytesLimit);

    // Sweep record length the reading side expects (0 when it takes no sweeps). A sweep frame
    // whose closing run of FF bytes reaches the end of what has arrived, and that is still
    // shorter than a whole frame of this record length, is kept until more bytes arrive.
    void setSweepBytes(int sweepBytes) { m_sweepBytes = sweepBytes; }
    int sweepBytes() const { return m_sweepBytes; }

    // Frames every complete frame of kept bytes + bytes, in stream order; keeps the rest.
    QList<Frame> feed(QByteArrayView bytes);
    void clear() { m_kept.clear(); }

    qsizetype keptBytes() const { return m_kept.size(); }
    std::int64_t resyncs() const { return m_resyncs; }
    std::int64_t droppedFrames() const { return m_droppedFrames; }

private:
    QByteArray m_kept;
    int m_limit;
    int m_sweepBytes = 0;
    std::int64_t m_resyncs = 0;
    std::int64_t m_droppedFrames = 0;
};

}  // namespace spectrograph::network
