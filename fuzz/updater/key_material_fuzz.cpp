// Key and signature text as read from a key file or a downloaded signature: raw, hex or base64,
// and whatever is accepted has exactly the asked length.

#include "updater/update_signature.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const int n : {updater::kPublicKeyBytes, updater::kSignatureBytes}) {
        const auto decoded = updater::decodeKeyMaterial(bytes, n);
        if (decoded && decoded.value().size() != n)
            std::abort();
    }
    return 0;
}
