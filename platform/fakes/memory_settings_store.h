/*
 * Keeps one list of key and value entries for each pair of app and section, in a hash under a
 * lower-cased id. Single reads go through find(), which gives a pointer into the list or null, so
 * a stored empty value stays distinct from a missing key. Lists keep the keys in the order they
 * were first set.
 */
#pragma once
// Settings kept in memory, matched without regard to case like the real store.

#include <QHash>
#include <QList>
#include <QPair>

#include "platform/settings_store.h"

namespace platform::fakes {

class MemorySettingsStore : public SettingsStore {
public:
    QString value(const QString& app, const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const override {
        const auto* entry = find(app, section, key);
        return entry ? entry->second : defaultValue;
    }
    bool contains(const QString& app, const QString& section, const QString& key) const override {
        return find(app, section, key) != nullptr;
    }
    void setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value) override {
        auto& entries = m_sections[sectionId(app, section)];
        // A known key keeps its place and first spelling: after "Width" and then "WIDTH" are set,
        // keys() still gives "Width", with the second value.
        for (auto& e : entries) {
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
                e.second = value;
                return;
            }
        }
        entries.append({key, value});
        ++m_writes;
    }
    void remove(const QString& app, const QString& section, const QString& key) override {
        auto it = m_sections.find(sectionId(app, section));
        if (it == m_sections.end())
            return;
        it->removeIf([&](const auto& e) { return e.first.compare(key, Qt::CaseInsensitive) == 0; });
    }
    void removeSection(const QString& app, const QString& section) override {
        m_sections.remove(sectionId(app, section));
    }
    QStringList keys(const QString& app, const QString& section) const override {
        QStringList out;
        for (const auto& e : m_sections.value(sectionId(app, section)))
            out << e.first;
        return out;
    }
    void sync() override { ++m_syncs; }

    int syncCount() const { return m_syncs; }

private:
    static QString sectionId(const QString& app, const QString& section) {
        // The separator keeps the two names apart: without it, app "ab" with section "c" would
        // share an id with "a" and "bc".
        return app.toLower() + QChar(0x1F) + section.toLower();
    }
    // The pointer leads into the stored list, so it must not be kept across a change to the store.
    const QPair<QString, QString>* find(const QString& app, const QString& section,
                                        const QString& key) const {
        auto it = m_sections.constFind(sectionId(app, section));
        if (it == m_sections.constEnd())
            return nullptr;
        for (const auto& e : *it)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    QHash<QString, QList<QPair<QString, QString>>> m_sections;
    int m_syncs = 0;
    int m_writes = 0;
};

}  // namespace platform::fakes
