// INI-file settings store: one file per application title, matched without regard to case.
// Changes are kept in memory and written once per burst (at the end of the event-loop turn, on
// sync() and when the store goes away) through the atomic writer, mode 0600, after re-reading the
// file, so two programs sharing a title do not undo each other's keys. Lines the store did not
// change keep their bytes, whatever their encoding. A file that could not be read in full is never
// written over: the program works from defaults and its changes stay in memory.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/text_1252.h"
#include "platform/files/atomic_file.h"
#include "platform/settings_store.h"

namespace platform {
namespace {

// Lookups and edits go through load(), which finds or creates the title's File and has refresh()
// reparse it when its time or size on disk has moved. An edit is applied to the parsed Document at
// once and then queued as a Change, so that it can be replayed over a newer parse. Saving
// refreshes once more, formats the Document and hands the bytes to the atomic writer. The queue is
// emptied by a successful write, or when the file turns out to be unreadable.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// An empty line marks an entry that has to be formatted from key and value, so code that alters
// value must also clear line or the old text goes back to disk.
struct Entry {
    QString key;
    QString value;
    QByteArray line;  // the line as read, written back as long as the entry is unchanged
};

// Names are matched without regard to case through their case-folded form.
QString foldedName(const QString& name) {
    return name.toCaseFolded();
}

// Removes the item named `name` from a list indexed by folded name; false when there is none.
template <typename T, typename NameOf>
bool removeIndexed(QList<T>& items, QHash<QString, qsizetype>& index, const QString& name, NameOf nameOf) {
    // The position is used before the index is cleared, and the index is rebuilt because a removal
    // shifts later items: with A, B, C, removing B moves C from 2 to 1.
    const auto it = index.constFind(foldedName(name));
    if (it == index.cend())
        return false;
    items.removeAt(*it);
    index.clear();
    for (qsizetype i = 0; i < items.size(); ++i)
        index.insert(foldedName(nameOf(items[i])), i);
    return true;
}

// The list keeps file order for writing and the index serves lookups, so both must change together
// through append() and remove(). An empty line means the header came from a change, not from the
// file.
struct Section {
    QString name;
    QList<Entry> entries;
    QByteArray line;
    QHash<QString, qsizetype> index;  // folded key -> position in entries

    // The pointer refers into the list and must not be kept across an append() or remove().
    Entry* find(const QString& key) {
        const auto it = index.constFind(foldedName(key));
        return it == index.cend() ? nullptr : &entries[*it];
    }
    // Does not look for an existing key: callers use find() first, since a second append would
    // leave two entries with the index knowing only the later one.
    void append(Entry entry) {
        index.insert(foldedName(entry.key), entries.size());
        entries.append(std::move(entry));
    }
    bool remove(const QString& key) {
        return removeIndexed(entries, index, key, [](const Entry& e) { return e.key; });
    }
};

// Pairs list and index as Section does, one level up, so "Main" and "MAIN" name the same section.
struct Document {
    QList<Section> sections;
    QHash<QString, qsizetype> index;  // folded name -> position in sections

