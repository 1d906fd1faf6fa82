// Frame codec and the incremental reader.

#include "spectrograph/network/frames.h"

#include "common/number_text.h"
#include "common/text_1252.h"

namespace spectrograph::network {
namespace {

constexpr char kStart = '\xFE';
constexpr char kCommandTag = '\xFC';
constexpr char kSweepTag = '\xFD';
constexpr char kEnd = '\xFF';

bool isTagAt(const QByteArray& buf, qsizetype i) {
    if (i + 1 >= buf.size())
        return false;
    const char a = buf[i];
    return a == buf[i + 1] && (a == kCommandTag || a == kSweepTag);
}

// The four code characters read as far as they form a number; -1 when none.
int codeOf(const char* p) {
    int code = -1;
    for (int i = 0; i < 4; ++i) {
        if (p[i] < '0' || p[i] > '9')
            break;
        code = (code < 0 ? 0 : code * 10) + (p[i] - '0');
    }
    return code;
}

}  // namespace

QByteArray commandFrame(int code, QByteArrayView payload) {
    QByteArray out;
    out.reserve(kCommandFrameOverhead + payload.size());
    out.append("\xFE\xFE\xFC\xFC", 4);
    out.append(QByteArray::number(code).rightJustified(4, '0').right(4));
    out.append(payload.data(), payload.size());
    out.append("\xFF\xFF", 2);
    return out;
}

QByteArray commandFrameText(QByteArrayView codeAndPayload) {
    QByteArray out;
    out.reserve(6 + codeAndPayload.size());
    out.append("\xFE\xFE\xFC\xFC", 4);
    out.append(codeAndPayload.data(), codeAndPayload.size());
    out.append("\xFF\xFF", 2);
    return out;
}

QByteArray sweepFrame(QByteArrayView record, int sweepBytes) {
    if (sweepBytes < 4 || record.size() < sweepBytes)
        return {};
    QByteArray out;
    out.reserve(sweepBytes + kSweepFrameOverhead);
    out.append("\xFE\xFE\xFD\xFD", 4);
    const QByteArrayView tail = record.last(sweepBytes);
    out.append(tail.data(), sweepBytes - 2);
    out.append("\xFF\xFF\xFF\xFF", 4);
    return out;
}

QByteArray numberPayload(double value) {
    return common::strText(value).toLatin1();
}
QByteArray trimmedNumberPayload(double value) {
    return common::plainText(value).toLatin1();
}
QByteArray textPayload(const QString& text) {
    return common::toWindows1252(text);
}

QByteArray fixedWidthPayload(const QString& text, int width) {
    QByteArray bytes = common::toWindows1252(text).left(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

QByteArray pairPayload(double a, double b) {
    return numberPayload(a) + '|' + numberPayload(b);
}

QByteArray triplePayload(double a, double b, double c) {
    return numberPayload(a) + '|' + numberPayload(b) + '|' + numberPayload(c);
}

double payloadValue(QByteArrayView payload) {
    return common::val(payload.toByteArray());
}

QByteArray sweepRecordOf(const Frame& frame, int sweepBytes) {
    if (frame.kind != Frame::Kind::Sweep || sweepBytes < 4 || frame.bytes.size() != sweepBytes)
        return {};
    QByteArray record = frame.bytes;
    record[sweepBytes - 2] = kStart;
    record[sweepBytes - 1] = kStart;
    return record;
}

FrameReader::FrameReader(int keptBytesLimit) : m_limit(keptBytesLimit < 64 ? 64 : keptBytesLimit) {}

QList<Frame> FrameReader::feed(QByteArrayView bytes) {
    QList<Frame> frames;
    QByteArray buf = m_kept;
    buf.append(bytes.data(), bytes.size());
    const qsizetype size = buf.size();
    qsizetype pos = 0;
    QByteArray rest;

    for (;;) {
        const qsizetype s = buf.indexOf("\xFE\xFE", pos);
        if (s < 0) {
            // No start marker: drop, but a lone FE at the end may begin the next marker.
            if (size > pos && buf[size - 1] == kStart)
                rest = QByteArray(1, kStart);
            break;
        }
        qsizetype e = buf.indexOf("\xFF\xFF", s + 2);
        if (e < 0) {
            rest = buf.mid(s);
            break;
        }
        while (e + 2 < size && buf[e + 2] == kEnd)
            ++e;
        const bool runReachesEnd = e + 2 == size;

        // Garbage with a stray start marker before a real frame: begin at the last marker that
        // is followed by a tag (this also takes the right pair out of a run of FE bytes).
        qsizetype start = s;
        for (qsizetype i = e - 2; i >= s; --i) {
            if (buf[i] == kStart && buf[i + 1] == kStart && isTagAt(buf, i + 2)) {
                start = i;
                break;
            }
        }
        const qsizetype bodyAt = start + 2;
        const qsizetype bodyLen = e - bodyAt;
        const bool sweepBody = bodyLen >= 2 && buf[bodyAt] == kSweepTag && buf[bodyAt + 1] == kSweepTag;
        if (sweepBody && runReachesEnd && m_sweepBytes > 0 &&
            (size - start) < m_sweepBytes + kSweepFrameOverhead) {
            // The closing FF bytes may be the sync bytes of a sweep whose end is still coming.
            rest = buf.mid(start);
            break;
        }
        pos = e + 2;
        if (bodyLen <= 2)
            continue;
        if (sweepBody) {
            frames.append(Frame{Frame::Kind::Sweep, 0, buf.mid(bodyAt + 2, bodyLen - 2)});
        } else if (buf[bodyAt] == kCommandTag && buf[bodyAt + 1] == kCommandTag && bodyLen >= 6) {
            frames.append(Frame{Frame::Kind::Command, codeOf(buf.constData() + bodyAt + 2),
                                buf.mid(bodyAt + 6, bodyLen - 6)});
        } else {
            ++m_droppedFrames;
        }
    }

    if (rest.size() > m_limit) {
        ++m_resyncs;
        const qsizetype last = rest.lastIndexOf("\xFE\xFE");
        if (last > 0 && rest.size() - last <= m_limit)
            rest = rest.mid(last);
        else
            rest.clear();
    }
    m_kept = rest;
    return frames;
}

}  // namespace spectrograph::network
