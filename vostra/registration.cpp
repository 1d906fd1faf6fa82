/*
 * Keeps one class registered in a per-user text file whose backslash-separated keys are laid out
 * like a Windows registry. Registering and unregistering share one path: read the whole file into
 * an ordered list, drop the entries the class owns, append fresh ones when registering, then
 * replace the file through a temporary one. Lookup reads the same list and goes from programmatic
 * id to class id to server path. Nothing is cached between calls, so each call works on the file
 * as it finds it.
 */
#include "vostra/registration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vostra {

namespace {

// 1048576 bytes: a file of exactly this size is still read, one byte more is refused.
constexpr std::size_t kMaxRegistryBytes = 1 << 20;

// compare() shortens the range to what s holds, so a key shorter than the prefix is simply unequal
// and does not throw.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// Keys of this class: the entries themselves and anything below them.
bool ownedKey(const std::string& key) {
    const std::string roots[] = {
        std::string("CLSID\\") + kClassId,
        kProgId,
        std::string("Interface\\") + kInterfaceId,
        std::string("TypeLib\\") + kTypeLibraryId,
    };
    for (const std::string& root : roots) {
        // The added backslash keeps out keys that merely begin alike: "Vostra.Vostra\CLSID" is
        // owned, "Vostra.Vostra2" is not.
        if (key == root || startsWith(key, root + "\\"))
            return true;
    }
    return false;
}

// Replaces the file as a whole: a failure before the rename leaves the old file in place, and the
// temporary one is removed.
bool writeWhole(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                std::string& error) {
    std::string text;
    for (const auto& [key, value] : entries)
        text += key + "=" + value + "\r\n";
    const std::filesystem::path target(path);
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot create " + target.parent_path().string() + ": " + ec.message();
        return false;
    }
    // The temporary sits beside the target because rename() cannot cross file systems. mkstemp()
    // overwrites the X's in place, so temp afterwards holds the real name.
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        // write() may take fewer bytes than offered; done moves on by what was taken and the loop
        // sends the rest.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so that the final name does not come to point at
    // contents still waiting to be written.
    ok = ok && ::fsync(fd) == 0;
    // close() stands first in the expression so that the descriptor is released even when writing
    // has failed.
    ok = (::close(fd) == 0) && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace

std::string registrationFilePath() {
    std::string base;
    // A relative path is treated like an unset variable, and the search falls through to HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        return {};
    }
    return base + "/radiosuite/com-registry.txt";
}

// Each key lies under one of the roots in ownedKey(). A key added outside them would survive
// unregistering and pile up with each new registration.
std::vector<std::pair<std::string, std::string>> registrationEntries(const std::string& serverPath) {
    const std::string clsid = std::string("CLSID\\") + kClassId;
    const std::string typeLib = std::string("TypeLib\\") + kTypeLibraryId + "\\" + kTypeLibraryVersion;
    return {
        {clsid, "Vostra"},
        {clsid + "\\InprocServer32", serverPath},
        {clsid + "\\InprocServer32\\ThreadingModel", "Apartment"},
        {clsid + "\\ProgID", kProgId},
        {clsid + "\\TypeLib", kTypeLibraryId},
        {clsid + "\\VERSION", kTypeLibraryVersion},
        {kProgId, "Vostra"},
        {std::string(kProgId) + "\\CLSID", kClassId},
        {std::string("Interface\\") + kInterfaceId, "_Vostra"},
        {std::string("Interface\\") + kInterfaceId + "\\TypeLib", kTypeLibraryId},
        {std::string("Interface\\") + kInterfaceId + "\\TypeLib\\Version", kTypeLibraryVersion},
        {typeLib, "Vostra"},
        {typeLib + "\\409\\linux64", serverPath},
    };
}

bool readRegistry(const std::string& path, std::vector<std::pair<std::string, std::string>>& entries) {
    entries.clear();
    std::ifstream in(path, std::ios::binary);
    // A missing file is an empty registry, but one that exists and cannot be opened is a failure.
    if (!in)
        return !std::filesystem::exists(path);
    std::string text;
    text.resize(kMaxRegistryBytes + 1);
    // Asks for one byte beyond the limit, so that the count read tells an oversized file from one
    // that just fits.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxRegistryBytes)
        return false;
    text.resize(got);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        // Splits at the first '=', so a value may itself contain '='. Lines without '=' or with an
        // empty key yield no entry.
        if (eq != std::string::npos && eq > 0)
            entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
        pos = end + 1;
    }
    return true;
}

bool registerServer(const std::string& registryPath, const std::string& serverPath, std::string& error) {
    if (registryPath.empty()) {
        error = "no per-user data folder";
        return false;
    }
    // A line break in the path would split its entry into two lines of the file.
    if (serverPath.empty() || serverPath.front() != '/' ||
        serverPath.find_first_of("\r\n") != std::string::npos) {
        error = "server path must be absolute and on one line";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    // Going on after a failed read would rewrite the file without the other servers' lines.
    if (!readRegistry(registryPath, entries)) {
        error = "registration file unreadable or too large";
        return false;
    }
    // Erasing before appending makes repeated registration replace the old entries instead of
    // doubling them.
    std::erase_if(entries, [](const auto& e) { return ownedKey(e.first); });
    for (auto& e : registrationEntries(serverPath))
        entries.push_back(std::move(e));
    return writeWhole(registryPath, entries, error);
}

bool unregisterServer(const std::string& registryPath, std::string& error) {
    if (registryPath.empty()) {
        error = "no per-user data folder";
        return false;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    if (!readRegistry(registryPath, entries)) {
        error = "registration file unreadable or too large";
        return false;
    }
    const std::size_t removed = std::erase_if(entries, [](const auto& e) { return ownedKey(e.first); });
    // With nothing to remove the file is not rewritten, nor created when it was missing.
    if (removed == 0)
        return true;
    return writeWhole(registryPath, entries, error);
}

std::optional<ClassLocation> findClass(const std::string& registryPath, std::string_view progId) {
    std::vector<std::pair<std::string, std::string>> entries;
    if (registryPath.empty() || !readRegistry(registryPath, entries))
        return std::nullopt;
    // The first entry with the key wins if the file holds duplicates.
    auto lookup = [&](const std::string& key) -> std::optional<std::string> {
        for (const auto& [k, v] : entries) {
            if (k == key)
                return v;
        }
        return std::nullopt;
    };
    const auto clsid = lookup(std::string(progId) + "\\CLSID");
    if (!clsid)
        return std::nullopt;
    const auto server = lookup("CLSID\\" + *clsid + "\\InprocServer32");
    if (!server)
        return std::nullopt;
    return ClassLocation{*clsid, *server};
}

}  // namespace vostra
