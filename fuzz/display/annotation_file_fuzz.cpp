// Annotation files lie beside data files and label files are edited by hand: parse anything
// without harm, never more entries than the table holds, and what is read writes back the same.
#include <cstddef>
#include <cstdint>

#include "spectrograph/display/annotation_table.h"
#include "spectrograph/display/banner_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spectrograph::display;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto entries = parseAnnotationFile(bytes);
    if (entries.ok()) {
        if (entries->size() > static_cast<size_t>(kMaxAnnotations))
            __builtin_trap();
        const auto again = parseAnnotationFile(annotationFileBytes(*entries));
        if (!again.ok() || again->size() != entries->size())
            __builtin_trap();
        for (size_t i = 0; i < entries->size(); ++i)
            if ((*again)[i].Text != (*entries)[i].Text)
                __builtin_trap();
    }
    (void)parseLabelFile(bytes);
    (void)parseBannerFile(bytes);
    return 0;
}
