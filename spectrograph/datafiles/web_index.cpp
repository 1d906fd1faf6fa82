/*
 * Turns lists of chart images into HTML index pages and writes them to disk. listImagesForIndex
 * sorts JPG files into top and bottom lists, and webIndexPage builds a page from them. With both
 * kinds present, each bottom image gets a clickable map whose areas link to top images of the same
 * time; with one kind, the images simply follow each other. masterIndexPage links to index pages
 * already made. Image times come from the digits that start the file names, so the maps depend on
 * that naming.
 */
#include "spectrograph/datafiles/web_index.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QUrl>

#include "common/date_value.h"
#include "common/file_routines.h"
#include "common/list_files.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/files/atomic_file.h"

#include <algorithm>
#include <cmath>

namespace spectrograph::datafiles {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kQ = QStringLiteral("\"");
constexpr int kShownWidth = 640;

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

// Slashes stay so that the result is still a path, while spaces and other special characters are
// escaped: a b/c.JPG gives a%20b/c.JPG.
QString href(const QString& path) {
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/.-_~"));
}

// An empty folder stays empty, because a slash alone would point to the root.
QString withSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

QString pathOf(const QString& folder, const QString& name) {
    return QDir::isAbsolutePath(name) || folder.isEmpty() ? name : withSlash(folder) + name;
}

// The images of a list: its entries after entry 0, empty ones left out.
QStringList images(const QStringList& list) {
    QStringList out;
    for (qsizetype i = 1; i < list.size(); ++i)
        if (!list[i].trimmed().isEmpty())
            out << list[i];
    return out;
}

// An image's link from a page in folder: its path relative to that folder, so images in
// sub-folders are found from the page.
QString linkTo(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    return QDir(folder).relativeFilePath(pathOf(folder, name));
}

QString imageBlock(const QString& link) {
    return kCrLf + QStringLiteral(" <p><img border=") + kQ + u'0' + kQ + QStringLiteral(" src=") + kQ +
           href(link) + kQ + QStringLiteral(" width=") + kQ + QStringLiteral("640") + kQ +
           QStringLiteral(" height=") + kQ + QStringLiteral("217") + kQ + QStringLiteral("></p>") + kCrLf;
}

// A missing, zero or negative width falls back to the shown width, so the map arithmetic has a
// scale to work with.
double widthOf(const QString& pixWide) {
    const double w = common::val(QStringView(pixWide));
    return w > 0 ? w : kShownWidth;
}

}  // namespace

// Drops the 12-digit time stamp and the image suffix: 240315123000ABCDEF.JPG gives ABCDEF. A name
// of 16 characters or fewer, no longer than a stamp with .JPG, gives a single space.
QString SrcHomeFromPicName(const QString& path) {
    QString name = common::StripPath(path);
    if (name.size() <= 16)
        return QStringLiteral(" ");
    name = name.mid(12);
    // The longer suffix goes first; removing .JPG first would leave -B in the name.
    name.remove(QStringLiteral("-B.JPG"));
    name.remove(QStringLiteral(".JPG"));
    return name;
}

// Reads year, month, day, hour, minute and second as two digits each, with years counted from
// 2000: 240315123000 is 2024/03/15 12:30:00. A name under 12 characters gives 0, meaning no date.
double DateFromFileName(const QString& name) {
    const QString n = name.trimmed();
    if (n.size() < 12)
        return 0;
    const auto two = [&](int at) { return static_cast<int>(common::val(QStringView(n).mid(at, 2))); };
    return common::dateSerial(2000 + two(0), two(2), two(4)) + common::timeSerial(two(6), two(8), two(10));
}

