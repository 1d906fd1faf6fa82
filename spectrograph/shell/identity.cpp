/*
 * Holds the station's identity as the identity window edits it and writes it out. openingTexts
 * turns the options into text, and apply takes the edited texts back, updating the options, the
 * shell state and the settings, then the antenna list and the observer files. The free functions
 * build the bytes and names for those files and expand caption tokens. Names are kept padded to
 * fixed widths in the options, so code that shows or exports them trims first.
 */
#include "spectrograph/shell/identity.h"
#include "spectrograph/acquisition/run_settings.h"

#include "spectrograph/datafiles/header_editor.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <utility>

#include "common/lat_lng.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/files/atomic_file.h"
#include "platform/user_prompts.h"
#include "spectrograph/shell/identity_settings.h"
#include "spectrograph/state/shell_options.h"
#include "spectrograph/state/shell_state.h"
#include "spectrograph/state/ut_time.h"

namespace spectrograph::shell {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Drops the padding that fixedWidth leaves and adds one blank, so a token is parted from the text
// after it; an empty value still yields that blank.
QString tokenValue(const QString& value) {
    return value.trimmed() + u' ';
}

// The bridge reads the values between tags, so markup inside a value is escaped.
QString tagged(const QString& tag, const QString& value) {
    return u'<' + tag + u'>' + value.toHtmlEscaped() + QStringLiteral("</") + tag + u'>' + kCrLf;
}

}  // namespace

// Cuts or pads to exactly width characters: at width 5 "Anna" becomes "Anna " and "Antenna"
// becomes "Anten".
QString fixedWidth(const QString& text, int width) {
    return text.left(width).leftJustified(width, u' ');
}

// Changes the caller's caption in place as well as returning it, so pass a copy when the tokens
// must survive.
QString ExpandBannerTokens(QString& caption, const state::ShellOptions& identity, bool twoReceivers) {
    caption.replace(QStringLiteral("<PI>"), tokenValue(identity.Observer));
    caption.replace(QStringLiteral("<ANT>"), tokenValue(identity.sAntennaType));
    caption.replace(QStringLiteral("<LOC>"), tokenValue(identity.LocationName));
    caption.replace(QStringLiteral("<POL1>"), tokenValue(identity.sAntennaPolarization0));
    caption.replace(QStringLiteral("<POL2>"),
                    twoReceivers ? tokenValue(identity.sAntennaPolarization1) : QString());
    // The placeholder phrases are removed last, which leaves a caption made only of them empty;
    // apply relies on that.
    caption.remove(QStringLiteral("Your Text Here"));
    caption.remove(QStringLiteral("Minimum caption allowed."));
    return caption;
}

QByteArray antennaListBytes(const QStringList& entries, const QString& chosen) {
    QString text;
    for (const QString& entry : entries)
        text += entry + kCrLf;
    // The chosen antenna is added at the end when the list lacks it, compared exactly, so a newly
    // typed type is offered next time.
    if (!entries.contains(chosen))
        text += chosen + kCrLf;
    return common::toWindows1252(text);
}

// Makes a name usable as a file name by replacing everything but letters, digits, blank, hyphen,
// underscore and dot: "A/B: 1" gives "A_B_ 1.obs".
QString observerFileName(const QString& observatoryName) {
    QString name = observatoryName.trimmed();
    for (QChar& c : name) {
        const bool kept = c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' || c == u'.';
        if (!kept)
            c = u'_';
    }
    // Prevents a leading dot, which would hide the file on some systems. One replacement is
    // enough: "..x" becomes "_.x".
    while (name.startsWith(u'.'))
        name[0] = u'_';
    if (name.isEmpty())
        name = QStringLiteral("_");
    return name + QStringLiteral(".obs");
}

