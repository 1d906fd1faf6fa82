// Frame bytes, and the reader fed in pieces.

#include "spectrograph/network/frames.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <optional>
#include <set>
#include <variant>

namespace spectrograph::network {
namespace {

QByteArray hex(const char* text) {
    // fromHex skips characters that are not hex digits, so a typing error in an expected frame
    // shows as a shorter array and not as an error.
    return QByteArray::fromHex(text);
}

// A sweep record of `channels` big-endian values closed by FE FE.
QByteArray record(int channels, quint16 first = 0x0100) {
    QByteArray r;
    for (int i = 0; i < channels; ++i) {
        // The mask keeps values to 12 bits, so a high byte is at most 0F and two neighbouring
        // value bytes can't form a marker pair such as FE FE or FF FF. A low byte may still be FF.
        // A record has 2 * channels + 2 bytes: 802 for 400 channels.
        const quint16 v = static_cast<quint16>((first + i * 7) & 0x0FFF);
        r.append(char(v >> 8)).append(char(v & 0xFF));
    }
    r.append("\xFE\xFE", 2);
    return r;
}

// A command frame is FE FE FC FC, the code as four ASCII digits, the payload and FF FF. 5021
// becomes 35 30 32 31, and 20 is filled up to "0020", since the reader takes the code from four
// fixed places.
TEST(Frames, GoldenCommandFrames) {
    struct Case {
        int code;
        QByteArray payload;
        // The expected bytes are split into two literals where digits follow "\xFC": a hex escape
        // takes in every hex digit after it, so "\xFC1013" would be read as one oversized
        // character.
        QByteArray bytes;
    } cases[] = {
        {5021, {}, hex("FEFEFCFC35303231FFFF")},
        {1002, {}, hex("FEFEFCFC31303032FFFF")},
        {1018, numberPayload(400), hex("FEFEFCFC3130313820343030FFFF")},
        {1013, numberPayload(-81.3),
         QByteArray("\xFE\xFE\xFC\xFC"
                    "1013-81.3\xFF\xFF")},
        {20,
         {},
         QByteArray("\xFE\xFE\xFC\xFC"
                    "0020\xFF\xFF")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commandFrame(c.code, c.payload), c.bytes) << c.code;
    EXPECT_EQ(encode(from_client::ClientName{QStringLiteral("Jo")}), QByteArray("\xFE\xFE\xFC\xFC"
                                                                                "5030Jo\xFF\xFF"));
}

TEST(Frames, PayloadForms) {
    // A number that isn't negative carries a blank where the minus sign would stand; the trimmed
    // form leaves it out. In pairs and triples each number keeps its own blank or sign, with bars
    // between them.
    EXPECT_EQ(numberPayload(400), " 400");
    EXPECT_EQ(trimmedNumberPayload(400), "400");
    EXPECT_EQ(pairPayload(3, -1.5), " 3|-1.5");
    EXPECT_EQ(triplePayload(0, 2, 3), " 0| 2| 3");
    // Short texts are filled with blanks and long ones cut, so the receiving side can count on the
    // width.
    EXPECT_EQ(fixedWidthPayload(QStringLiteral("Obs"), 6), "Obs   ");
    EXPECT_EQ(fixedWidthPayload(QStringLiteral("ObservatoryName"), 4), "Obse");
    // Reading takes the number at the front and ignores what follows it. Text without a number
    // gives 0, so 0 alone does not tell a real zero from an unreadable payload; the decoders'
    // range checks have to deal with it.
    EXPECT_EQ(payloadValue(" 20.5MHz"), 20.5);
    EXPECT_EQ(payloadValue("abc"), 0);
}

TEST(Frames, SweepFrameOf400ChannelsIs808BytesAndReadsBack) {
    const QByteArray r = record(400);
    const QByteArray frame = sweepFrame(r, 802);
    // Four start bytes, 800 bytes of values and four FF bytes. The record's own closing FE FE does
    // not travel: FF FF takes its place in the frame, and sweepRecordOf has to give it back for
    // the comparison below to hold.
    ASSERT_EQ(frame.size(), 808);
    EXPECT_TRUE(frame.startsWith("\xFE\xFE\xFD\xFD"));
    EXPECT_TRUE(frame.endsWith("\xFF\xFF\xFF\xFF"));
    EXPECT_TRUE(r.endsWith("\xFE\xFE"));  // the caller's record is unchanged

    FrameReader reader;
    // The reader needs the record's size, here with its closing pair counted, before it is fed
    // sweeps. The same number is given to sweepFrame and sweepRecordOf.
    reader.setSweepBytes(802);
    const QList<Frame> frames = reader.feed(frame);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(sweepRecordOf(frames[0], 802), r);
    EXPECT_TRUE(sweepRecordOf(frames[0], 402).isEmpty());  // another geometry does not fit
    // A record whose size differs from the one announced gives no frame at all, so a damaged sweep
    // is not sent.
    EXPECT_TRUE(sweepFrame(r.left(100), 802).isEmpty());
}

TEST(Frames, LastValueWithLowByteFFArrivesIntact) {
    QByteArray r = record(50);
    // The third byte from the end is the last value's low byte, as FE FE closes the record. Value
    // 49 is 256 + 343 = 0x0257 and becomes 0x02FF. On the wire five FF bytes then follow each
    // other, and a reader that ended the frame at the first pair would lose part of the value.
    r[r.size() - 3] = '\xFF';
    FrameReader reader;
    reader.setSweepBytes(r.size());
    const QList<Frame> frames = reader.feed(sweepFrame(r, r.size()));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(sweepRecordOf(frames[0], r.size()), r);
}

// What a reader makes of one read.
TEST(Frames, ReaderCasesInOneRead) {
    const QByteArray a = commandFrame(1005, "one");
    const QByteArray b = commandFrame(2025, "2");
    struct Case {
        // Each case shows one rule for finding the next frame. Bytes outside a frame are skipped,
        // a lone FF included. A later start marker wins over an earlier one that led to nothing,
        // and in FE FE FE FC FC the last two FE count. A code with fewer than four characters
        // gives no command, while "50a0" is read as 50, its leading digits.
        const char* name;
        QByteArray input;
        QList<int> codes;  // codes of the command frames found, in order
        // The bytes held for the next read. An unfinished frame is kept from its start marker on:
        // FE FE FC FC "10" makes 6. A single FE at the end is kept because it may be the first
        // half of a marker; other garbage leaves 0.
        qsizetype kept;
    } cases[] = {
        {"two frames", a + b, {1005, 2025}, 0},
        {"garbage between", QByteArray("xx") + a + QByteArray("\x01\xFF junk") + b, {1005, 2025}, 0},
        {"garbage alone", QByteArray("no markers here"), {}, 0},
        {"short code ignored",
         QByteArray("\xFE\xFE\xFC\xFC"
                    "50\xFF\xFF") +
             b,
         {2025},
         0},
        {"body of one byte then a frame", QByteArray("\xFE\xFE\x41\xFF\xFF") + b, {2025}, 0},
        {"stray start marker before a frame", QByteArray("\xFE\xFE\x41\x42") + a, {1005}, 0},
        {"run of start bytes", QByteArray("\xFE") + a, {1005}, 0},
        {"digits then letter",
         QByteArray("\xFE\xFE\xFC\xFC"
                    "50a0\xFF\xFF"),
         {50},
         0},
        {"unfinished frame kept",
         a + QByteArray("\xFE\xFE\xFC\xFC"
                        "10"),
         {1005},
         6},
        {"trailing FE kept", a + QByteArray("\xFE"), {1005}, 1},
    };
    for (const auto& c : cases) {
        // A new reader for each case, so bytes kept by one can't complete a frame in the next.
        FrameReader reader;
        QList<int> codes;
        for (const Frame& f : reader.feed(c.input))
            if (f.kind == Frame::Kind::Command)
                codes << f.code;
        EXPECT_EQ(codes, c.codes) << c.name;
        EXPECT_EQ(reader.keptBytes(), c.kept) << c.name;
    }
}

TEST(Frames, GarbageLeavesKeptBytesAsTheyWere) {
    // One frame spread over three reads, with the cut in the middle of the code. The reader holds
    // 6 bytes, then 6 + 7 = 13, and gives out the frame once FF FF arrives.
    FrameReader reader;
    reader.feed(
        QByteArray("\xFE\xFE\xFC\xFC"
                   "10"));
    EXPECT_EQ(reader.keptBytes(), 6);
    reader.feed(QByteArray("05hello"));
    EXPECT_EQ(reader.keptBytes(), 13);
    const QList<Frame> frames = reader.feed(QByteArray("\xFF\xFF"));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].code, 1005);
    EXPECT_EQ(frames[0].bytes, "hello");
}

// A stream of mixed frames cut at random places gives the same frames as one read.
TEST(Frames, RandomSplitsGiveTheSameFrames) {
    QByteArray stream;
    QList<Frame> expected;
    for (int i = 0; i < 60; ++i) {
        // Every third frame is a sweep, which makes 20 sweeps and 40 commands. The sweeps with an
        // even i, every second one, end in a value with low byte FF, so the run of five FF bytes
        // is also cut at random places.
        if (i % 3 == 0) {
            QByteArray r = record(400, quint16(i * 13));
            if (i % 2 == 0)
                r[r.size() - 3] = '\xFF';
            stream += sweepFrame(r, 802);
            // Holds the record as it went in, with its closing FE FE, because that is what
            // sweepRecordOf returns for the received frame.
            expected.append(Frame{Frame::Kind::Sweep, 0, r});
        } else {
            const QByteArray payload = numberPayload(i * 1.5);
            stream += commandFrame(1000 + i, payload);
            expected.append(Frame{Frame::Kind::Command, 1000 + i, payload});
        }
    }
    // A fixed seed repeats the same cuts on every run, so a round that fails can be run again.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 200; ++round) {
        FrameReader reader;
        reader.setSweepBytes(802);
        QList<Frame> got;
        qsizetype pos = 0;
        while (pos < stream.size()) {
            // Even rounds use pieces of 1 to 40 bytes, which often cut markers and codes apart;
            // odd rounds go up to 900, more than a whole sweep frame of 808. bounded starts at 0,
            // so the added 1 keeps the loop moving.
            const qsizetype n = 1 + rng.bounded(round % 2 ? 900 : 40);
            for (const Frame& f :
                 reader.feed(QByteArrayView(stream).sliced(pos, std::min(n, stream.size() - pos))))
                got << f;
            pos += n;
        }
        // Has to stop the test on a difference, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(got.size(), expected.size()) << "round " << round;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, expected[i].kind) << round << ':' << i;
            if (got[i].kind == Frame::Kind::Sweep)
                EXPECT_EQ(sweepRecordOf(got[i], 802), expected[i].bytes) << round << ':' << i;
            else
                EXPECT_EQ(got[i].code, expected[i].code) << round << ':' << i;
        }
        // The stream ends with a complete frame, so nothing may be waiting for more.
        EXPECT_EQ(reader.keptBytes(), 0);
    }
}

