/*
 * Goes through the listing of a folder tree, reads each file ending in .ant and pairs its path
 * with the name written inside it. A file that cannot be read or named is passed over and only
 * leaves its reason in the status.
 */
#include "dorvane/skyviews/antenna_finder.h"

#include "common/list_files.h"
#include "dorvane/skyviews/antenna_file.h"

namespace dorvane::skyviews {

AntennaSearch findAntennaFiles(const QString& folder) {
    AntennaSearch search;
    const common::FileListing listing = common::listFilesBreadthFirst(folder);
    search.anyFile = !listing.files.isEmpty();
    for (const QString& path : listing.files) {
        if (!path.endsWith(QStringLiteral(".ant"), Qt::CaseInsensitive))
            continue;
        const common::Result<QByteArray> bytes = readFileBytes(path);
        if (!bytes) {
            search.status = antennaLoadErrorMessage(path, bytes.errorText()).simplified();
            continue;
        }
        const AntennaName found = readAntennaName(*bytes);
        // A file refused only for a missing name has an empty problem, so it clears the reason of
        // an earlier file.
        if (!found.problem.isEmpty() || found.name.isEmpty()) {
            search.status = found.problem;
            continue;
        }
        search.antennas.push_back({found.name, path});
    }
    if (search.antennas.empty())
        search.status = QStringLiteral("No File Found");
    return search;
}

}  // namespace dorvane::skyviews
