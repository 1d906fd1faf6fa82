#pragma once
// The web pages of saved chart images: "SpecImageIndex.htm" in a folder of images (top images
// one below the other, or each bottom image with a map whose areas link the top images of its
// time slots) and, per observatory, the master page linking every such page below it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "common/result.h"

namespace spectrograph::datafiles {

inline const QString kImageIndexName = QStringLiteral("SpecImageIndex.htm");
inline const QString kMasterIndexSuffix = QStringLiteral("SpecMasterImageIndex.htm");

// What a page needs of an image's comment block; nullopt when the image has none.
struct ImageInfo {
    double start = 0;
    double stop = 0;
    QString pixWide;  // texts as in the block, with their leading blank
    QString avg;
};
using ImageInfoReader = std::function<std::optional<ImageInfo>(const QString& path)>;

// The station in an image name: 240105123456Hilltop-B.JPG gives Hilltop; " " for a name of 16
// characters or fewer.
QString SrcHomeFromPicName(const QString& path);

// The moment in the first twelve characters of a name (yymmddhhnnss, years 2000 + yy); 0 for a
// name shorter than twelve characters.
double DateFromFileName(const QString& name);

// The page of a folder's images. Names in the lists may be bare (relative to folder) or paths;
// entry 0 of each list is not an image. statusLine receives the progress texts.
QByteArray webIndexPage(const QString& folder, const QStringList& topPics, const QStringList& bottomPics,
                        const ImageInfoReader& info,
                        const std::function<void(const QString&)>& statusLine = {});

// The master page of an observatory: one link per index page among files (full paths), relative
// to base.
QByteArray masterIndexPage(const QString& homeName, const QString& base, const QStringList& files);

// Writes the index page into folder; the status text ("Finished_creating_..." or the reason it
// could not be written) is returned.
common::Result<QString> CreateWebIndex(const QString& folder, const QStringList& topPics,
                                       const QStringList& bottomPics, const ImageInfoReader& info,
                                       const std::function<void(const QString&)>& statusLine = {});
// Writes <homeName>SpecMasterImageIndex.htm into base from the index pages found in tree.
common::Result<QString> CreateMasterWebIndex(const QString& homeName, const QString& base,
                                             const QString& tree);

// "Create Web Image Index": the JPG images of a folder tree, bottom images ("-B.JPG" in any case)
// first taken out; both lists keep entry 0 empty.
void listImagesForIndex(const QString& folder, QStringList& topPics, QStringList& bottomPics);

}  // namespace spectrograph::datafiles