// One tagged line for each value, in Windows-1252. The names are trimmed because the options hold
// them padded.
QByteArray observerFileBytes(const state::ShellOptions& identity) {
    const QString text = tagged(QStringLiteral("observer"), identity.Observer.trimmed()) +
                         tagged(QStringLiteral("observatory"), identity.ObservatoryName.trimmed()) +
                         tagged(QStringLiteral("location"), identity.LocationName.trimmed()) +
                         tagged(QStringLiteral("latitude"), common::plainText(identity.sLat)) +
                         tagged(QStringLiteral("longitude"), common::plainText(identity.sLng)) +
                         tagged(QStringLiteral("timezone"), common::plainText(identity.TZ)) +
                         QStringLiteral("<email> </email>") + kCrLf;
    return common::toWindows1252(text);
}

Identity::Identity(state::ShellOptions& options, state::ShellState& shell, platform::SettingsStore& settings,
                   platform::UserPrompts& prompts, const platform::Clock& clock, QString antennaListPath)
    : m_options(options),
      m_shell(shell),
      m_settings(settings),
      m_prompts(prompts),
      m_clock(clock),
      m_antennaListPath(std::move(antennaListPath)) {}

IdentityTexts Identity::openingTexts() const {
    const auto& o = m_options;
    IdentityTexts t;
    t.observatory = o.ObservatoryName;
    t.observer = o.Observer;
    t.location = o.LocationName;
    t.latitude = common::strText(o.sLat);
    t.longitude = common::strText(o.sLng);
    t.azimuth = common::strText(o.sAntennaAzimuth);
    t.elevation = common::strText(o.sAntennaElevation);
    t.timeZone = common::plainText(o.TZ);
    t.detectTimeZone = o.DetectTZ;
    t.antenna = o.sAntennaType;
    t.polarization0 = o.sAntennaPolarization0;
    t.polarization1 = o.sAntennaPolarization1;
    // The caption comes from the settings, unlike the other texts, which come from the options in
    // memory.
    t.pubCaption = storedPubCaption(m_settings);
    return t;
}