QByteArray webIndexPage(const QString& folder, const QStringList& topPics, const QStringList& bottomPics,
                        const ImageInfoReader& info, const std::function<void(const QString&)>& statusLine) {
    const QStringList tops = images(topPics);
    const QStringList bottoms = images(bottomPics);
    // Starts far in the future so that the std::min calls below can bring it down to the earliest
    // image time.
    double earliest = common::dateSerial(2099, 1, 1);
    QString home;
    std::optional<ImageInfo> topInfo;
    std::optional<ImageInfo> bottomInfo;
    // Only the first image of each list is read for its times and widths, and these stand for the
    // whole list. When both lists have images, the home name comes from the bottom one. An empty
    // reader gives no info.
    if (!tops.isEmpty()) {
        home = SrcHomeFromPicName(tops.first());
        topInfo = info ? info(pathOf(folder, tops.first())) : std::nullopt;
    }
    if (!bottoms.isEmpty()) {
        home = SrcHomeFromPicName(bottoms.first());
        bottomInfo = info ? info(pathOf(folder, bottoms.first())) : std::nullopt;
    }

    QString body;
    if (tops.isEmpty() != bottoms.isEmpty()) {
        for (const QString& name : tops.isEmpty() ? bottoms : tops) {
            body += imageBlock(linkTo(folder, name));
            const double t = DateFromFileName(common::StripPath(name));
            // An undated name gives 0, which would otherwise become the earliest date.
            if (t != 0)
                earliest = std::min(earliest, t);
        }
    } else if (!tops.isEmpty()) {
        // The time one top image covers. Without info it is 0, which skips the slot loop and
        // leaves the maps without areas.
        const double span = topInfo ? topInfo->stop - topInfo->start : 0;
        const double wt = topInfo ? widthOf(topInfo->pixWide) : kShownWidth;
        const double wb = bottomInfo ? widthOf(bottomInfo->pixWide) : kShownWidth;
        const double a = bottomInfo ? common::val(QStringView(bottomInfo->avg)) : 0;
        // avg sets how many slots a bottom image is divided into, and the clamp bounds the loop
        // over them. There is a slot only when a is above 0.5, so the divisions by a below never
        // meet zero.
        const int slots = static_cast<int>(std::clamp(common::roundHalfEven(a), 0.0, 10000.0));
        // Each top image is linked once per page; a rebuild starts afresh.
        QSet<qsizetype> linked;
        for (qsizetype b = 0; b < bottoms.size(); ++b) {
            const QString bottomName = common::StripPath(bottoms[b]);
            const QString mapName = bottomName.left(12) + QStringLiteral("MAP");
            body += kCrLf + QStringLiteral("<p><map name=") + kQ + html(mapName) + kQ + u'>' + kCrLf;
            const double t = DateFromFileName(bottomName);
            for (int k = 1; span > 0 && k <= slots; ++k) {
                // Slots count back from the bottom image's own time. With t at 12:00 and a span of
                // 5 minutes, slot 1 is 11:55 to 12:00 and slot 2 is 11:50 to 11:55.
                const double slotEnd = t - (k - 1) * span;
                const double slotStart = slotEnd - span;
                for (qsizetype i = 0; i < tops.size(); ++i) {
                    if (linked.contains(i))
                        continue;
                    // The file time is taken as the image's end, so half a span back is its
                    // middle: 12:00 with 5 minutes gives 11:57:30, in slot 1. A slot includes its
                    // start but not its end, so a middle on a border fits only one slot.
                    const double middle = DateFromFileName(common::StripPath(tops[i])) - span / 2;
                    if (middle < slotStart || middle >= slotEnd)
                        continue;
                    earliest = std::min(earliest, middle);
                    // Later slots lie further left. With both widths 640 and a = 4, slot 1 spans
                    // 481 to 640 and slot 4 spans 1 to 160.
                    const double x1 = std::floor(wt + 1 - k * wt / a);
                    const double x2 = x1 + wb / a - 1;
                    body += QStringLiteral("<area href=") + kQ + href(linkTo(folder, tops[i])) + kQ +
                            QStringLiteral(" shape=") + kQ + QStringLiteral("rect") + kQ +
                            QStringLiteral(" coords=") + kQ + common::strText(x1) + QStringLiteral(", 1,") +
                            common::strText(x2) + QStringLiteral(", 216") + kQ + u'>' + kCrLf;
                    linked.insert(i);
                }
                if (statusLine)
                    statusLine(QStringLiteral("Index ") + common::strText(static_cast<double>(b + 1)) +
                               QStringLiteral(" of  ") +
                               common::strText(static_cast<double>(bottoms.size())));
            }
            // The usemap name must equal the map name written above, or the image loses its links.
            body += QStringLiteral("</map> <p><img border=") + kQ + u'0' + kQ + QStringLiteral(" src=") + kQ +
                    href(linkTo(folder, bottoms[b])) + kQ + QStringLiteral(" usemap=") + kQ + u'#' +
                    html(mapName) + kQ + QStringLiteral(" width=") + kQ + QStringLiteral("640") + kQ +
                    QStringLiteral(" height=") + kQ + QStringLiteral("217") + kQ + QStringLiteral("></p>") +
                    kCrLf;
        }
    } else {
        body = QStringLiteral("Sorry, no data available.");
    }

    QString page = QStringLiteral("<H1>") + html(home) + QStringLiteral(" Zidizedaduve Files </H1> <br>") +
                   kCrLf + common::formatDate(earliest, u"mm/dd/yyyy") +
                   QStringLiteral(" UT (MM/DD/YYYY) <p>") + kCrLf;
    if (!tops.isEmpty() && !bottoms.isEmpty())
        page += QStringLiteral(
            "You may click on any of these images to see corresponding higher detail images. <p>");
    page += body;
    return common::toWindows1252(page);
}

