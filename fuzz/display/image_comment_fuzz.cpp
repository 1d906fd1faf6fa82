// Image files come from anywhere: the comment readers must take any bytes without harm.
#include <cstddef>
#include <cstdint>

#include "spectrograph/display/image_comment.h"

// Gives the same bytes to both comment readers whatever their format. The two time labels are
// looked up just in comments that were read, because a failed result has no value to dereference.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto png = spectrograph::display::readPngComment(bytes);
    const auto jpg = spectrograph::display::readJpgComment(bytes);
    for (const auto* block : {&png, &jpg})
        if (block->ok()) {
            (void)spectrograph::display::commentTime(**block, QStringLiteral("START: "));
            (void)spectrograph::display::commentTime(**block, QStringLiteral("END: "));
        }
    // GetPicInfo gets the raw bytes even when neither comment reader accepted them.
    spectrograph::display::PicInfo info;
    (void)spectrograph::display::GetPicInfo(bytes, info);
    return 0;
}
