/*
 * Turns the bytes of a colour table file into a palette and derives a table's short name from its
 * path. Parsing is one pass that cuts at commas and line ends, strips quotes, rounds and then
 * range-checks.
 */
#include "spectrograph/display/colour_table.h"

#include "common/number_text.h"

#include <algorithm>

namespace spectrograph::display {
namespace {

// Blanks go both outside and inside the quotes. A lone quote mark is kept, since a pair needs two
// characters.
QByteArray unquoted(QByteArray item) {
    item = item.trimmed();
    if (item.size() >= 2 && item.startsWith('"') && item.endsWith('"'))
        item = item.mid(1, item.size() - 2).trimmed();
    return item;
}

}  // namespace

common::Result<std::vector<std::uint32_t>> parseColourTable(const QByteArray& bytes) {
    std::vector<std::uint32_t> palette;
    bool anyItem = false;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // Runs one step past the last byte so that a final item without a separator is closed too.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && bytes[i] != ',' && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const QByteArray raw = bytes.mid(start, i - start);
        start = i + 1;
        // A blank item is no item; a text without a number is one (it counts as 0).
        if (raw.trimmed().isEmpty())
            continue;
        const QByteArray item = unquoted(raw);
        anyItem = true;
        // Rounding comes before the range test, so 16777215.4 is accepted as 16777215, while
        // 16777215.5 rounds to 16777216 and is skipped.
        const double value = common::roundHalfEven(common::val(item));
        if (value >= 0 && value <= kMaxColourNumber)
            palette.push_back(static_cast<std::uint32_t>(value));
    }
    // Tests for items, not for accepted colours: a file holding only out-of-range numbers still
    // succeeds, with the black entry alone.
    if (!anyItem)
        return common::Error{QStringLiteral("Input past end of file")};
    palette.push_back(0);
    return palette;
}

QString colourTableName(const QString& path) {
    // Without a separator both searches give -1, so the name starts at 0.
    const qsizetype slash = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

}  // namespace spectrograph::display