    Section* find(const QString& name) {
        const auto it = index.constFind(foldedName(name));
        return it == index.cend() ? nullptr : &sections[*it];
    }
    // The caller must have checked with find() that the name is new. The reference holds until the
    // next add() or remove(), because the list may move its items.
    Section& add(const QString& name, const QByteArray& line) {
        index.insert(foldedName(name), sections.size());
        sections.append(Section{name, {}, line, {}});
        return sections.back();
    }
    bool remove(const QString& name) {
        return removeIndexed(sections, index, name, [](const Section& s) { return s.name; });
    }
};

// One change, kept until written so it can be applied again over a file re-read from disk.
struct Change {
    // Remove leaves value empty, and RemoveSection leaves key empty too. Targets are given by
    // name, not position, so a record still fits after the file has been parsed again.
    enum class Kind { Set, Remove, RemoveSection } kind;
    QString section;
    QString key;
    QString value;
};

// Returns true when the document changed.
bool applyChange(Document& doc, const Change& c) {
    // A false result keeps change() from scheduling a write, as when a key is set to the value it
    // already has. During a replay the result is ignored, since the disk may already hold the
    // change.
    switch (c.kind) {
        case Change::Kind::Set: {
            Section* s = doc.find(c.section);
            if (!s)
                s = &doc.add(c.section, {});
            if (Entry* e = s->find(c.key)) {
                if (e->value == c.value)
                    return false;
                e->value = c.value;
                // Without this, formatDocument() would write the old bytes again. The key keeps
                // the spelling it already had.
                e->line.clear();
            } else {
                s->append({c.key, c.value, {}});
            }
            return true;
        }
        case Change::Kind::Remove: {
            Section* s = doc.find(c.section);
            // Removing the last key leaves an empty section here, which formatDocument() then
            // skips.
            return s && s->remove(c.key);
        }
        case Change::Kind::RemoveSection:
            return doc.remove(c.section);
    }
    return false;
}

// Backslash escapes keep line breaks and the INI punctuation inside one line.
QString escapeText(const QString& text, bool isValue) {
    // Names need more escapes than values because parseDocument() splits at the first '=' and
    // looks at the first character of a line. The key a=b becomes a\eb, while the value a=b stays
    // as it is.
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
            // Escaping lets the parser tell quotes that belong to the value from a wrapping pair:
            // "a" is stored as \"a\", which starts with a backslash and so is not unwrapped.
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

// Reverses escapeText() in one pass from the left, so an escaped backslash followed by n stays
// those two characters instead of turning into a line break. Wrapping quotes are removed by the
// caller beforehand.
QString unescapeText(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept.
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

// A line is UTF-8 when it decodes as such, else 8-bit Windows text.
QString decodeLine(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end of the line count as an error instead of being
    // held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // The conversion into text must come first, because it is what sets the error state.
    return utf8.hasError() ? common::fromWindows1252(bytes) : text;
}

// Decoding goes line by line, so a file may mix Windows-1252 lines with UTF-8 lines written by
// this store. Entries before the first header, and lines without a key or '=', are skipped.
Document parseDocument(const QByteArray& bytes) {
    Document doc;
    Section* current = nullptr;
    for (QByteArray rawLine : bytes.split('\n')) {
        if (rawLine.endsWith('\r'))
            rawLine.chop(1);
        const QString text = decodeLine(rawLine);
        QStringView line = QStringView(text).trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            // The result is -1 without a closing bracket, and the line is skipped; "[]" gives 1
            // and a section with an empty name.
            const qsizetype close = line.lastIndexOf(QLatin1Char(']'));
            if (close < 1)
                continue;
            const QString name = unescapeText(line.mid(1, close - 1).trimmed());
            // A header that appears twice continues the first section, so its entries are merged
            // and later written under one header.
            current = doc.find(name);
            if (!current)
                current = &doc.add(name, rawLine);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 1 || !current)
            continue;
        // Trimming comes before unescaping, so a tab written as \t at either end of a key
        // survives.
        const QString key = unescapeText(line.left(eq).trimmed());
        QStringView raw = line.mid(eq + 1).trimmed();
        // The size check keeps a single quote character from counting as both the opening and the
        // closing one.
        if (raw.size() >= 2 && raw.front() == QLatin1Char('"') && raw.back() == QLatin1Char('"'))
            raw = raw.mid(1, raw.size() - 2);
        const QString value = unescapeText(raw);
        // For a repeated key the last value wins, in the place and spelling of the first. The line
        // is replaced too, so that bytes and value agree.
        if (Entry* e = current->find(key)) {
            e->value = value;
            e->line = rawLine;
        } else {
            current->append({key, value, rawLine});
        }
    }
    return doc;
}

// Stored bytes are copied as they are; headers and entries without them are built escaped and in
// UTF-8.
QByteArray formatDocument(const Document& doc) {
    QByteArray out;
    for (const auto& s : doc.sections) {
        if (s.entries.isEmpty())
            continue;
        out += s.line.isEmpty() ? (QLatin1Char('[') + escapeText(s.name, false) + QLatin1Char(']')).toUtf8()
                                : s.line;
        out += '\n';
        for (const auto& e : s.entries) {
            out += e.line.isEmpty()
                       ? (escapeText(e.key, false) + QLatin1Char('=') + escapeText(e.value, true)).toUtf8()
                       : e.line;
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

// A title becomes one file name: no folders, no hidden files.
QString fileNameForTitle(const QString& app) {
    // Traced: "Foo/Bar" gives "Foo_Bar.ini", "..x" gives "_.x.ini", and a blank title gives
    // "_.ini".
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

// The bytes count only when complete is true; after a failed read they may hold just the beginning
// of the file.
struct FileRead {
    bool complete = false;  // false: the file exists but could not be read in full
    QByteArray bytes;
    QString reason;
};

FileRead readWholeFile(const QString& path) {
    FileRead r;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        // A missing file counts as a complete, empty one, so the store can create it later.
        // Another error, such as a denied permission, blocks writing.
        r.complete = errno == ENOENT;
        r.reason = systemErrorText(errno);
        return r;
    }
    // The limit is inclusive: 16777216 bytes are accepted, one more is refused.
    if (st.st_size > kMaxFileBytes) {
        r.reason = QStringLiteral("larger than 16 MiB");
        return r;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.reason = systemErrorText(errno);
        return r;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            r.reason = systemErrorText(errno);
            ::close(fd);
            return r;
        }
        if (n == 0)
            break;
        r.bytes.append(buffer, n);
        // Checked again while reading, since the file can grow after stat() and a device may
        // report size 0.
        if (r.bytes.size() > kMaxFileBytes) {
            r.reason = QStringLiteral("larger than 16 MiB");
            ::close(fd);
            return r;
        }
    }
    ::close(fd);
    r.complete = true;
    return r;
}

// Const lookups may reread the disk and update m_files, hence the mutable member. Nothing is
// locked, so use an instance from one thread.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(QString dir, IniSettingsOptions options)
        : m_dir(std::move(dir)), m_options(std::move(options)) {
        // Ensures that report can be called later without a check.
        if (!m_options.report)
            m_options.report = [](const QString& text) { qWarning("%s", qPrintable(text)); };
        m_flushTimer.setSingleShot(true);
        // A zero interval fires once control returns to the event loop; without a running loop,
        // changes are written by sync() or the destructor.
        m_flushTimer.setInterval(0);
        QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { sync(); });
    }

    // Runs while the members still exist, so queued changes get a last attempt at being written.
    ~IniSettingsStore() override { sync(); }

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
        // A line that starts with '=' is skipped by parseDocument(), so an empty key could not be
        // read back.
        if (key.isEmpty())
            return;
        change(app, {Change::Kind::Set, section, key, value});
    }

    void remove(const QString& app, const QString& section, const QString& key) override {
        change(app, {Change::Kind::Remove, section, key, {}});
    }

    void removeSection(const QString& app, const QString& section) override {
        change(app, {Change::Kind::RemoveSection, section, {}, {}});
    }

    // Keys come in file order with new ones at the end, spelled as first seen.
    QStringList keys(const QString& app, const QString& section) const override {
        File& f = load(app);
        QStringList out;
        if (Section* s = f.doc.find(section))
            for (const auto& e : s->entries)
                out << e.key;
        return out;
    }

    void sync() override {
        // A direct call also covers the scheduled write, so the timer need not fire again for the
        // same burst.
        m_flushTimer.stop();
        for (File& f : m_files)
            if (!f.pending.isEmpty())
                save(f);
    }

private:
    // The initial time and size equal the stamp of a missing file, so refresh() reads nothing for
    // a title that has none.
    struct File {
        QString path;
        Document doc;
        QList<Change> pending;
        QDateTime modified;
        qint64 size = -1;
        bool unreadable = false;  // never written over; changes stay in memory
        QString lastWriteError;
    };

    void change(const QString& app, const Change& c) {
        // Loading first means the change is compared with what the disk holds now, not with an old
        // copy.
        File& f = load(app);
        if (!applyChange(f.doc, c))
            return;
        if (f.unreadable)
            return;
        f.pending.append(c);
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
    }

    // The file of a title, re-read when it changed on disk; changes not yet written are kept.
    File& load(const QString& app) const {
        // "Radio" and " radio " share one File. The reference returned below points into m_files
        // and may dangle once another title is inserted, so use it before the next load().
        const QString id = app.trimmed().toLower();
        auto it = m_files.find(id);
        if (it == m_files.end()) {
            File f;
            f.path = pathForTitle(app);
            it = m_files.insert(id, f);
        }
        refresh(*it);
        return *it;
    }

    void refresh(File& f) const {
        // Once set, the flag stays for the life of the store, even if the file becomes readable
        // again.
        if (f.unreadable)
            return;
        const QFileInfo info(f.path);
        const bool exists = info.exists();
        const QDateTime modified = exists ? info.lastModified() : QDateTime();
        const qint64 size = exists ? info.size() : -1;
        if (modified == f.modified && size == f.size)
            return;
        // The stamp is taken before reading, so a write that lands in between shows up as a
        // difference at the next refresh.
        f.modified = modified;
        f.size = size;
        const FileRead read = readWholeFile(f.path);
        if (!read.complete) {
            f.unreadable = true;
            f.pending.clear();
            m_options.report(QStringLiteral("Settings file ") + f.path +
                             QStringLiteral(" could not be read: ") + read.reason +
                             QStringLiteral("; changes will not be saved"));
            return;
        }
        f.doc = parseDocument(read.bytes);
        // Replayed in the order made: a key that was set and then removed must end up removed.
        for (const Change& c : f.pending)
            applyChange(f.doc, c);
    }

    void save(File& f) {
        // Merges what other programs wrote since the last look. It may also mark the file
        // unreadable and empty the queue, so both are checked afterwards.
        refresh(f);
        if (f.unreadable || f.pending.isEmpty())
            return;
        // A folder that exists keeps the mode its owner gave it.
        if (!QFileInfo::exists(m_dir) && QDir().mkpath(m_dir))
            QFile::setPermissions(m_dir,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const common::Status written =
            writeFileAtomically(f.path, formatDocument(f.doc), mode_t{0600}, m_options.faults);
        if (!written.ok()) {
            // Kept in memory and tried again with the next change or at exit; said once per reason.
            if (written.errorText() != f.lastWriteError)
                m_options.report(QStringLiteral("Settings file ") + f.path +
                                 QStringLiteral(" could not be written: ") + written.errorText());
            f.lastWriteError = written.errorText();
            return;
        }
        f.lastWriteError.clear();
        f.pending.clear();
        const QFileInfo info(f.path);
        // Recording the stamp of the store's own write spares the next refresh a needless parse.
        f.modified = info.lastModified();
        f.size = info.size();
    }

    // Keeps the spelling of a file that already exists for the title.
    QString pathForTitle(const QString& app) const {
        // With "Radio.ini" on disk, the title "radio" uses that file instead of creating a second
        // one. load() calls this once per title and keeps the path.
        const QString wanted = fileNameForTitle(app);
        const QDir dir(m_dir);
        for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::System))
            if (name.compare(wanted, Qt::CaseInsensitive) == 0)
                return dir.filePath(name);
        return dir.filePath(wanted);
    }

    QString m_dir;
    IniSettingsOptions m_options;
    QTimer m_flushTimer;
    mutable QHash<QString, File> m_files;
};

}  // namespace

std::unique_ptr<SettingsStore> makeIniSettingsStore(const QString& configDir, IniSettingsOptions options) {
    // A given folder is used as it is. Otherwise a subfolder of XDG_CONFIG_HOME is chosen, or of
    // ~/.config when that variable is unset, empty or a relative path.
    QString dir = configDir;
    if (dir.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty() || !QDir::isAbsolutePath(base))
            base = QDir::homePath() + QLatin1String("/.config");
        dir = base + QLatin1String("/radiosuite");
    }
    return std::make_unique<IniSettingsStore>(dir, std::move(options));
}

}  // namespace platform
