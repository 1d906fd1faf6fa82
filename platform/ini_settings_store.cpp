// INI-file settings store: one file per application title, matched without regard to case.
// Every change is written at once (whole file through the atomic writer, mode 0600) after re-reading
// the file, so two programs sharing a title do not undo each other's keys.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"

namespace platform {
namespace {

constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

struct Entry {
    QString key;
    QString value;
};

struct Section {
    QString name;
    QList<Entry> entries;

    Entry* find(const QString& key) {
        for (auto& e : entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
};

struct Document {
    QList<Section> sections;

    Section* find(const QString& name) {
        for (auto& s : sections)
            if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
};

// Backslash escapes keep line breaks and the INI punctuation inside one line.
QString escapeText(const QString& text, bool isValue) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\\':
                out += QLatin1String("\\\\");
                break;
            case '\n':
                out += QLatin1String("\\n");
                break;
            case '\r':
                out += QLatin1String("\\r");
                break;
            case '\t':
                out += QLatin1String("\\t");
                break;
            case '"':
                out += QLatin1String("\\\"");
                break;
            case '=':
                out += isValue ? QStringLiteral("=") : QStringLiteral("\\e");
                break;
            case '[':
                out += isValue ? QStringLiteral("[") : QStringLiteral("\\o");
                break;
            case ']':
                out += isValue ? QStringLiteral("]") : QStringLiteral("\\c");
                break;
            case ';':
                out += isValue ? QStringLiteral(";") : QStringLiteral("\\s");
                break;
            case '#':
                out += isValue ? QStringLiteral("#") : QStringLiteral("\\h");
                break;
            default:
                out += c;
        }
    }
    // Quotes keep leading and trailing blanks of a value.
    if (isValue && !out.isEmpty() && (out.front().isSpace() || out.back().isSpace()))
        out = QLatin1Char('"') + out + QLatin1Char('"');
    return out;
}

QString unescapeText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        switch (n.unicode()) {
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'e':
                out += QLatin1Char('=');
                break;
            case 'o':
                out += QLatin1Char('[');
                break;
            case 'c':
                out += QLatin1Char(']');
                break;
            case 's':
                out += QLatin1Char(';');
                break;
            case 'h':
                out += QLatin1Char('#');
                break;
            default:
                out += n;  // \\ and \" and anything unknown
        }
    }
    return out;
}

Document parseDocument(const QByteArray& bytes) {
    Document doc;
    Section* current = nullptr;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close < 1)
                continue;
            const QString name = unescapeText(line.mid(1, close - 1).trimmed());
            current = doc.find(name);
            if (!current) {
                doc.sections.append({name, {}});
                current = &doc.sections.back();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 1 || !current)
            continue;
        const QString key = unescapeText(line.left(eq).trimmed());
        QStringView raw = line.mid(eq + 1).trimmed();
        if (raw.size() >= 2 && raw.front() == QLatin1Char('"') && raw.back() == QLatin1Char('"'))
            raw = raw.mid(1, raw.size() - 2);
        const QString value = unescapeText(raw);
        if (Entry* e = current->find(key))
            e->value = value;
        else
            current->entries.append({key, value});
    }
    return doc;
}

QByteArray formatDocument(const Document& doc) {
    QString out;
    for (const auto& s : doc.sections) {
        if (s.entries.isEmpty())
            continue;
        out += QLatin1Char('[') + escapeText(s.name, false) + QLatin1String("]\n");
        for (const auto& e : s.entries)
            out +=
                escapeText(e.key, false) + QLatin1Char('=') + escapeText(e.value, true) + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

// A title becomes one file name: no folders, no hidden files.
QString fileNameForTitle(const QString& app) {
    QString name = app.trimmed();
    for (auto& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0) || c < QChar(0x20))
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    if (name.isEmpty())
        name = QStringLiteral("_");
    return name + QLatin1String(".ini");
}

class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString dir) : m_dir(std::move(dir)) {}

    QString value(const QString& app, const QString& section, const QString& key,
                  const QString& defaultValue) const override {
        File& f = load(app);
        Section* s = f.doc.find(section);
        Entry* e = s ? s->find(key) : nullptr;
        return e ? e->value : defaultValue;
    }

    bool contains(const QString& app, const QString& section, const QString& key) const override {
        File& f = load(app);
        Section* s = f.doc.find(section);
        return s && s->find(key);
    }

    void setValue(const QString& app, const QString& section, const QString& key,
                  const QString& value) override {
        if (key.isEmpty())
            return;
        File& f = load(app);
        Section* s = f.doc.find(section);
        if (!s) {
            f.doc.sections.append({section, {}});
            s = &f.doc.sections.back();
        }
        if (Entry* e = s->find(key)) {
            if (e->value == value)
                return;
            e->value = value;
        } else {
            s->entries.append({key, value});
        }
        save(f);
    }

    void remove(const QString& app, const QString& section, const QString& key) override {
        File& f = load(app);
        Section* s = f.doc.find(section);
        if (!s)
            return;
        const auto removed =
            s->entries.removeIf([&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
        if (removed > 0)
            save(f);
    }

    void removeSection(const QString& app, const QString& section) override {
        File& f = load(app);
        const auto removed = f.doc.sections.removeIf(
            [&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
        if (removed > 0)
            save(f);
    }

    QStringList keys(const QString& app, const QString& section) const override {
        File& f = load(app);
        QStringList out;
        if (Section* s = f.doc.find(section))
            for (const auto& e : s->entries)
                out << e.key;
        return out;
    }

    void sync() override {}  // every change is already on disk

private:
    struct File {
        QString path;
        Document doc;
        QDateTime modified;
        qint64 size = -1;
    };

    // The file of a title, re-read when it changed on disk.
    File& load(const QString& app) const {
        const QString id = app.trimmed().toLower();
        auto it = m_files.find(id);
        if (it == m_files.end()) {
            File f;
            f.path = pathForTitle(app);
            it = m_files.insert(id, f);
        }
        File& f = *it;
        const QFileInfo info(f.path);
        const bool exists = info.exists();
        const QDateTime modified = exists ? info.lastModified() : QDateTime();
        const qint64 size = exists ? info.size() : -1;
        if (modified != f.modified || size != f.size) {
            f.modified = modified;
            f.size = size;
            f.doc = Document();
            QFile file(f.path);
            if (exists && size <= kMaxFileBytes && file.open(QIODevice::ReadOnly))
                f.doc = parseDocument(file.readAll());
        }
        return f;
    }

    void save(File& f) {
        QDir().mkpath(m_dir);
        QFile::setPermissions(m_dir,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (!writeFileAtomically(f.path, formatDocument(f.doc), mode_t{0600}).ok())
            return;
        const QFileInfo info(f.path);
        f.modified = info.lastModified();
        f.size = info.size();
    }

    // Keeps the spelling of a file that already exists for the title.
    QString pathForTitle(const QString& app) const {
        const QString wanted = fileNameForTitle(app);
        const QDir dir(m_dir);
        for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files))
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(name);
        return dir.filePath(wanted);
    }

    QString m_dir;
    mutable QHash<QString, File> m_files;
};

}  // namespace

std::unique_ptr<SettingsStore> makeIniSettingsStore(const QString& configDir) {
    QString dir = configDir;
    if (dir.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty() || !QDir::isAbsolutePath(base))
            base = QDir::homePath() + QLatin1String("/.config");
        dir = base + QLatin1String("/radiosuite");
    }
    return std::make_unique<IniSettingsStore>(dir);
}

}  // namespace platform
