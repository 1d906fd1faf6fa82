#pragma once
// The antenna files below a folder, listed by the names written inside them.

#include <QString>
#include <QStringList>

#include <vector>

namespace dorvane::skyviews {

struct FoundAntenna {
    QString name;
    QString path;
};

struct AntennaSearch {
    bool anyFile = false;                // the folder tree holds files at all
    std::vector<FoundAntenna> antennas;  // in the breadth-first order of the files
    // The problem of the last file left out ("" when its only fault is a missing name), or
    // "No File Found" when nothing was listed.
    QString status;
};

// Reads every file below folder whose name ends in ".ant" (in any letter case).
AntennaSearch findAntennaFiles(const QString& folder);

}  // namespace dorvane::skyviews
