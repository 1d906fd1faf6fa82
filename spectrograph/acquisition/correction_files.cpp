/*
 * Converts correction values and calibration tables to and from text lines held in memory, and
 * turns raw readings into kelvin. Correction lines run opposite to the array order, so writer and
 * reader both pair line i with entry count + 1 - i. The calibration functions share one flat
 * step-by-channel table: readCalibrationFile fills it along with the step temperatures, tempKelvin
 * interpolates in it and calibrationCurve averages it. A refused correction file yields no data,
 * while readCalibrationFile writes into the caller's tables as it goes.
 */
#include "spectrograph/acquisition/correction_files.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>

#include "common/number_text.h"

namespace spectrograph::acquisition {

namespace {

QByteArray plain(double value) {
    return common::strText(value).toLatin1();
}

// The lines of a text file (CR LF or LF); a last line without its end still counts.
std::vector<QByteArrayView> splitLines(QByteArrayView bytes) {
    // The views point into bytes, so they hold only as long as the caller's buffer does. "a\r\nb"
    // gives "a" and "b", and a final line end adds no empty line after it.
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

double number(QByteArrayView text) {
    return common::val(text.toByteArray());
}

// The whole-number value of a field, or none when it does not fit.
std::optional<std::int64_t> wholeNumber(QByteArrayView text) {
    // Rounding comes before the range test, half to even, so 2.5 becomes 2. The limits are those
    // of a signed 32-bit number, which lets callers narrow the result.
    return common::toIntegerInRange(common::roundHalfEven(number(text)), -2147483648LL, 2147483647LL);
}

QString lineError(size_t line, const QString& what) {
    return QStringLiteral("Line %1: %2").arg(line + 1).arg(what);
}

}  // namespace

QByteArray correctionFileBytes(const std::vector<double>& values, const std::vector<double>& values2,
                               bool dual, const state::ChannelGrid& grid) {
    const int channels = grid.channels();
    const auto at = [](const std::vector<double>& a, int index) {
        return index >= 0 && static_cast<size_t>(index) < a.size() ? a[static_cast<size_t>(index)] : 0.0;
    };
    QByteArray out;
    for (int i = 1; i <= channels; ++i) {
        const int entry = channels + 1 - i;
        out += plain(i) + ',' + plain(common::roundHalfEven(grid.frequencyOfPosition(i - 1))) + ',' +
               plain(at(values, entry));
        if (dual)
            out += ',' + plain(at(values2, entry));
        out += "\r\n";
    }
    return out;
}

common::Result<CorrectionFileData> readCorrectionFile(QByteArrayView bytes) {
    using R = common::Result<CorrectionFileData>;
    std::vector<QByteArrayView> lines = splitLines(bytes);
    // Blank lines at the end must go first, because the number of lines left becomes both the
    // entry count and the highest index accepted.
    while (!lines.empty() && lines.back().trimmed().isEmpty())
        lines.pop_back();
    if (lines.size() < 2)
        return R::failure(QStringLiteral("The file holds no correction lines."));
    const auto commas = lines.front().count(',');
    if (commas < 2)
        return R::failure(QStringLiteral("The first line is not a correction line."));
    CorrectionFileData d;
    // The cap bounds the size of the three arrays and keeps the cast to int in range; lines past
    // the first million are not read.
    d.lines = static_cast<int>(std::min<size_t>(lines.size(), 1'000'000));
    d.dual = commas >= 3;
    // Indices count from 1, so 1000 lines need 1001 places; place 0 stays 0 in all three arrays.
    const auto size = static_cast<size_t>(d.lines) + 1;
    d.freqs.assign(size, 0);
    d.values.assign(size, 0.0);
    d.values2.assign(size, 0.0);
    for (size_t n = 0; n < static_cast<size_t>(d.lines); ++n) {
        const QByteArrayView line = lines[n];
        const qsizetype first = line.indexOf(',');
        const qsizetype second = first < 0 ? -1 : line.indexOf(',', first + 1);
        if (second < 0)
            return R::failure(lineError(n, QStringLiteral("fewer than three fields.")));
        // The index in the file, not the position of the line, decides where the values go. A
        // repeated index overwrites the earlier one, and an index that never occurs leaves zeros.
        const auto index = wholeNumber(line.first(first));
        if (!index || *index < 1 || *index > d.lines)
            return R::failure(lineError(n, QStringLiteral("line number outside 1 to %1.").arg(d.lines)));
        const auto i = static_cast<size_t>(*index);
        const auto f = wholeNumber(line.sliced(first + 1, second - first - 1));
        // A frequency beyond 32 bits, such as 3000000000, is stored as 0 without refusing the
        // file. Frequencies keep the file's order while values are reversed: with 4 lines, index 1
        // fills freqs[1] and values[4].
        d.freqs[i] = f ? static_cast<std::int32_t>(*f) : 0;
        const size_t entry = static_cast<size_t>(d.lines) + 1 - i;
        const QByteArrayView rest = line.sliced(second + 1);
        if (!d.dual) {
            d.values[entry] = number(rest);
        } else {
            // The first line alone settled dual, so a later line may lack its third comma; it then
            // gets 0 as its second value.
            const qsizetype third = rest.indexOf(',');
            d.values[entry] = number(third < 0 ? rest : rest.first(third));
            d.values2[entry] = third < 0 ? 0.0 : number(rest.sliced(third + 1));
        }
        // The line carrying the highest index ends the reading, wherever it stands; lines after it
        // are neither read nor checked.
        if (*index >= d.lines)
            break;
    }
    return d;
}

void fillCalTemps(CalTemps& calTemp, double calibrationPointK) {
    if (calibrationPointK == 0)
        return;
    // Each place is made from the one above, so place 15 is set first and the loop runs downwards.
    // A point of 100000000 gives 50000000 at place 14 and 6103.515625 at place 1. Place 16 keeps
    // its value.
    calTemp[15] = calibrationPointK;
    calTemp[0] = 290;
    for (int k = 14; k >= 1; --k)
        calTemp[static_cast<size_t>(k)] = calTemp[static_cast<size_t>(k) + 1] / 2;
}

QByteArray calibrationCsvBytes(const CalibrationCsvInput& in) {
    QByteArray out = "Channel,Frequency,Noise Temperature,Raw Value, Num Samples\r\n";
    // calCell checks no bounds, so the channel count is held to the length of one table row.
    const int channels = std::clamp(in.grid.channels(), 0, kCalChannels);
    // A loss factor of 0 counts as no loss; otherwise each temperature would be written as 0 and
    // readCalibrationFile would find no step.
    const double loss = in.lossFactor == 0 ? 1.0 : in.lossFactor;
    for (int k = 0; k < 16; ++k) {
        const auto count = in.counts[static_cast<size_t>(k)];
        // Temperature and count belong to the step, so they are formatted once for all its
        // channels. The fraction is dropped: 6103.5 is written as 6103, and that is what a later
        // read gets back.
        const QByteArray temperature = plain(std::floor(loss * in.calTemp[static_cast<size_t>(k)]));
        const QByteArray samples = QByteArray::number(count);
        for (int ch = 0; ch < channels; ++ch) {
            // The sums are indexed from the low-frequency end.
            const double frequency = common::roundHalfEven(in.grid.frequencyOfChannel(ch));
            out += plain(ch) + ',' + plain(frequency) + ',' + temperature + ',' +
                   common::formatNumber(calCell(in.means, k, ch), u"###0.0", QLatin1Char('.')).toLatin1() +
                   ',' + samples + "\r\n";
        }
    }
    return out;
}

common::Result<int> readCalibrationFile(QByteArrayView bytes, CalTemps& calTemp,
                                        std::vector<double>& calSums) {
    using R = common::Result<int>;
    // The table only ever grows here, so values from an earlier load stay until a line replaces
    // them.
    if (calSums.size() < static_cast<size_t>(kCalSteps) * kCalChannels)
        calSums.resize(static_cast<size_t>(kCalSteps) * kCalChannels, 0.0);
    const std::vector<QByteArrayView> lines = splitLines(bytes);
    int step = -1;
    double previous = 0;
    // Starts at 1 because the first line is the heading.
    for (size_t n = 1; n < lines.size(); ++n) {
        const QByteArrayView line = lines[n].trimmed();
        // Five characters or fewer cannot be a useful data line, so blank and stub lines are
        // passed over without an error.
        if (line.size() <= 5)
            continue;
        const QList<QByteArray> fields = line.toByteArray().split(',');
        if (fields.size() < 4)
            return R::failure(lineError(n, QStringLiteral("fewer than four fields.")));
        const double temperature = number(fields[2]);
        // A new step begins only when the temperature exceeds the highest so far: 290, 290, 6103
        // gives steps 0, 0, 1. An equal or lower temperature stays with the current step, and
        // since previous starts at 0, a first line at 0 or below is refused for having no step.
        if (temperature > previous) {
            if (++step >= kCalSteps)
                return R::failure(
                    lineError(n, QStringLiteral("more than %1 temperature steps.").arg(kCalSteps)));
            calTemp[static_cast<size_t>(step)] = temperature;
            previous = temperature;
        }
        if (step < 0)
            return R::failure(lineError(n, QStringLiteral("no temperature step.")));
        // The seventeenth step keeps its temperature and counts in the result, but its raw values
        // are not stored.
        if (step >= 16)
            continue;
        const auto channel = wholeNumber(fields[0]);
        if (!channel || *channel < 0 || *channel >= kCalChannels)
            return R::failure(lineError(n, QStringLiteral("channel outside 0 to %1.").arg(kCalChannels - 1)));
        calCell(calSums, step, static_cast<int>(*channel)) = number(fields[3]);
    }
    if (step < 0)
        return R::failure(QStringLiteral("The file holds no calibration lines."));
    return step + 1;
}

double tempKelvin(const std::vector<double>& calSums, const CalTemps& calTemp, double lossFactor, int channel,
                  double v) {
    // The size test guards the unchecked calCell reads below.
    if (v <= 0 || channel < 0 || channel >= kCalChannels ||
        calSums.size() < static_cast<size_t>(kCalSteps) * kCalChannels)
        return 0;
    const auto D = [&](int k) { return calCell(calSums, k, channel); };
    const auto T = [&](int k) { return calTemp[static_cast<size_t>(k)]; };
    const double F = lossFactor;
    // From step 0's measured level up to step 1, and on below it: the ambient reference is a
    // measured point like every other step, and a reading under it (a sky colder than the room)
    // lies on the same line. Where that line reaches 0 K the reading has no temperature.
    if (D(1) > D(0) && v <= D(1)) {
        // With D(0) = 100, D(1) = 200, T(0) = 290, T(1) = 6290 and F = 1, v = 150 gives 290 + 50 *
        // 6000 / 100 = 3290. Below the reference, v = 96 gives 50, while v = 95 would give -10 and
        // so returns 0.
        const double t = T(0) + (v - D(0)) * F * (T(1) - T(0)) / (D(1) - D(0));
        return t > 0 ? std::floor(t) : 0;
    }
    // The segments are open below and closed above, so a match implies D(k) > D(k - 1) and the
    // division is never by zero. If the levels do not rise throughout, the first matching segment
    // wins.
    for (int k = 2; k <= 15; ++k) {
        if (D(k - 1) < v && v <= D(k))
            return std::floor(T(k - 1) + (v - D(k - 1)) * F * (T(k) - T(k - 1)) / (D(k) - D(k - 1)));
        // The top segment extended, when it rises.
        if (k == 15 && v > D(15) && D(15) > D(14))
            return std::floor(T(15) + (v - D(15)) * F * (T(15) - T(14)) / (D(15) - D(14)));
    }
    return -1;
}

std::array<double, kCalSteps> calibrationCurve(const std::vector<double>& calSums, int channels) {
    std::array<double, kCalSteps> curve{};
    const int n = std::clamp(channels, 0, kCalChannels);
    // For 1000 channels this takes 200 to 800 with both ends included, so the sum is divided by
    // 601. A table that is too small returns a curve of zeros.
    const int lo = static_cast<int>(std::floor(0.2 * n));
    const int hi = std::min(static_cast<int>(std::floor(0.8 * n)), kCalChannels - 1);
    if (hi < lo || calSums.size() < static_cast<size_t>(kCalSteps) * kCalChannels)
        return curve;
    for (int k = 1; k < kCalSteps; ++k) {
        double sum = 0;
        for (int ch = lo; ch <= hi; ++ch)
            sum += calCell(calSums, k, ch);
        curve[static_cast<size_t>(k)] = sum / (hi - lo + 1);
    }
    return curve;
}

}  // namespace spectrograph::acquisition
