#pragma once
// x86 I/O ports through ioperm/inb/outb. Access needs the right to raw I/O (root or
// CAP_SYS_RAWIO); a refusal is a failure of the access, never a silent value.

#include "dorvane/automation/script_services.h"

namespace dorvane::automation {

class SystemIoPorts : public IoPorts {
public:
    common::Result<std::uint16_t> read16(std::uint16_t port) override;
    common::Status write16(std::uint16_t port, std::uint16_t value) override;
};

}  // namespace dorvane::automation
