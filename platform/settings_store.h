#pragma once
// Per-user settings: application title / section / key, text values.
// Titles, sections and keys are matched without regard to case.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/files/atomic_file.h"

namespace platform {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored text, or defaultValue when the key is absent. An empty stored value stays empty.
    virtual QString value(const QString& app, const QString& section, const QString& key,
                          const QString& defaultValue = QString()) const = 0;
    virtual bool contains(const QString& app, const QString& section, const QString& key) const = 0;
    virtual void setValue(const QString& app, const QString& section, const QString& key,
                          const QString& value) = 0;
    virtual void remove(const QString& app, const QString& section, const QString& key) = 0;
    virtual void removeSection(const QString& app, const QString& section) = 0;
    // Keys of a section, as first stored.
    virtual QStringList keys(const QString& app, const QString& section) const = 0;
    // Writes pending changes to disk now (a no-op for stores without a file).
    virtual void sync() = 0;
};

struct IniSettingsOptions {
    // Where the store says why a file cannot be read or written (default: the program's log on stderr).
    std::function<void(const QString&)> report;
    // Failures injected into file writes (tests).
    AtomicFile::FaultAt faults;
};

// The real store: one INI file per application title under $XDG_CONFIG_HOME/radiosuite/,
// file mode 0600. Changes are written once per burst: at the end of the event-loop turn, on sync()
// and when the store is destroyed. configDir overrides the folder (tests).
std::unique_ptr<SettingsStore> makeIniSettingsStore(const QString& configDir = QString(),
                                                    IniSettingsOptions options = {});

}  // namespace platform
