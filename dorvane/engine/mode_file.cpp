/*
 * Turns the bytes of a mode file into a mode table and a table back into bytes, and words the
 * error numbers used when loading fails. Parsing pulls fields one at a time from a reader that
 * holds the position in the data, five fields to a mode, and gives up at the first bad or absent
 * field with a numbered error. Writing emits the same five fields in the same order and quotes
 * names the reader would otherwise split or trim, so the quoting here and the reader's rules must
 * change together.
 */
#include "dorvane/engine/mode_file.h"

#include "common/number_text.h"

#include <algorithm>

namespace dorvane::engine {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Fields as the mode file's reader sees them: one per line, a comma also ends a field, blanks
// around a field are dropped, and a field in double quotes is read without them.
class FieldReader {
public:
    explicit FieldReader(const QByteArray& bytes) : m_bytes(bytes) {}

    // True when nothing but blanks and line ends is left.
    bool atEnd() const {
        for (qsizetype i = m_pos; i < m_bytes.size(); ++i)
            if (!isBlank(m_bytes[i]) && !isLineEnd(m_bytes[i]))
                return false;
        return true;
    }

    // Returns false once the position is at the end of the data. An empty field still counts:
    // "A,,B" gives "A", "" and "B".
    bool next(QByteArray& field) {
        if (m_pos >= m_bytes.size())
            return false;
        while (m_pos < m_bytes.size() && isBlank(m_bytes[m_pos]))
            ++m_pos;
        // Inside quotes, commas, blanks and line ends belong to the field. There is no escape for
        // a quote, so the next one closes the field, and without a closing quote the field runs to
        // the end of the data.
        if (m_pos < m_bytes.size() && m_bytes[m_pos] == '"') {
            const qsizetype start = ++m_pos;
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != '"')
                ++m_pos;
            field = m_bytes.mid(start, m_pos - start);
            if (m_pos < m_bytes.size())
                ++m_pos;  // closing quote
            // Anything up to the delimiter after a quoted field is dropped.
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !isLineEnd(m_bytes[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !isLineEnd(m_bytes[m_pos]))
                ++m_pos;
            field = m_bytes.mid(start, m_pos - start);
            // Leading blanks were skipped before the field began, so only its tail needs trimming
            // here.
            while (!field.isEmpty() && isBlank(field.back()))
                field.chop(1);
        }
        skipDelimiter();
        return true;
    }

private:
    // Consumes one delimiter at most, so a second comma or line end right after it makes an empty
    // field.
    void skipDelimiter() {
        if (m_pos >= m_bytes.size())
            return;
        if (m_bytes[m_pos] == ',') {
            ++m_pos;
        } else if (m_bytes[m_pos] == '\r') {
            ++m_pos;
            // CR LF is one line end. Left in place, the LF would read as an extra empty field and
            // shift the fields after it.
            if (m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
                ++m_pos;
        } else if (m_bytes[m_pos] == '\n') {
            ++m_pos;
        }
    }

    // Held by reference, so the bytes must outlive the reader; the fields handed out are copies.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// The number goes in as the error's code as well as choosing its text, so a caller can still build
// the full load message from it.
common::Error modeError(int number) {
    return common::Error{ErrorMessageText(number), number};
}

}  // namespace

// A number without a case falls to the default, so 13 gives "Error #13".
QString ErrorMessageText(int number) {
    switch (number) {
        case 6:
            return QStringLiteral("OverFlow");
        case 7:
            return QStringLiteral("Out of Memory");
        case 11:
            return QStringLiteral("Division by Zero");
        case 14:
            return QStringLiteral("Out of String Space");
        case 28:
            return QStringLiteral("Out of Stack Space");
        case 48:
            return QStringLiteral("Error Loading DLL");
        case 52:
            return QStringLiteral("Bad File Name or Number");
        case 53:
            return QStringLiteral("File Not Found");
        case 54:
            return QStringLiteral("Bad File Mode");
        case 55:
            return QStringLiteral("File Already Open");
        case 57:
            return QStringLiteral("Device I/O Error");
        case 58:
            return QStringLiteral("File Already Exists");
        case 59:
            return QStringLiteral("Bad Record Length");
        case 61:
            return QStringLiteral("Disk Full");
        case 62:
            return QStringLiteral("Input Past End of File");
        case 63:
            return QStringLiteral("Bad Record Number");
        case 64:
            return QStringLiteral("Bad File Name");
        case 67:
            return QStringLiteral("Too Many Files");
        case 68:
            return QStringLiteral("Device Unavailable");
        case 70:
            return QStringLiteral("Permission Denied");
        case 71:
            return QStringLiteral("Disk Not Ready");
        case 74:
            return QStringLiteral("Can't Rename with Different Drive");
        case 75:
            return QStringLiteral("Path File Access Error");
        case 76:
            return QStringLiteral("Path Not Found");
        case 380:
            return QStringLiteral(
                "If this error occurs when accessing\ra Comm Port, a bad Comm paramter\rshould be "
                "suspected.");
        case 453:
            return QStringLiteral("Specified DLL Function Can't Be Found");
        case 482:
            return QStringLiteral("Printer Error");
        default:
            return QStringLiteral("Error #") + QString::number(number);
    }
}

common::Result<ModeTable> parseModeFile(const QByteArray& bytes) {
    ModeTable table;
    FieldReader reader(bytes);
    // Stops after kMaxModes modes; data beyond the sixth is ignored, whatever it holds.
    for (int i = 0; i < kMaxModes; ++i) {
        QByteArray field;
        if (!reader.next(field))
            return modeError(kErrPastEndOfFile);
        table.ModeNames[static_cast<std::size_t>(i)] = field;
        std::int16_t bounds[4] = {0, 0, 0, 0};
        // Fills the bounds in file order: CML start, CML end, Io start, Io end. The same order is
        // used to build the ModeBox below.
        for (std::int16_t& bound : bounds) {
            if (!reader.next(field))
                return modeError(kErrPastEndOfFile);
            const common::Result<double> number = common::parseNumber(QString::fromLatin1(field));
            if (!number.ok())
                return modeError(kErrTypeMismatch);
            const common::Result<std::int16_t> whole = common::toInt16(number.value());
            if (!whole.ok())
                return modeError(kErrOverflow);
            bound = whole.value();
        }
        table.ModeBounds[static_cast<std::size_t>(i)] = ModeBox{bounds[0], bounds[1], bounds[2], bounds[3]};
        table.ModeCount = i + 1;
        // Checked between modes, so blank lines after the last one end the table normally, while a
        // file ending inside a mode fails with 62. Empty data fails the same way at the first
        // name.
        if (reader.atEnd())
            break;
    }
    return table;
}

QByteArray writeModeFile(const ModeTable& table) {
    QByteArray out;
    // A non-negative number gets a leading blank where the minus sign would stand. The reader
    // drops the blanks on both sides.
    const auto number = [&out](int value) {
        if (value >= 0)
            out += ' ';
        out += QByteArray::number(value);
        out += " \r\n";
    };
    // The count is a plain field of the table, so it is kept within the arrays before indexing
    // them.
    const int count = std::clamp(table.ModeCount, 0, kMaxModes);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A name is one field of the file: line ends inside it would shift every later field,
        // and a comma or blanks at its ends would not read back, so such a name is quoted.
        QByteArray name = table.ModeNames[index];
        name.replace('\r', ' ').replace('\n', ' ');
        const bool needsQuotes = name.contains(',') || name.contains('"') ||
                                 (!name.isEmpty() && (isBlank(name.front()) || isBlank(name.back())));
        if (needsQuotes) {
            // The reader would end the field at an inner double quote, so these become
            // apostrophes: a name A "B", C is written as "A 'B', C" and reads back with the
            // apostrophes.
            name.replace('"', '\'');
            name = '"' + name + '"';
        }
        out += name;
        out += "\r\n";
        const ModeBox& box = table.ModeBounds[index];
        number(box.cmlStart);
        number(box.cmlEnd);
        number(box.ioStart);
        number(box.ioEnd);
    }
    return out;
}

// For 53 and the path a.jmf this gives "Error 53 Occurred Loading a.jmf." and, on the next line,
// "File Not Found".
QString modeFileLoadErrorText(int number, const QString& path) {
    return QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" Occurred Loading ") + path +
           QStringLiteral(".\r\n") + ErrorMessageText(number);
}

}  // namespace dorvane::engine
