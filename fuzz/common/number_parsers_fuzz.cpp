// Number and angle parsers over arbitrary bytes, with the invariants they promise.
#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "common/date_value.h"
#include "common/lat_lng.h"
#include "common/number_text.h"
#include "common/text_1252.h"

namespace {

// Ends the process, which the fuzzer records as a failing input; unlike assert, it still works
// when NDEBUG is defined.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = common::fromWindows1252(bytes);
    // This must hold for all 256 byte values, so decoding may not merge two bytes into one
    // character, even those Windows-1252 leaves undefined.
    check(common::toWindows1252(text) == bytes);

    const common::Result<double> leading = common::leadingNumber(text);
    const common::Result<double> leadingBytes = common::leadingNumber(bytes);
    check(leading.ok() == leadingBytes.ok());
    if (leading.ok()) {
        // NaN is ruled out before the two values are compared, as it never equals itself. Infinity
        // passes, so the conversions below sit behind isfinite.
        check(!std::isnan(leading.value()));
        check(leading.value() == leadingBytes.value());
        // The shortest text of a value reads back to the same value.
        const double v = leading.value();
        if (std::isfinite(v)) {
            const QString plain = common::plainText(v);
            const double back = common::val(plain);
            // The tolerance scales with the value: 1000000 may come back off by 0.00000001. Zero
            // leaves no tolerance and is accepted without comparing.
            check(v == 0.0 || std::fabs(back - v) <= std::fabs(v) * 1e-14);
            (void)common::formatNumber(v, text.left(64));
            (void)common::toInt16(v);
            (void)common::toInt32(v);
            (void)common::roundToDecimals(v, static_cast<int>(size % 20));
            (void)common::formatDate(v, text.left(64));
            (void)common::toQDateTime(v);
            (void)common::julianDayFromDate(v);
        }
    }
    (void)common::parseNumber(text);
    (void)common::parseBool(text);

    const double lat = common::DMSToLat(text);
    const double lng = common::DMSToLng(text);
    // Text without a colon is not held to a range here, so the conversions below test the range
    // themselves.
    if (text.contains(u':')) {
        check(lat == common::kLatLngError || (lat >= -90.0 && lat <= 90.0));
        check(lng == common::kLatLngError || (lng >= 0.0 && lng <= 360.0));
    }
    if (std::isfinite(lat) && std::fabs(lat) <= 90.0) {
        check(!common::LatToDMS(lat).isEmpty());
    }
    if (std::isfinite(lng) && lng >= 0.0 && lng <= 360.0) {
        const double back = common::DMSToLng(common::LngToDMS(lng));
        // The round trip may lose 0.06 arc seconds. A longitude such as 359.999999 may round up to
        // the full circle and come back as 0, which the second condition accepts.
        check(std::fabs(back - lng) <= 0.06 / 3600.0 || (lng > 359.99 && back < 0.01));
    }
    (void)common::parseIsoLikeDateTime(text);
    (void)common::formatDate(static_cast<double>(size) * 37.25 - 1000.0, text.left(64));
    return 0;
}
