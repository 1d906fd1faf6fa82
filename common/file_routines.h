#pragma once
// Words of a text, text between markers, parts of a path, file existence and special folders.
// Paths may use "\" or "/" as separator; character positions in comments count from 1.

#include <QString>

#include <cstdint>

namespace common {

// Word n (1 = first) of text; repeated delimiters collapse, a leading one is dropped; "" on a miss.
// A text too short to hold word n gives "" (so a one-character text has no word 1). When the
// delimiter does not occur the trimmed text is returned whatever n is. An empty delimiter is a blank.
QString GetWord(QString text, int n, const QString& delimiter = QStringLiteral(" "));

// Occurrences of pattern in text, overlapping ones each counted.
int CountOf(const QString& text, const QString& pattern);

// Takes the part between the first startMarker and the next endMarker after it out of text:
// part gets what lay between, text loses both markers and that part. When a marker is missing or
// nothing lies between them, part is "" and text stays as it is.
void CutBetween(QString& text, const QString& startMarker, const QString& endMarker, QString& part);

// The part CutBetween would take, without changing the text.
QString TextBetween(const QString& text, const QString& startMarker, const QString& endMarker);

// The folder of a path with its trailing separator, or "" when the path has no separator.
QString StripFileName(const QString& path);
// The characters after the last "." of the whole text (the whole text when there is none).
QString FileExtension(const QString& path);
// The text before its FIRST "." (texts of 0 or 1 characters unchanged).
QString StripExtension(const QString& name);
// The part after the last separator, or the whole text when there is none.
QString StripPath(const QString& path);

// False only when the file or its folder does not exist or the name is not a valid file name;
// folders, unreadable files and other failures count as existing.
bool FileExists(const QString& path);

// Shell folder ids the suite maps onto the XDG folders.
enum class SpecialFolder : std::int32_t {
    Desktop = 0x0000,
    Documents = 0x0005,  // the user's documents folder
    Music = 0x000d,
    Videos = 0x000e,
    DesktopDirectory = 0x0010,
    AppData = 0x001a,
    LocalAppData = 0x001c,
    InternetCache = 0x0020,
    Pictures = 0x0027,
    Profile = 0x0028,
};

// The folder's path without a trailing separator, or "" for an id that has no folder here.
QString SpecialFolderPath(std::int32_t folderId);

// "\" becomes "/"; other characters are kept.
QString toSlashPath(const QString& path);

}  // namespace common