TEST(Frames, KeptBytesAreBoundedAndTheReaderResyncs) {
    FrameReader reader(1024);
    reader.feed(
        QByteArray("\xFE\xFE\xFC\xFC"
                   "1005"));
    // The frame opened above is never closed. Its 8 bytes and three pieces make 908; the fourth
    // piece would bring 1208, over the limit of 1024, so the reader has to give up the frame and
    // count a resync.
    for (int i = 0; i < 10; ++i)
        reader.feed(QByteArray(300, 'a'));
    EXPECT_LE(reader.keptBytes(), 1024);
    EXPECT_GE(reader.resyncs(), 1);
    const QList<Frame> frames = reader.feed(commandFrame(2025, "3"));
    ASSERT_FALSE(frames.isEmpty());
    // The reader may give out something else first while it finds its place again; what matters is
    // that the valid frame comes last and whole.
    EXPECT_EQ(frames.last().code, 2025);
}

}  // namespace
}  // namespace spectrograph::network

namespace spectrograph::network {
namespace {

// The table fixes how payloads become values. Control characters are removed from texts, though a
// client list keeps its line ends. Some pairs of codes differ in just one flag: 1006 and 1007 mean
// busy and not busy, 1016 and 1019 give the receiver kind with true and false.
TEST(FrameMessages, ServerFramesDecodeToOneMessageEach) {
    namespace m = from_server;
    struct Case {
        int code;
        // Header texts are brought to a fixed width: "Jo" gets 18 blanks to make 20, and a version
        // is cut to 10. The observatory's name is also given in a second form without "../" and
        // blanks at the end. A client count is cut to 8 characters.
        QByteArray payload;
        // 2045 carries two numbers and leaves the third empty; 2046 stands for three and reads an
        // absent one as 0.0, so the two results differ for the same payload. 2041 keeps its text
        // and also a number, which is 0 for "A2".
        ServerMessage expected;
    } cases[] = {
        {1001, {}, m::RemoteSweeping{}},
        {1002, {}, m::RemoteSweepStopped{}},
        {1005, "Busy\x01 now", m::ServerText{QStringLiteral("Busy now")}},
        {1006, {}, m::ReceiverBusy{true}},
        {1007, {}, m::ReceiverBusy{false}},
        {1010, "Jo", m::HeaderText{HeaderField::Author, "Jo" + QByteArray(18, ' ')}},
        {1011, "../Big Ear",
         m::ObservatoryName{"../Big Ear" + QByteArray(10, ' '), QStringLiteral("Big Ear")}},
        {1017, "V 2.10 long text", m::HeaderText{HeaderField::Version, "V 2.10 lon"}},
        {1013, "-45.5", m::HeaderValue{HeaderField::Latitude, -45.5}},
        {1014, " 360", m::HeaderValue{HeaderField::Longitude, 360}},
        {1016, " 5", m::ReceiverKind{5, true}},
        {1019, "-1", m::ReceiverKind{-1, false}},
        {1018, " 400", m::ChannelCount{400}},
        {1020, " 20100000", m::TunedFrequency{20.1e6}},
        {1024, " 180.5", m::AntennaAngle{AntennaField::Azimuth, 180.5}},
        {1026, "RCP", m::AntennaText{AntennaField::Polarization0, QStringLiteral("RCP")}},
        {1030, "1", m::NoiseBlanker{true}},
        {1032, " 128", m::ReceiverVolume{QStringLiteral(" 128"), 128}},
        {1033, " 20100000.4", m::IcomFrequency{20100000}},
        {2002, "<DATE> x", m::Banner{1, "<DATE> x"}},
        {2005, "19,5", m::FrequencyBox{false, QStringLiteral("19,5")}},
        {2010, {}, m::RunStarted{}},
        {2024, {}, m::NameRequest{}},
        {2023, "a\r\nb\x07\r\n", m::ClientList{QStringLiteral("a\r\nb\r\n")}},
        {2025, "123456789", m::ClientCount{QStringLiteral("12345678")}},
        {2026, "4096", m::AdcResolution{4096}},
        {2041, "A2", m::InputStateOrColorOffset{QStringLiteral("A2"), 0}},
        {2042, " 2500", m::ColorOffset{2, 2500}},
        {2043, " 10", m::ColorGain{1, 10}},
        {2045, " 3| 1.5", m::CorrectionValue{3, 1.5, std::nullopt}},
        {2046, " 3| 1.5|-2", m::CorrectionValue{3, 1.5, -2.0}},
        {2046, " 3| 1.5", m::CorrectionValue{3, 1.5, 0.0}},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeServerFrame(c.code, c.payload);
        // The check has to end the test, because std::get throws when the variant holds the other
        // type.
        ASSERT_TRUE(std::holds_alternative<ServerMessage>(decoded))
            << c.code << " " << c.payload.toStdString();
        EXPECT_TRUE(std::get<ServerMessage>(decoded) == c.expected)
            << c.code << " " << c.payload.toStdString();
    }
}

TEST(FrameMessages, MalformedServerFramesAreRejectedWithWhatTheLogSays) {
    // Several rows lie just past a limit whose last good value is in the table above: an offset of
    // 2500 passes and 2501 does not. The two gains differ: 10 is accepted with 2043 but rejected
    // with 2044. A channel count must lie between 1 and 32767, since both 0 and 32768 are turned
    // down.
    struct Case {
        int code;
        QByteArray payload;
        const char* what;  // empty: dropped silently
        // The rejected payload as the log shows it. For the two frequency boxes a blank is put in
        // front, so "abc" becomes " abc"; the other named rejections show it unchanged. Silent
        // ones leave it empty, and the code is still reported.
        const char* detail;
    } cases[] = {
        {1013, " 91", "Latitude", " 91"},
        {1014, "-181", "Longitude", "-181"},
        {1016, " 11", "Receiver kind", " 11"},
        {1018, " 0", "Channel count", " 0"},
        {1018, " 32768", "Channel count", " 32768"},
        {1020, " 3000000001", "Tuned frequency", " 3000000001"},
        {2006, "abc", "High frequency", " abc"},
        {2005, "-1", "Low frequency", " -1"},
        {2026, " 65536", "ADC resolution", " 65536"},
        {2042, " 2501", "Colour offset", " 2501"},
        {2044, " 10", "Colour gain", " 10"},
        {2043, " 0", "Colour gain", " 0"},
        {1030, " 2", "", ""},
        {1032, " 256", "", ""},
        {1033, " 0", "", ""},
        {2045, " 3", "", ""},     // no bar
        {2046, "-1| 2", "", ""},  // before the first entry
        {2031, {}, "", ""},
        {9999, "x", "", ""},
        {-1, {}, "", ""},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeServerFrame(c.code, c.payload);
        ASSERT_TRUE(std::holds_alternative<FrameRejection>(decoded))
            << c.code << " " << c.payload.toStdString();
        const auto& r = std::get<FrameRejection>(decoded);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.what, QString::fromLatin1(c.what)) << c.code;
        EXPECT_EQ(r.detail, QString::fromLatin1(c.detail)) << c.code;
    }
}

TEST(FrameMessages, ClientFramesDecodeOrAreRejected) {
    namespace m = from_client;
    // Requests that carry a typed number keep its text beside the value. A comma counts as a
    // decimal point and a band limit is given in MHz, so "20,5" becomes 20.5e6 Hz. TuneOnce holds
    // whole hertz, and a client's name is cut to 40 characters.
    struct Good {
        int code;
        QByteArray payload;
        ClientRequest expected;
    } good[] = {
        {5003, " 200", m::SetVolume{200, QStringLiteral(" 200")}},
        {5004, "20100000.5", m::TuneOnce{20100000}},
        {5006, "20,5", m::SetBand{true, QStringLiteral("20,5"), 20.5e6}},
        {5010, {}, m::StartRun{}},
        {5023, {}, m::ClientListRequest{}},
        {1005, "hi\x1b", m::ClientText{QStringLiteral("hi")}},
        {5030, QByteArray(50, 'n'), m::ClientName{QString(40, QLatin1Char('n'))}},
        {5039, " 21", m::TuneDds{21, QStringLiteral(" 21")}},
        {5043, {}, m::PortSwitch{false}},
        {7000, {}, m::Calibrate{}},
    };
    for (const auto& c : good) {
        const auto decoded = decodeClientFrame(c.code, c.payload);
        ASSERT_TRUE(std::holds_alternative<ClientRequest>(decoded)) << c.code;
        EXPECT_TRUE(std::get<ClientRequest>(decoded) == c.expected) << c.code;
    }
    // An unreadable number becomes 0 and so fails the same range check as a real 0. Codes that are
    // not requests give an empty what.
    struct Bad {
        int code;
        QByteArray payload;
        const char* what;
    } bad[] = {
        {5003, " 256", "volume"}, {5004, " 0", "frequency"}, {5004, " 4000000001", "frequency"},
        {5005, "x", "frequency"}, {5039, "-3", "frequency"}, {5008, {}, ""},
        {6001, {}, ""},
    };
    for (const auto& c : bad) {
        const auto decoded = decodeClientFrame(c.code, c.payload);
        ASSERT_TRUE(std::holds_alternative<FrameRejection>(decoded)) << c.code;
        EXPECT_EQ(std::get<FrameRejection>(decoded).what, QString::fromLatin1(c.what)) << c.code;
        // The detail repeats the payload exactly, without the extra blank of the server's
        // frequency boxes, and is empty when what is empty.
        EXPECT_EQ(std::get<FrameRejection>(decoded).detail,
                  c.what[0] ? QString::fromLatin1(c.payload) : QString())
            << c.code;
    }
}

// The frame as a peer reads it off the wire: through the reader, then the decoder.
template <typename Decode>
auto readBack(const QByteArray& frame, Decode decode) {
    FrameReader reader;
    const QList<Frame> frames = reader.feed(frame);
    EXPECT_EQ(frames.size(), 1);
    EXPECT_EQ(reader.keptBytes(), 0);
    // value(0) gives a default frame when the reader found none, so a failed count above is
    // reported without an access past the list's end.
    const Frame f = frames.value(0);
    EXPECT_EQ(f.kind, Frame::Kind::Command);
    // The result has the decoder's own type, so one helper serves both directions.
    return decode(f.code, f.bytes);
}

TEST(FrameMessages, EveryServerMessageReadsBackAsSent) {
    namespace m = from_server;
    struct Case {
        // The values are given in the form the decoder produces, or they would not compare equal:
        // header texts already have their full width, and the volume has both text and number.
        ServerMessage sent;
        std::optional<ServerMessage> read = std::nullopt;  // when the client reads it as another message
    } cases[] = {
        {m::RemoteSweeping{}},
        {m::RemoteSweepStopped{}},
        {m::ServerText{QStringLiteral("Server Closing Connections - Aloha")}},
        {m::ReceiverBusy{true}},
        {m::ReceiverBusy{false}},
        {m::HeaderText{HeaderField::Author, "Jo Observer         "}},
        {m::HeaderText{HeaderField::Location, QByteArray("Ridge").leftJustified(40, ' ')}},
        {m::HeaderText{HeaderField::Version, "2.1.5     "}},
        {m::ObservatoryName{"Hilltop             ", QStringLiteral("Hilltop")}},
        {m::HeaderValue{HeaderField::Latitude, -33.25}},
        {m::HeaderValue{HeaderField::Longitude, 151.5}},
        {m::Notes{"first line\r\nsecond"}},
        {m::ReceiverKind{5, true}},
        {m::ReceiverKind{8, false}},
        {m::ChannelCount{400}},
        {m::TunedFrequency{21000000}},
        {m::ControllerReset{}},
        {m::AntennaText{AntennaField::Type, QStringLiteral("Yagi")}},
        {m::AntennaText{AntennaField::Polarization0, QStringLiteral("RCP")}},
        {m::AntennaText{AntennaField::Polarization1, QStringLiteral("LCP")}},
        {m::AntennaAngle{AntennaField::Azimuth, 180.5}},
        {m::AntennaAngle{AntennaField::Elevation, -4}},
        {m::NoiseBlanker{true}},
        {m::NoiseBlanker{false}},
        {m::ReceiverMode{QStringLiteral("AM")}},
        {m::ReceiverVolume{QStringLiteral(" 128"), 128}},
        {m::IcomFrequency{20100000}},
        {m::Banner{0, "top <DATE>"}},
        {m::Banner{1, "bottom"}},
        {m::FrequencyBox{false, QStringLiteral("20.5")}},
        {m::FrequencyBox{true, QStringLiteral("30.25")}},
        {m::SetUpCharts{400}},
        {m::RunStarted{}},
        {m::NameRequest{}},
        {m::ClientList{QStringLiteral("Client1\r\nJo\r\n")}},
        {m::ClientCount{QStringLiteral("3")}},
        {m::AdcResolution{4096}},
        {m::InputStateOrColorOffset{QStringLiteral("Input A"), 0}},
        {m::ColorOffset{2, 1200}},
        // The top offset's code is shared with the input-state answer: the client tells them apart.
        {m::ColorOffset{1, 400}, m::InputStateOrColorOffset{QStringLiteral(" 400"), 400}},
        {m::ColorGain{1, 2.5}},
        {m::ColorGain{2, 0.5}},
        {m::CorrectionValue{3, 1.5, std::nullopt}},
        {m::CorrectionValue{7, -0.25, 2.0}},
        {m::CorrectionFileName{QStringLiteral("cal.txt")}},
    };
    // Collects which alternatives of the variant have been sent. The comparison with variant_size
    // after the loop fails as soon as a message type is added without a case here.
    std::set<size_t> covered;
    for (const auto& c : cases) {
        covered.insert(c.sent.index());
        const QByteArray frame = encode(c.sent);
        const auto decoded = readBack(frame, decodeServerFrame);
        ASSERT_TRUE(std::holds_alternative<ServerMessage>(decoded)) << frame.toHex().toStdString();
        // Compares with the message sent unless the case names another one as what the client
        // reads.
        EXPECT_TRUE(std::get<ServerMessage>(decoded) == c.read.value_or(c.sent))
            << frame.toHex().toStdString();
    }
    EXPECT_EQ(covered.size(), std::variant_size_v<ServerMessage>);
}

// Notices have a variant of their own. They are well-formed on the wire, but the client's decoder
// answers them with a rejection whose texts are both empty, the kind that is dropped without a log
// line.
TEST(FrameMessages, ServerNoticesAreSentButChangeNothingOnTheClient) {
    namespace m = from_server;
    const struct {
        ServerNotice sent;
        int code;
    } cases[] = {{m::ScanState{true}, 2031}, {m::ScanState{false}, 2032}, {m::CorrectionApplied{true}, 2048}};
    std::set<size_t> covered;
    for (const auto& c : cases) {
        covered.insert(c.sent.index());
        const auto decoded = readBack(encode(c.sent), decodeServerFrame);
        ASSERT_TRUE(std::holds_alternative<FrameRejection>(decoded)) << c.code;
        EXPECT_EQ(std::get<FrameRejection>(decoded), (FrameRejection{c.code, {}, {}}));
    }
    // As with the messages, a new kind of notice needs a case here before this holds.
    EXPECT_EQ(covered.size(), std::variant_size_v<ServerNotice>);
}

TEST(FrameMessages, EveryClientRequestReadsBackAsSent) {
    namespace m = from_client;
    // The text and the number of a request have to agree, because the number is worked out from
    // the text on the way back: "20.5" has to stand beside 20.5e6. PortSwitch appears with both
    // values since each has its own code.
    const ClientRequest cases[] = {
        m::SetVolume{200, QStringLiteral(" 200")},
        m::TuneOnce{20100000},
        m::SetBand{false, QStringLiteral("20.5"), 20.5e6},
        m::SetBand{true, QStringLiteral("30.25"), 30.25e6},
        m::StartRun{},
        m::StopRun{},
        m::ParamsRequest{},
        m::ScanStateRequest{},
        m::IcomFrequencyRequest{},
        m::ClientListRequest{},
        m::ClientText{QStringLiteral("Params Received From Control Client")},
        m::ClientName{QStringLiteral("Jo")},
        m::TuneDds{21, QStringLiteral(" 21")},
        m::ResetDds{},
        m::InputStateRequest{},
        m::PortSwitch{true},
        m::PortSwitch{false},
        m::Calibrate{},
    };
    std::set<size_t> covered;
    for (const ClientRequest& sent : cases) {
        covered.insert(sent.index());
        const QByteArray frame = encode(sent);
        const auto decoded = readBack(frame, decodeClientFrame);
        ASSERT_TRUE(std::holds_alternative<ClientRequest>(decoded)) << frame.toHex().toStdString();
        EXPECT_TRUE(std::get<ClientRequest>(decoded) == sent) << frame.toHex().toStdString();
    }
    // Counts alternatives, not cases, so the second SetBand and the second PortSwitch add nothing
    // to it.
    EXPECT_EQ(covered.size(), std::variant_size_v<ClientRequest>);
}

// Frames written out by hand from the protocol's code table and payload forms.
TEST(FrameMessages, EncodedFramesAreTheProtocolsBytes) {
    // Takes code and payload as one text, as they stand next to each other on the wire: "10301" is
    // code 1030 with payload "1". Nothing parts them, which is why the code needs its four digits.
    const auto command = [](const char* codeAndPayload) {
        return QByteArray("\xFE\xFE\xFC\xFC") + codeAndPayload + QByteArray("\xFF\xFF");
    };
    // Reading back what was sent would also succeed if encoder and decoder shared a mistake; these
    // fixed bytes would not.
    EXPECT_EQ(encode(from_client::ScanStateRequest{}), hex("FEFEFCFC35303231FFFF"));
    EXPECT_EQ(encode(from_server::RemoteSweepStopped{}), hex("FEFEFCFC31303032FFFF"));
    EXPECT_EQ(encode(from_server::ChannelCount{400}), command("1018 400"));
    EXPECT_EQ(encode(from_server::HeaderValue{HeaderField::Latitude, -81.3}), command("1013-81.3"));
    EXPECT_EQ(encode(from_server::NoiseBlanker{true}), command("10301"));
    // Tuned frequencies go without the leading blank, unlike the channel count above. Both forms
    // decode to the same number, so just this comparison notices a switch between them.
    EXPECT_EQ(encode(from_server::TunedFrequency{21000000}), command("102021000000"));
    // The optional third number selects the code: without it 2045 and two numbers, with it 2046
    // and three.
    EXPECT_EQ(encode(from_server::CorrectionValue{3, 1.5, std::nullopt}), command("2045 3| 1.5"));
    EXPECT_EQ(encode(from_server::CorrectionValue{0, 2, -3.0}), command("2046 0| 2|-3"));
    EXPECT_EQ(encode(from_server::ColorOffset{1, 400}), command("2041 400"));
    // This flag is written as a word, whereas the noise blanker's is a digit and the scan state's
    // lies in the code itself, with no payload.
    EXPECT_EQ(encode(from_server::CorrectionApplied{false}), command("2048False"));
    EXPECT_EQ(encode(from_server::ScanState{true}), command("2031"));
    EXPECT_EQ(encode(from_server::ReceiverKind{5, true}), command("1016 5"));
    EXPECT_EQ(encode(from_client::TuneOnce{21000000}), command("500421000000"));
    EXPECT_EQ(encode(from_client::ClientName{QStringLiteral("Jo")}), command("5030Jo"));
    EXPECT_EQ(encode(from_client::PortSwitch{false}), command("5043"));
    EXPECT_EQ(encode(from_client::Calibrate{}), command("7000"));
}

}  // namespace
}  // namespace spectrograph::network
