// Script files run against a fake planner: any bytes must end, stay bounded and leave the
// interpreter idle. Waits end after a bounded number of passes, as at program exit.
#include "dorvane/automation/tests/script_fakes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dorvane::automation;
    static testing::ScriptRig* rig = [] {
        auto* r = new testing::ScriptRig;
        r->host.onWait = [r] { r->host.ending = r->host.waits > 2000; };
        return r;
    }();
    rig->host.waits = 0;
    rig->host.ending = false;
    rig->io.reads.assign(64, 0);
    const QString path =
        rig->write(QStringLiteral("fuzz.scp"),
                   QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    // Nested scripts name files; only this one exists, so nesting is the self-inclusion bound.
    (void)rig->interpreter->RunScript(path);
    if (rig->interpreter->ScriptRunning())
        std::abort();
    if (rig->interpreter->stepMode())
        std::abort();
    return 0;
}
