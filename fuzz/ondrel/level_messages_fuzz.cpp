// What a strip-chart recorder can send to the level server: byte-255-ended messages in any
// read. Every message is answered or passed over, and a reply never carries the end byte.

#include "ondrel/level_server.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ondrel;
    const QByteArray read(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qsizetype textBytes = 0;
    for (const QByteArray& message : splitUdsMessages(read)) {
        if (message.isEmpty() || message.contains(char(0xFF)))
            std::abort();
        textBytes += message.size();
        const UdsAnswer answer = answerUdsMessage(message);
        if (answer.reply.contains(char(0xFF)))
            std::abort();
        if (!answer.reply.isEmpty() && answer.status.isEmpty())
            std::abort();
    }
    if (textBytes > read.size())
        std::abort();
    return 0;
}
