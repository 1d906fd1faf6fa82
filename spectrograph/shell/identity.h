#pragma once
// The station's identity: who observes, where, with which antenna, the published caption and
// the standing notes. The identity window edits the texts; this class checks, stores and
// spreads them (settings, the antenna list, the observer file of the SDRplay bridge).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "spectrograph/datafiles/header_editor.h"

namespace platform {
class Clock;
class SettingsStore;
class UserPrompts;
}  // namespace platform

namespace spectrograph::state {
struct ShellOptions;
struct ShellState;
}  // namespace spectrograph::state

namespace spectrograph::shell {

inline constexpr int kObserverWidth = 20;
inline constexpr int kObservatoryWidth = 20;
inline constexpr int kLocationWidth = 40;
inline const QString kAntennaListName = QStringLiteral("antennas.txt");

// text cut to width, or padded with blanks at its end to width.
QString fixedWidth(const QString& text, int width);

// Fills "<PI>", "<ANT>", "<LOC>", "<POL1>" and (for two-receiver data only) "<POL2>" with the
// identity values and removes the placeholder texts; caption is changed in place and returned.
QString ExpandBannerTokens(QString& caption, const state::ShellOptions& identity, bool twoReceivers = false);

// The antenna list's reader and default contents, shared with the header editor.
using datafiles::readAntennaList;
// One description per line (CR LF), then the chosen one when the list lacks it.
QByteArray antennaListBytes(const QStringList& entries, const QString& chosen);
using datafiles::defaultAntennaListBytes;

// The observer file's name for an observatory: blanks around removed, anything that is not a
// letter, digit, blank, "-", "_" or "." replaced by "_", no leading "." (so it stays in its folder).
QString observerFileName(const QString& observatoryName);
// The seven tagged lines the bridge reads, values escaped for its tags.
QByteArray observerFileBytes(const state::ShellOptions& identity);

// What the identity window shows and hands back.
struct IdentityTexts {
    QString observatory;
    QString observer;
    QString latitude;
    QString longitude;
    QString location;
    QString timeZone;
    bool detectTimeZone = false;
    QString antenna;
    QString azimuth;
    QString elevation;
    QString polarization0;
    QString polarization1;
    QString pubCaption;
};

class Identity {
public:
    // antennaListPath: antennas.txt in the per-user data folder.
    Identity(state::ShellOptions& options, state::ShellState& shell, platform::SettingsStore& settings,
             platform::UserPrompts& prompts, const platform::Clock& clock, QString antennaListPath);

    // The texts the window opens with.
    IdentityTexts openingTexts() const;
    // The antenna list, created with the defaults (after saying so) when it is missing.
    QStringList loadAntennas();
    // "Auto Detect" ticked: the time zone is taken from the PC at once; its text is returned.
    QString detectTimeZoneNow();
    // The caption as published (single receiver), for the caption box's tool tip.
    QString expandedCaption(const QString& pubCaption) const;
    // Checks and stores everything the window holds, rewrites the antenna list and writes the
    // observer file of the bridge. Errors are reported to the user; the rest goes on.
    void apply(const IdentityTexts& texts, const QStringList& antennaEntries);
    // Rewrites the antenna list from the window's entries.
    void UpdateAntennas(const QStringList& entries);
    const QString& notes() const;
    void saveNotes(const QString& notes);

private:
    void writeObserverFile();

    state::ShellOptions& m_options;
    state::ShellState& m_shell;
    platform::SettingsStore& m_settings;
    platform::UserPrompts& m_prompts;
    const platform::Clock& m_clock;
    QString m_antennaListPath;
};

// The spectrograph's per-user folder of files (antennas.txt), seeded from the installed copies
// under shareFolder + "/spectrograph" that it does not hold yet. Made when missing.
QString spectrographDataFolder(const QString& shareFolder);

}  // namespace spectrograph::shell
