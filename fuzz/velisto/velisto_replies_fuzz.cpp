// The publisher's reply parsers: IP-echo page, address check and the locator's list.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "common/internet.h"
#include "velisto/publisher_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Whatever was extracted goes on to the address check, including an empty string, so the check
    // must cope with text that is no address.
    const QString address = velisto::extractEchoAddress(text);
    (void)common::IsValidIpAddress(address);
    // The record count is the one result checked here; the other calls need only return.
    const auto records = velisto::parseServerList(text);
    if (records.size() > velisto::kMaxServerRecords)
        __builtin_trap();
    (void)velisto::listHasServer(text, QStringLiteral("Alpha"), QStringLiteral("3627"));
    (void)velisto::listForDisplay(text);
    return 0;
}
