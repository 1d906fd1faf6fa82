/*
 * Cuts words and marked parts out of texts, splits paths into folder, name and extension, and asks
 * the system whether a path exists or where a user folder lies. GetWord uses CountOf to see
 * whether enough delimiters are left before it starts cutting. CutBetween and TextBetween both
 * take their positions from findBetween, so they agree on what counts as a match. No state is kept
 * between calls.
 */
#include "common/file_routines.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>

namespace common {

namespace {

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

}  // namespace

QString GetWord(QString text, int n, const QString& delimiter) {
    const QString d = delimiter.isEmpty() ? QStringLiteral(" ") : delimiter;
    // The product is taken in 64 bits so that a large n cannot overflow. With a blank as
    // delimiter, "a b" has 3 characters: n = 2 goes on, n = 3 ends here.
    if (static_cast<qint64>(n) * d.size() >= text.size()) {
        return QString();
    }
    if (n <= 0) {
        return QString();
    }
    if (!text.contains(d)) {
        return text.trimmed();
    }
    const QString doubled = d + d;
    // One pass only halves a run of delimiters: four blanks become two, then one. Every pass
    // shortens the text, so the loop ends.
    while (text.contains(doubled)) {
        text.replace(doubled, d);
    }
    if (text.startsWith(d)) {
        text.remove(0, 1);
    }
    if (n == 1 && !text.contains(d)) {
        return text;
    }
    if (CountOf(text, d) < n - 1) {
        return QString();
    }
    QString word;
    // Each turn cuts the first word off the text. For "a b c" and n = 3, two turns remove "a" and
    // "b"; the third finds no delimiter and returns the rest, "c". A trailing delimiter leaves an
    // empty rest, which is no word.
    for (int i = 0; i < n; ++i) {
        if (text.isEmpty()) {
            return QString();
        }
        const qsizetype at = text.indexOf(d);
        if (at < 0) {
            return text;
        }
        word = text.left(at);
        text = text.mid(at + d.size());
    }
    return word;
}

int CountOf(const QString& text, const QString& pattern) {
    int count = 0;
    // Negative when the pattern is longer than the text, so the loop does not run and the count is
    // 0. For "aa" in "aaa" it is 1, and both starts 0 and 1 match.
    const qsizetype last = text.size() - pattern.size();
    for (qsizetype i = 0; i <= last; ++i) {
        if (QStringView(text).mid(i, pattern.size()) == pattern) {
            ++count;
        }
    }
    return count;
}

namespace {

// Start of the part and the position of its end marker, or {-1, -1}.
std::pair<qsizetype, qsizetype> findBetween(const QString& text, const QString& a, const QString& b) {
    const qsizetype s = text.indexOf(a);
    if (s < 0) {
        return {-1, -1};
    }
    const qsizetype partStart = s + a.size();
    const qsizetype e = text.indexOf(b, partStart);
    if (e < 0 || e == partStart) {
        return {-1, -1};
    }
    return {partStart, e};
}

}  // namespace

void CutBetween(QString& text, const QString& startMarker, const QString& endMarker, QString& part) {
    const auto [partStart, e] = findBetween(text, startMarker, endMarker);
    if (partStart < 0) {
        part.clear();
        return;
    }
    part = text.mid(partStart, e - partStart);
    // Both positions refer to the uncut text. With "x<b>y" and the markers "<" and ">", partStart
    // is 2 and e is 3, so "x" and "y" are joined to "xy".
    text = text.left(partStart - startMarker.size()) + text.mid(e + endMarker.size());
}

QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker) {
    const auto [partStart, e] = findBetween(text, startMarker, endMarker);
    return partStart < 0 ? QString() : text.mid(partStart, e - partStart);
}

QString StripFileName(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && !isSeparator(path[end - 1])) {
        --end;
    }
    return path.left(end);
}

QString FileExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? path : path.mid(dot + 1);
}

QString StripExtension(const QString& name) {
    if (name.size() <= 1) {
        return name;
    }
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString StripPath(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i])) {
            return path.mid(i + 1);
        }
    }
    return path;
}

bool FileExists(const QString& path) {
    // stat reads a C string and would stop at an embedded null character, testing a shorter name
    // than the one given.
    if (path.isEmpty() || path.contains(QChar(u'\0'))) {
        return false;
    }
    const QByteArray native = QFile::encodeName(toSlashPath(path));
    struct stat info {};
    if (::stat(native.constData(), &info) == 0) {
        return true;
    }
    // Taken at once, before another call can change errno. The codes below mean that no such file
    // can be reached by this name; others, such as a denied permission, leave the answer at true.
    const int error = errno;
    return !(error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == EINVAL ||
             error == ELOOP);
}

QString SpecialFolderPath(std::int32_t folderId) {
    QStandardPaths::StandardLocation location{};
    // The enum has a fixed underlying type, so casting an unlisted id is well defined and ends in
    // the default branch.
    switch (static_cast<SpecialFolder>(folderId)) {
        case SpecialFolder::Desktop:
        case SpecialFolder::DesktopDirectory:
            location = QStandardPaths::DesktopLocation;
            break;
        case SpecialFolder::Documents:
            location = QStandardPaths::DocumentsLocation;
            break;
        case SpecialFolder::Music:
            location = QStandardPaths::MusicLocation;
            break;
        case SpecialFolder::Videos:
            location = QStandardPaths::MoviesLocation;
            break;
        case SpecialFolder::AppData:
        case SpecialFolder::LocalAppData:
            location = QStandardPaths::GenericDataLocation;
            break;
        case SpecialFolder::InternetCache:
            location = QStandardPaths::GenericCacheLocation;
            break;
        case SpecialFolder::Pictures:
            location = QStandardPaths::PicturesLocation;
            break;
        case SpecialFolder::Profile:
            location = QStandardPaths::HomeLocation;
            break;
        default:
            return QString();
    }
    QString path = QStandardPaths::writableLocation(location);
    // The size test keeps a bare "/" whole.
    while (path.size() > 1 && path.endsWith(u'/')) {
        path.chop(1);
    }
    return path;
}

QString toSlashPath(const QString& path) {
    QString out = path;
    out.replace(u'\\', u'/');
    return out;
}

}  // namespace common