QStringList Identity::loadAntennas() {
    if (!QFile::exists(m_antennaListPath)) {
        m_prompts.message(QStringLiteral("Could not find file ") + m_antennaListPath + kCrLf +
                              QStringLiteral("Creating one..."),
                          QString(), platform::MsgButtons::Ok);
        (void)platform::writeFileAtomically(m_antennaListPath, defaultAntennaListBytes());
    }
    QFile file(m_antennaListPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 1 << 20 = 1,048,576 bytes are read, so a wrong or huge file cannot fill memory.
    constexpr qint64 kMaxListBytes = 1 << 20;
    return readAntennaList(file.read(kMaxListBytes));
}

// Updates the zone in both the options and the shell state but stores nothing; storing happens in
// apply.
QString Identity::detectTimeZoneNow() {
    m_options.TZ = timeZoneOffsetHours(m_clock);
    m_shell.TZ = m_options.TZ;
    return common::plainText(m_options.TZ);
}

QString Identity::expandedCaption(const QString& pubCaption) const {
    QString copy = pubCaption;
    return ExpandBannerTokens(copy, m_options);
}

// Takes over all fields in one pass. A bad latitude or longitude is reported and skipped without
// stopping the rest. The order matters towards the end: the antenna list, the caption and the
// observer file are all built from options set earlier here.
void Identity::apply(const IdentityTexts& texts, const QStringList& antennaEntries) {
    auto& o = m_options;

    o.DetectTZ = texts.detectTimeZone;
    m_shell.DetectTZ = o.DetectTZ;
    // With detection on, the typed zone is ignored and the clock's offset is used.
    const QString zoneText = o.DetectTZ ? common::plainText(timeZoneOffsetHours(m_clock)) : texts.timeZone;
    o.TZ = common::val(zoneText);
    m_shell.TZ = o.TZ;
    storeTimeZone(m_settings, o.DetectTZ, o.TZ);
    // Hours become a fraction of a day with the sign reversed: a zone of -5 gives 5 / 24, about
    // 0.208.
    m_shell.UTCorrection = -o.TZ / 24.0;

    o.Observer = fixedWidth(texts.observer, kObserverWidth);
    o.ObservatoryName = fixedWidth(texts.observatory, kObservatoryWidth);
    o.HOME = o.ObservatoryName;
    o.LocationName = fixedWidth(texts.location, kLocationWidth);
    storeObserverAndPlace(m_settings, o);

    // An empty choice keeps the previous antenna type.
    if (!texts.antenna.isEmpty())
        o.sAntennaType = texts.antenna;
    o.sAntennaAzimuth = common::val(texts.azimuth);
    o.sAntennaElevation = common::val(texts.elevation);
    o.sAntennaPolarization0 = texts.polarization0;
    o.sAntennaPolarization1 = texts.polarization1;
    storeAntenna(m_settings, o);

    const double lat = common::DMSToLat(texts.latitude);
    // On failure the old latitude stays in the options and in the settings, and the longitude is
    // still handled on its own.
    if (lat != common::kLatLngError) {
        o.sLat = lat;
        storeLatitude(m_settings, o.sLat);
    } else {
        m_prompts.message(QStringLiteral("Latitude Format Error"), QString(), platform::MsgButtons::Ok);
    }
    const double lng = common::DMSToLng(texts.longitude);
    if (lng != common::kLatLngError) {
        o.sLng = lng;
        storeLongitude(m_settings, o.sLng);
    } else {
        m_prompts.message(QStringLiteral("Longitude Format Error"), QString(), platform::MsgButtons::Ok);
    }

    // Must follow the assignment of sAntennaType, which UpdateAntennas adds to the list if it is
    // missing.
    UpdateAntennas(antennaEntries);

    QString expanded = texts.pubCaption;
    // Expansion is only a test on a copy; the caption is kept with its tokens, so later identity
    // changes show in it. If nothing remains, the previous caption stays. Two receivers are
    // assumed so that a caption of just "<POL2>" is not taken for empty.
    if (!ExpandBannerTokens(expanded, o, true).isEmpty())
        o.PubCaption = texts.pubCaption;
    storePubCaption(m_settings, o.PubCaption);

    writeObserverFile();
}

void Identity::UpdateAntennas(const QStringList& entries) {
    // A list that cannot be written is left as it was; the window still offers what it holds.
    (void)platform::writeFileAtomically(m_antennaListPath, antennaListBytes(entries, m_options.sAntennaType));
}

const QString& Identity::notes() const {
    return m_options.Notes;
}

void Identity::saveNotes(const QString& notes) {
    m_options.Notes = notes;
    acquisition::storeNotes(m_settings, m_options.Notes);
}

// Writes the same bytes twice: under the observatory's own name, and as ObservatoryLast.obs for
// the latest one applied. The second is tried only if the first succeeded.
void Identity::writeObserverFile() {
    const QString folder = m_shell.SDRPlayDir;
    const QString path = QDir(folder).filePath(observerFileName(m_options.ObservatoryName));
    const QByteArray bytes = observerFileBytes(m_options);
    // Without its folder the file would land wherever the program happens to run.
    common::Status written = folder.isEmpty() ? common::Status::failure(QStringLiteral("Path not found"))
                                              : platform::writeFileAtomically(path, bytes);
    if (written.ok())
        written = platform::writeFileAtomically(QDir(folder).filePath(QStringLiteral("ObservatoryLast.obs")),
                                                bytes);
    if (!written.ok())
        m_prompts.message(QStringLiteral("Error updating SDRPlay2FSG observer file.") + kCrLf +
                              written.errorText() + kCrLf + path,
                          QString(), platform::MsgButtons::Ok);
}

// Returns the user's own data folder, creating it if needed, and fills it from the installed text
// files.
QString spectrographDataFolder(const QString& shareFolder) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/" SUITE_SHARE_NAME "/spectrograph");
    QDir().mkpath(folder);
    const QDir seeds(shareFolder + QStringLiteral("/spectrograph"));
    for (const QString& name : seeds.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        const QString target = folder + u'/' + name;
        // A file already there is kept, so the user's edits survive later starts, while a deleted
        // one is copied again.
        if (!QFile::exists(target))
            QFile::copy(seeds.filePath(name), target);
    }
    return folder;
}

}  // namespace spectrograph::shell
