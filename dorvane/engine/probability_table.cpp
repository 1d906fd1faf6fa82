/*
 * Expands the abbreviated probability text into the table, row by row: a row is cut out at its
 * "X", its letters are replaced by the runs they stand for, and the values between underscores
 * fill the columns.
 */
#include "dorvane/engine/probability_table.h"

#include "common/number_text.h"

namespace dorvane::engine {

namespace {

// The number a field begins with (its leading digits); no digits read as 0.
double leadingValue(QByteArrayView field) {
    double value = 0.0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            break;
        value = value * 10.0 + (c - '0');
    }
    return value;
}

}  // namespace

common::Status expandProbabilityText(const QByteArray& text, ProbabilityTable& table) {
    // The runs have no underscore at their ends because the letter's own separators remain around
    // it. They hold no letters, so the order of replacement does not matter.
    static const std::pair<char, QByteArray> kRuns[] = {
        {'u', QByteArrayLiteral("8_8_8_8_8_8_8_8")},
        {'y', QByteArrayLiteral("12_12_12_12_12")},
        {'z', QByteArrayLiteral("20_20_20_20")},
        {'w', QByteArrayLiteral("11_11_11_11")},
    };
    qsizetype pos = 0;
    for (int r = 1; r <= 360; ++r) {
        // The row is everything up to the next "X" (or the rest of the text).
        qsizetype end = text.indexOf('X', pos);
        if (end < 0)
            end = text.size();
        QByteArray row = text.mid(pos, end - pos);
        pos = std::min(end + 1, text.size());
        for (const auto& [letter, run] : kRuns)
            row.replace(letter, run);

        QByteArrayView rest(row);
        for (int c = 1; c <= 359; ++c) {
            const qsizetype sep = rest.indexOf('_');
            // The unread value stays in rest for column 360. The row "5_u" puts 5 and seven 8s in
            // columns 1 to 8, 0 in 9 to 359 and the last 8 in 360.
            if (sep < 0) {
                table.at(r, c) = 0.0;
                continue;
            }
            table.at(r, c) = leadingValue(rest.first(sep));
            rest = rest.sliced(sep + 1);
        }
        const common::Result<double> last = common::parseNumber(QString::fromLatin1(rest));
        // By now columns 1 to 359 of the failing row have already been overwritten.
        if (!last.ok())
            return common::Status::failure(QStringLiteral("Error Loading ProbabilityType mismatch"), 13);
        table.at(r, 360) = last.value();
    }
    return common::Status::success();
}

}  // namespace dorvane::engine
