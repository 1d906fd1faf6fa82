// specserverlist.txt and the manual-entry window's logic.

#include "spectrograph/network/server_list.h"

#include "common/file_routines.h"
#include "common/number_text.h"
#include "common/text_1252.h"
#include "platform/files/atomic_file.h"
#include "platform/user_prompts.h"
#include "spectrograph/network/connection_settings.h"

#include <QFile>

namespace spectrograph::network {

ServerListText parseServerList(const QByteArray& bytes) {
    ServerListText out;
    for (const QByteArray& raw : common::splitLines(bytes)) {
        const QString line = common::fromWindows1252(raw).trimmed();
        if (line.size() <= 10 || !line.startsWith(QLatin1String("<OBS>")) ||
            !line.contains(QLatin1String("</OBS>")) || !line.contains(QLatin1Char('.')) ||
            !line.contains(QLatin1Char(':')))
            continue;
        QString text = common::TextBetween(line, QStringLiteral("<OBS>"), QStringLiteral("</OBS>"));
        const QString comment = common::TextBetween(text, QStringLiteral("\""), QStringLiteral("\""));
        // The comment is cut out first, so a colon or blank inside it cannot be taken for the one
        // that bounds the port.
        if (!comment.isEmpty())
            text.remove(QLatin1Char('"') + comment + QLatin1Char('"'));
        const int colon = text.indexOf(QLatin1Char(':'));
        const int blank = text.indexOf(QLatin1Char(' '), colon + 1);
        SavedServer s;
        s.IP = text.left(colon);
        s.Port = blank < 0 ? text.mid(colon + 1) : text.mid(colon + 1, blank - colon - 1);
        s.Comment = comment;
        out.servers.append(s);
        out.lines.append(text + QStringLiteral("  ") + comment);
    }
    return out;
}

QByteArray serverListBytes(const QList<SavedServer>& servers) {
    QList<QByteArray> lines{QByteArray(kServerListTitle)};
    for (const SavedServer& s : servers) {
        // Such an entry is left out of the file, so it is gone after the next LoadList.
        if (common::val(s.Port) <= 0 || !s.IP.contains(QLatin1Char('.')))
            continue;
        lines.append(common::toWindows1252(QStringLiteral("<OBS>") + s.IP + QLatin1Char(':') + s.Port +
                                           QStringLiteral(" \"") + s.Comment + QStringLiteral("\"</OBS>")));
    }
    return common::joinLinesCrLf(lines);
}

ManualIpModel::ManualIpModel(QString path, platform::UserPrompts& prompts)
    : m_path(std::move(path)), m_prompts(prompts) {}

// Both lists are emptied first, so a file that cannot be opened leaves the model empty. In the
// missing-file case SaveList therefore writes the title line alone.
void ManualIpModel::LoadList() {
    m_servers.clear();
    m_lines.clear();
    QFile file(m_path);
    if (!file.exists()) {
        m_prompts.message(QStringLiteral("Server list file not found:\r\n") + m_path +
                          QStringLiteral("\r\nOne will be created."));
        SaveList();
        // This line has no entry in m_servers; List1Click and cmdDeleteClick have to cope with a
        // row that is not a server.
        m_lines << QStringLiteral("No saved servers..");
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        m_prompts.message(QStringLiteral("Error loading server list\r\n\r\n") + file.errorString());
        return;
    }
    // At most 1 MiB (1048576 bytes) is read; anything beyond it is not listed.
    const ServerListText list = parseServerList(file.read(1 << 20));
    m_servers = list.servers;
    m_lines = list.lines;
}

bool ManualIpModel::SaveList() {
    const common::Status written = platform::writeFileAtomically(m_path, serverListBytes(m_servers));
    // The old list stays on disk; the user learns why the entry did not stick.
    if (!written.ok())
        m_prompts.message(QStringLiteral("Error saving server list\r\n\r\n") + written.errorText());
    return written.ok();
}

// Refused input leaves the list and the file untouched.
void ManualIpModel::cmdSaveClick(const QString& ip, const QString& port, const QString& comment) {
    if (!ip.contains(QLatin1Char('.'))) {
        m_prompts.message(QStringLiteral("No IP detected. Please correct."));
        return;
    }
    const double portValue = common::val(port);
    if (portValue <= 0) {
        m_prompts.message(QStringLiteral("Please enter a valid port number."));
        return;
    }
    // Quotes would end the comment early when the file is read back.
    QString cleanComment = comment;
    cleanComment.remove(QLatin1Char('"'));
    const QString address = ip.trimmed();
    bool found = false;
    for (SavedServer& s : m_servers) {
        // The port is compared as a number and the address as text. A match keeps its place in the
        // list and its port as written; just the comment changes.
        if (s.IP == address && common::val(s.Port) == portValue) {
            s.Comment = cleanComment;
            found = true;
            break;
        }
    }
    if (!found)
        m_servers.append(SavedServer{address, port.trimmed(), cleanComment});
    SaveList();
    // Rebuilds the window's lines from what is on disk. If the save failed, this also drops the
    // new entry from memory and brings the old list back.
    LoadList();
}

std::optional<ManualPick> ManualIpModel::List1Click(int row) const {
    if (row < 0 || row >= m_lines.size())
        return std::nullopt;
    const QString& line = m_lines[row];
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    return ManualPick{line.left(colon), line.mid(colon + 1, 5), line.mid(colon + 6)};
}

void ManualIpModel::cmdDeleteClick(int row) {
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines.removeAt(row);
    // The row fits both lists because they are filled in parallel. The "No saved servers.." line
    // fails this test, so it just disappears and nothing is written.
    if (row < m_servers.size()) {
        m_servers.removeAt(row);
        SaveList();
    }
}

std::optional<int> ManualIpModel::checkedPort(const QString& port) const {
    const auto value = common::parseNumber(port);
    // ok() must come first, as the value may be read only after it. The last test refuses
    // fractions: 4000.5 differs from its rounded value.
    if (!value.ok() || *value < 1 || *value > 65535 || *value != common::roundHalfEven(*value)) {
        m_prompts.message(QStringLiteral("Please enter a valid port number."));
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

}  // namespace spectrograph::network

#include "platform/settings_store.h"
#include "spectrograph/state/network_state.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {

// An empty address keeps the earlier ManualIP, which is then stored again beside the new port. The
// port is taken unchecked, so the caller passes one that checkedPort accepted.
void applyManualEntry(state::ShellOptions& options, state::NetworkState& net,
                      platform::SettingsStore& settings, const QString& address, int port) {
    if (!address.trimmed().isEmpty())
        options.ManualIP = address.trimmed();
    options.ManualPort = port;
    net.ManualEntryChosen = true;
    storeManualServer(settings, options.ManualIP, options.ManualPort);
}

}  // namespace spectrograph::network
