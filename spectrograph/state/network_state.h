#pragma once
// State of the server and client links: client count, the current or last server, the manual
// entry and the flags of the connection's loss handling. The network subsystem changes it;
// the run control and the schedule timer read it and set DisconnectRequested.

#include <QString>

#include <cstdint>

namespace spectrograph::state {

struct NetworkState {
    // Server
    std::int16_t NumClients = 0;      // connected clients as last counted
    bool RemoteSaveRequest = false;   // a client started or stopped the run: save without asking
    bool AllowRemoteControl = false;  // setting AllowRemoteControl: clients may steer the run

    // Client
    QString RemoteIP;  // address of the current or last server
    std::uint16_t RemotePort = 0;
    QString RemoteAddressText;       // RemoteIP as it was when connecting, for log texts
    bool ManualEntryChosen = false;  // the next connection goes to ManualIP:ManualPort
    bool LastWasManual = false;      // the current or last connection went to the manual entry
    bool ServerClosedLink = false;
    bool DisconnectRequested = false;
    bool DisconnectInProgress = false;
    bool DialogCanceled = false;  // the manual-entry window was closed with Cancel

    // The server's FS200 input state, as answered to a read request (frame 2041 after 5041).
    QString RemoteInputState;
};

// A text from a peer made fit for a log line or a list: control characters dropped, cut to
// maxChars characters.
QString printableText(const QString& text, int maxChars = 64);

// A text from a peer made fit to be one folder, file or settings-section name: only letters,
// digits, blanks and "-_.()" kept, no leading dots, cut to 40 characters; "Remote" when nothing
// is left.
QString safeNameComponent(const QString& text);

}  // namespace spectrograph::state
