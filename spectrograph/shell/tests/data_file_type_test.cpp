// The desktop's file type for data files (data/desktop/radiosuite-mime.xml) recognises the
// headers this program writes, by their bytes as well as by the name.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

#include "spectrograph/state/file_header.h"
#include "spectrograph/state/shell_state.h"

namespace spectrograph::shell {
namespace {

// One <match> of the shared MIME-info format, with the matches that must hold beside it.
struct Match {
    // Counted from the start of the file's bytes, for an inner match too: holds passes the whole
    // data down, not the part behind the outer match.
    int offset = 0;
    QByteArray value;
    // Empty when the element has no mask attribute; the value's bytes are then compared in full.
    QByteArray mask;
    // Alternatives, not a list of conditions: one of them holding is enough. A further condition
    // is expressed by nesting deeper.
    std::vector<Match> inner;

    // Compares its own bytes under the mask first, then recurses into the inner matches, so a
    // chain of nested elements holds only when one path down to a leaf holds.
    bool holds(const QByteArray& data) const {
        // Keeps the indexing below inside the data: an offset of 4 with a value of 2 bytes needs
        // at least 6 bytes, and shorter data is no match.
        if (data.size() < offset + value.size())
            return false;
        for (int i = 0; i < value.size(); ++i) {
            // Bits that are 0 in the mask are ignored on both sides. With mask F0 and value '0'
            // (hex 30) the bytes 30 to 3F all pass. The index needs a mask as long as the value,
            // which readMatch checks.
            const auto m = static_cast<unsigned char>(mask.isEmpty() ? 0xFF : mask[i]);
            if ((static_cast<unsigned char>(data[offset + i]) & m) !=
                (static_cast<unsigned char>(value[i]) & m))
                return false;
        }
        if (inner.empty())
            return true;
        for (const Match& m : inner)
            if (m.holds(data))
                return true;
        return false;
    }
};

// A type as the XML describes it. The top-level matches are alternatives like the inner ones, and
// a type without magic matches no data.
struct FileType {
    QStringList globs;
    std::vector<Match> magic;
    bool matches(const QByteArray& data) const {
        for (const Match& m : magic)
            if (m.holds(data))
                return true;
        return false;
    }
};

// Expects the reader on the start tag of a match and returns with it on the end tag of that same
// element, so the caller's loop goes on with the next sibling. Nested matches are read by
// recursion.
Match readMatch(QXmlStreamReader& xml) {
    Match m;
    const auto a = xml.attributes();
    EXPECT_EQ(a.value(QLatin1String("type")), QLatin1String("string"));
    m.offset = a.value(QLatin1String("offset")).toInt();
    m.value = a.value(QLatin1String("value")).toLatin1();
    if (a.hasAttribute(QLatin1String("mask"))) {
        // The mask is written as hexadecimal with a two-character prefix, which mid(2) drops:
        // "0xff00" becomes the two bytes FF and 00.
        m.mask = QByteArray::fromHex(a.value(QLatin1String("mask")).mid(2).toLatin1());
        EXPECT_EQ(m.mask.size(), m.value.size());
    }
    // readNextStartElement gives false at the end tag of the current element. Every child must
    // therefore be consumed whole, by the recursion or by skipCurrentElement, or the nesting would
    // get out of step.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("match"))
            m.inner.push_back(readMatch(xml));
        else
            xml.skipCurrentElement();
    }
    return m;
}

QMap<QString, FileType> readTypes() {
    QFile file(QStringLiteral(SUITE_MIME_FILE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader xml(&file);
    QMap<QString, FileType> types;
    // Steps into the root element. A file that is empty or cannot be read ends here with an empty
    // map, and the test's contains checks then fail.
    if (!xml.readNextStartElement())
        return types;
    while (xml.readNextStartElement()) {
        // The index creates the entry on first sight, so a second element for the same type would
        // add to its globs and magic rather than replace them.
        FileType& type = types[xml.attributes().value(QLatin1String("type")).toString()];
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("glob")) {
                type.globs << xml.attributes().value(QLatin1String("pattern")).toString();
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("magic")) {
                while (xml.readNextStartElement())
                    type.magic.push_back(readMatch(xml));
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // The loops above end in the same way on malformed XML as at a proper end, so the error has to
    // be asked for separately.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return types;
}

TEST(DataFileType, NamesAndHeadersOfDataFilesAreRecognised) {
    const QMap<QString, FileType> types = readTypes();
    ASSERT_TRUE(types.contains(QStringLiteral("application/x-radiosuite-sps")));
    ASSERT_TRUE(types.contains(QStringLiteral("application/x-radiosuite-spt")));
    // On a const map the index gives a copy, or a default FileType for a missing key. The
    // reference keeps that copy alive, and the contains checks above rule out the default.
    const FileType& sps = types[QStringLiteral("application/x-radiosuite-sps")];
    EXPECT_EQ(sps.globs, QStringList{QStringLiteral("*.sps")});
    EXPECT_EQ(types[QStringLiteral("application/x-radiosuite-spt")].globs,
              QStringList{QStringLiteral("*.spt")});
    // Without any magic, the refusals at the end of the test would pass without proving anything.
    ASSERT_FALSE(sps.magic.empty());

    // Headers as the run start writes them, for versions across the range of the fields.
    struct Version {
        int major, minor, revision;
    };
    for (const Version v : {Version{0, 1, 0}, Version{1, 4, 7}, Version{12, 0, 5}, Version{99, 99, 999}}) {
        state::SpsHeader header;
        header.Version = state::blankPadded(state::versionString(v.major, v.minor, v.revision).toLatin1(),
                                            state::SpsHeader::kVersionWidth);
        header.NumChannels = 400;
        // The length of the notes text appended below, which has 17 characters.
        header.NotesLength = 17;
        const QByteArray bytes = header.encode() + QByteArray("no available info") + QByteArray(802, '\0');
        EXPECT_TRUE(sps.matches(bytes)) << bytes.left(10).toStdString();
        // The start-up opens a renamed file by the same bytes.
        EXPECT_TRUE(state::startsLikeDataFile(bytes)) << bytes.left(10).toStdString();
    }
    // The loader's blank header, as a rebuilt or combined file may carry it.
    EXPECT_TRUE(sps.matches(state::blankHeaderFrom({}).encode()));
    EXPECT_TRUE(state::startsLikeDataFile(state::blankHeaderFrom({}).encode()));

    // Other files do not pass for data files.
    for (const QByteArray& other :
         {QByteArray("%PDF-1.4\n%"), QByteArray("Time,Freq,Ch1\r\n"), QByteArray("0001"),
          QByteArray(156, ' '), QByteArray(156, '\0'), QByteArray("000abcdefg") + QByteArray(146, '\0')}) {
        // The MIME magic and the program's own check have to refuse the same samples, among them
        // bare digits ("0001") and digits that run on into letters.
        EXPECT_FALSE(sps.matches(other)) << other.left(16).toStdString();
        EXPECT_FALSE(state::startsLikeDataFile(other)) << other.left(16).toStdString();
    }
}

}  // namespace
}  // namespace spectrograph::shell
