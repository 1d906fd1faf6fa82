#pragma once
// Banner texts: the tokens replaced when a banner is drawn, the list file "Banners.txt" and the
// text a server sends in a banner frame.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace spectrograph::display {

inline const QString kDefaultBanner = QStringLiteral("<DATE>");
inline const QString kDefaultDatePattern = QStringLiteral("MM/DD/YYYY");

// The values a banner's tokens stand for when it is drawn.
struct BannerValues {
    QString antennaType;      // <ANT>
    QString polarization0;    // <POL1>
    QString polarization1;    // <POL2>
    QString location;         // <LOC>
    double runStartTime = 0;  // <DATE>: the date value at the chart's left edge
    QString notes;            // <NOTES>
    QString jis;              // <JIS>: the planner's last reply on one line
};

// The text as printed: the first "<DATEFORMAT...>" token taken out (its inside is the pattern
// of "<DATE>"; an empty one stays and gives the default pattern), then every token replaced in
// the order <ANT>, <POL1>, <POL2>, <LOC>, <DATE>, <NOTES>, <JIS>.
QString expandBannerText(const QString& text, const BannerValues& values);

// The two lists of the banner window, top (0) and bottom (1).
using BannerLists = std::array<QStringList, 2>;
// Lines "B0 text" and "B1 text"; other lines and lines of 3 characters or fewer are ignored.
BannerLists parseBannerFile(const QByteArray& bytes);
// The top list's lines, then the bottom list's, CR LF ends; empty entries left out.
QByteArray bannerFileBytes(const BannerLists& lists);

// A banner text as it goes into a frame or a notes entry: bytes 0xFE and 0xFF, which mark frame
// and entry ends there, become "?".
QByteArray bannerBytes(const QString& text);

}  // namespace spectrograph::display
