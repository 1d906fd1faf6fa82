/*
 * Passes the bytes and faults to the atomic file writer, leaving its optional third argument
 * unset.
 */
#include "dorvane/planner/output_file.h"

namespace dorvane::planner {

common::Status writeOutputFile(const QString& path, const QByteArray& bytes,
                               const platform::AtomicFile::FaultAt& faults) {
    return platform::writeFileAtomically(path, bytes, std::nullopt, faults);
}

}  // namespace dorvane::planner