QByteArray masterIndexPage(const QString& homeName, const QString& base, const QStringList& files) {
    const QString home = homeName.trimmed();
    QString baseDir = base;
    // A base made of slashes alone ends up empty here, and the original base is used for the links
    // instead.
    while (baseDir.endsWith(u'/') || baseDir.endsWith(u'\\'))
        baseDir.chop(1);
    QString page = QStringLiteral("<H1> Master Zidizedaduve Image Index</H1></p>") + kCrLf +
                   QStringLiteral("<H2>") + html(home) + QStringLiteral("</H2><p>") + kCrLf;
    for (const QString& path : files) {
        // The link text is six characters starting 25 from the end of the path, so shorter paths
        // are left out. A 40-character path gives positions 15 to 20, counted from 0.
        if (!path.contains(kImageIndexName) || path.size() < 26)
            continue;
        // Relative to the folder the master page is written into.
        const QString relative = QDir(baseDir.isEmpty() ? base : baseDir).relativeFilePath(path);
        page += QStringLiteral("<a href=") + kQ + QStringLiteral("./") + href(relative) + kQ + u'>' +
                html(path.mid(path.size() - 25, 6)) + QStringLiteral("</a> <br>") + kCrLf;
    }
    return common::toWindows1252(page);
}

common::Result<QString> CreateWebIndex(const QString& folder, const QStringList& topPics,
                                       const QStringList& bottomPics, const ImageInfoReader& info,
                                       const std::function<void(const QString&)>& statusLine) {
    const QString dir = withSlash(folder);
    const QByteArray page = webIndexPage(dir, topPics, bottomPics, info, statusLine);
    const common::Status written = platform::writeFileAtomically(dir + kImageIndexName, page);
    if (!written.ok())
        return common::Result<QString>::failure(QStringLiteral("Could not write ") + dir + kImageIndexName +
                                                QStringLiteral(": ") + written.errorText());
    // Only the message gets underscores for spaces; the file is written to dir as given.
    QString spaced = dir;
    spaced.replace(u' ', u'_');
    return QStringLiteral("Finished_creating_") + spaced + kImageIndexName;
}

common::Result<QString> CreateMasterWebIndex(const QString& homeName, const QString& base,
                                             const QString& tree) {
    QStringList files;
    std::int32_t folders = 0;
    std::int32_t count = 0;
    common::ListAllFiles(tree, files, folders, count);
    const QString home = homeName.trimmed();
    const QString path = withSlash(base) + home + kMasterIndexSuffix;
    // The page goes into base while the files come from tree, so masterIndexPage needs base to
    // make the links relative to it.
    const common::Status written = platform::writeFileAtomically(path, masterIndexPage(home, base, files));
    if (!written.ok())
        return common::Result<QString>::failure(QStringLiteral("Could not write ") + path +
                                                QStringLiteral(": ") + written.errorText());
    return QStringLiteral("Created master index ") + home + kMasterIndexSuffix;
}

void listImagesForIndex(const QString& folder, QStringList& topPics, QStringList& bottomPics) {
    QStringList files;
    std::int32_t folders = 0;
    std::int32_t count = 0;
    common::ListAllFiles(folder, files, folders, count);
    // Both lists start afresh with an empty entry 0, which images() skips.
    topPics = QStringList{QString()};
    bottomPics = QStringList{QString()};
    for (const QString& f : files) {
        // Upper case serves the comparison only; the lists keep the file's own spelling. The
        // -B.JPG test comes first because such names contain .JPG too.
        const QString upper = f.toUpper();
        if (upper.contains(QStringLiteral("-B.JPG")))
            bottomPics << f;
        else if (upper.contains(QStringLiteral(".JPG")))
            topPics << f;
    }
}

}  // namespace spectrograph::datafiles
