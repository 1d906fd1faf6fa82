#pragma once
// The saved server list specserverlist.txt and the logic of the manual-entry window: one
// "<OBS>address:port "comment"</OBS>" line per server after a title line.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class UserPrompts;
}

namespace spectrograph::network {

inline constexpr const char* kServerListFileName = "specserverlist.txt";
inline constexpr const char* kServerListTitle = "// Server List for Fenlowe Zidizedaduve";

struct SavedServer {
    QString IP;
    QString Port;  // as written
    QString Comment;
    bool operator==(const SavedServer&) const = default;
};

struct ServerListText {
    QList<SavedServer> servers;
    QStringList lines;  // as the window's list shows them
};

// Reads the accepted lines of the file.
ServerListText parseServerList(const QByteArray& bytes);
// The file: title line, then every entry whose port is above 0 and whose address has a point.
QByteArray serverListBytes(const QList<SavedServer>& servers);

// What a click on a line puts into the three boxes.
struct ManualPick {
    QString ip;
    QString port;
    QString comment;
};

class ManualIpModel {
public:
    ManualIpModel(QString path, platform::UserPrompts& prompts);

    // Reads the file (creating it with its title line when missing).
    void LoadList();
    // Writes the file through a temporary file; false when it could not be written.
    bool SaveList();
    // The Save button: checks the address and port, replaces the comment of a saved server or
    // appends a new one, saves and reloads.
    void cmdSaveClick(const QString& ip, const QString& port, const QString& comment);
    std::optional<ManualPick> List1Click(int row) const;
    // Deletes the line and its saved entry, and saves the list.
    void cmdDeleteClick(int row);
    // OK: the port as a number 1..65535, or nullopt after telling the user.
    std::optional<int> checkedPort(const QString& port) const;

    const QStringList& lines() const { return m_lines; }
    const QList<SavedServer>& SavedServers() const { return m_servers; }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    platform::UserPrompts& m_prompts;
    QList<SavedServer> m_servers;
    QStringList m_lines;
};

}  // namespace spectrograph::network

namespace platform {
class SettingsStore;
}
namespace spectrograph::state {
struct NetworkState;
struct ShellOptions;
}  // namespace spectrograph::state

namespace spectrograph::network {

// SetManualIP and the rest of a confirmed manual entry: ManualIP (unless empty) and ManualPort
// taken and stored, and the next connection marked for them.
void applyManualEntry(state::ShellOptions& options, state::NetworkState& net,
                      platform::SettingsStore& settings, const QString& address, int port);

}  // namespace spectrograph::network
