// The desktop of an X display. Each call opens its own connection, so a display that comes or
// goes between calls is found or missed then.
#include "platform/x11/x11_desktop.h"

#include <QByteArray>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

// Xlib names its result type Status; ours is common::Status.
#undef Status

#include <vector>

namespace platform {

namespace {

// Xlib reports protocol errors through a process-wide handler; a failed request must not end
// the program, so errors are counted while a display is in use.
int g_xErrors = 0;
// Xlib ignores the returned value; what matters is that the handler returns at all, because the
// default one prints the error and exits. activateWindow compares the count before and after its
// requests to learn whether they failed.
int countXError(Display*, XErrorEvent*) {
    ++g_xErrors;
    return 0;
}

// Owns one display connection and, for as long as it lives, the process-wide error handler. It
// cannot be copied, since a second destructor would close the same display again. Callers must
// test get() for null before any Xlib call.
class XConnection {
public:
    explicit XConnection(const QString& name) {
        const QByteArray bytes = name.toLocal8Bit();
        // An empty name is passed as null, which makes Xlib read $DISPLAY. The local byte array
        // has to outlive the call because constData() points into it.
        m_display = XOpenDisplay(name.isEmpty() ? nullptr : bytes.constData());
        if (m_display)
            m_previous = XSetErrorHandler(countXError);
    }
    ~XConnection() {
        if (m_display) {
            // The round trip brings in errors still on their way while countXError is installed.
            // Restoring the old handler first would hand a late error to it, and the default one
            // ends the program.
            XSync(m_display, False);
            XSetErrorHandler(m_previous);
            XCloseDisplay(m_display);
        }
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    Display* get() const { return m_display; }

private:
    Display* m_display = nullptr;
    XErrorHandler m_previous = nullptr;
};

common::Status noDisplay() {
    return common::Status::failure(QStringLiteral("No X display: keys and windows cannot be reached"),
                                   kDesktopNoDisplay);
}

// Reads a property holding window ids. An unknown name, an unset property or one of another type
// all give an empty list, so callers need no separate error path.
std::vector<Window> windowListProperty(Display* d, Window w, const char* name) {
    std::vector<Window> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // With True the atom is only looked up, not created. None means that no client has ever used
    // the name, so no window can carry the property.
    const Atom atom = XInternAtom(d, name, True);
    if (atom == None)
        return out;
    if (XGetWindowProperty(d, w, atom, 0, 65536, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        // Xlib hands out format 32 items as an array of C longs, which are 8 bytes each on 64-bit
        // Linux. Reading them as 32-bit integers would give every second id as zero there.
        const auto* list = reinterpret_cast<const unsigned long*>(data);
        out.assign(list, list + count);
    }
    if (data)
        XFree(data);
    return out;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME text in the local encoding. The
// result is empty when the window has neither. The request length is in 4-byte units, so 1024
// reads at most 4096 bytes of title.
QString windowTitle(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", True);
    QString title;
    if (netName != None && utf8 != None &&
        XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
    if (data)
        XFree(data);
    if (title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(d, w, &name) && name) {
            title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    return title;
}

// Top-level windows: the window manager's client list, else the root's mapped children.
std::vector<Window> topLevelWindows(Display* d) {
    const Window root = DefaultRootWindow(d);
    std::vector<Window> clients = windowListProperty(d, root, "_NET_CLIENT_LIST");
    // An empty client list is treated like a missing one and leads to the root's children.
    if (!clients.empty())
        return clients;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootReturn, &parent, &children, &count) && children) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // Unmapped children are skipped. A window may also vanish after XQueryTree listed it;
            // the call then returns 0 and the error is merely counted.
            if (XGetWindowAttributes(d, children[i], &attributes) && attributes.map_state == IsViewable)
                clients.push_back(children[i]);
        }
        XFree(children);
    }
    return clients;
}

// When several titles match, the first in the order of topLevelWindows wins.
std::optional<Window> findWindow(Display* d, const QString& titlePart) {
    for (Window w : topLevelWindows(d))
        if (common::WindowText(windowTitle(d, w)).contains(titlePart, Qt::CaseSensitive))
            return w;
    return std::nullopt;
}

// Turns a stroke into a keysym: a named key through the table, otherwise the character itself.
// Names are compared exactly, so they must arrive in upper case.
KeySym keySymOf(const KeyStroke& k) {
    static const struct {
        const char* name;
        KeySym sym;
    } specials[] = {{"ENTER", XK_Return},
                    {"TAB", XK_Tab},
                    {"ESC", XK_Escape},
                    {"ESCAPE", XK_Escape},
                    {"BACKSPACE", XK_BackSpace},
                    {"BS", XK_BackSpace},
                    {"BKSP", XK_BackSpace},
                    {"DELETE", XK_Delete},
                    {"DEL", XK_Delete},
                    {"INSERT", XK_Insert},
                    {"INS", XK_Insert},
                    {"UP", XK_Up},
                    {"DOWN", XK_Down},
                    {"LEFT", XK_Left},
                    {"RIGHT", XK_Right},
                    {"HOME", XK_Home},
                    {"END", XK_End},
                    {"PGUP", XK_Page_Up},
                    {"PGDN", XK_Page_Down},
                    {"BREAK", XK_Break},
                    {"CAPSLOCK", XK_Caps_Lock},
                    {"NUMLOCK", XK_Num_Lock},
                    {"SCROLLLOCK", XK_Scroll_Lock},
                    {"PRTSC", XK_Print},
                    {"HELP", XK_Help}};
    if (k.special.isEmpty())
        return k.character < 0x100 ? static_cast<KeySym>(k.character) : 0x01000000 + k.character;
    // The digit test keeps other names that begin with F out of this branch. F5 gives XK_F1 + 4,
    // as the function keysyms are consecutive.
    if (k.special.startsWith(QLatin1Char('F')) && k.special.size() > 1 && k.special.at(1).isDigit())
        return XK_F1 + static_cast<KeySym>(k.special.mid(1).toInt() - 1);
    for (const auto& s : specials)
        if (k.special == QLatin1String(s.name))
            return s.sym;
    return NoSymbol;
}

class X11Desktop : public Desktop {
public:
    explicit X11Desktop(QString display) : m_display(std::move(display)) {}

    QStringList topLevelTitles() const override;
    common::Status pressKeys(const QVector<KeyStroke>& keys, bool waitProcessed) override;
    common::Status activateWindow(const QString& titlePart) override;

private:
    QString m_display;
};

QStringList X11Desktop::topLevelTitles() const {
    XConnection x(m_display);
    QStringList titles;
    if (!x.get())
        return titles;
    for (Window w : topLevelWindows(x.get()))
        titles << windowTitle(x.get(), w);
    return titles;
}

// Sends the strokes one by one as fake key events. An unknown key ends the call with a failure,
// but the strokes before it are already queued and still reach the server when the connection
// closes.
common::Status X11Desktop::pressKeys(const QVector<KeyStroke>& keys, bool waitProcessed) {
    XConnection x(m_display);
    Display* d = x.get();
    if (!d)
        return noDisplay();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor))
        return common::Status::failure(QStringLiteral("The X server has no XTest extension"),
                                       kDesktopNoDisplay);
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
    for (const KeyStroke& k : keys) {
        const KeySym sym = keySymOf(k);
        // XKeysymToKeycode gives 0 for a symbol that no key of the current layout carries, so both
        // kinds of unknown key meet in one test.
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (code == 0)
            return common::Status::failure(QStringLiteral("No key for a character"), kDesktopNoSuchKey);
        // A character on the shifted level of its key needs Shift as well.
        const bool needsShift =
            XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
        // On a US layout, A shares a key with a: level 0 is a and level 1 is A, so Shift is added.
        // The bitwise OR keeps a Shift already asked for from counting twice.
        const int mods = k.modifiers | (needsShift ? KeyStroke::Shift : 0);
        // Modifiers go down in order and come up in reverse around the key.
        const KeyCode held[] = {shift, control, alt};
        // Runs parallel to held: the same index must name the same modifier in both arrays.
        const int flags[] = {KeyStroke::Shift, KeyStroke::Control, KeyStroke::Alt};
        for (int i = 0; i < 3; ++i)
            if (mods & flags[i])
                XTestFakeKeyEvent(d, held[i], True, CurrentTime);
        // The last argument is a delay in milliseconds; CurrentTime is 0, so the event is due at
        // once.
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        for (int i = 2; i >= 0; --i)
            if (mods & flags[i])
                XTestFakeKeyEvent(d, held[i], False, CurrentTime);
    }
    // XSync returns after the server has processed the events, while XFlush only sends them off.
    if (waitProcessed)
        XSync(d, False);
    else
        XFlush(d);
    return {};
}

common::Status X11Desktop::activateWindow(const QString& title) {
    XConnection x(m_display);
    Display* d = x.get();
    if (!d)
        return noDisplay();
    const std::optional<Window> target = findWindow(d, title);
    if (!target)
        return common::Status::failure(
            QStringLiteral("No window titled ") + title + QStringLiteral(" to activate"), kDesktopNoSuchKey);
    const Window root = DefaultRootWindow(d);
    // False creates the atom if needed, so the message has a valid type even where no window
    // manager has used the name.
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = *target;
    event.xclient.message_type = active;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // a request from a pager-like tool
    event.xclient.data.l[1] = CurrentTime;
    // The event goes to the root with these masks because a window manager selects substructure
    // redirection there; that is how the request reaches it.
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Without a window manager nobody answers that message: raise and focus directly.
    const int errorsBefore = g_xErrors;
    XRaiseWindow(d, *target);
    XSetInputFocus(d, *target, RevertToParent, CurrentTime);
    // Requests are asynchronous, so their errors show up in the count only after this round trip.
    // Focusing a window that is not viewable, for example, raises BadMatch.
    XSync(d, False);
    if (g_xErrors != errorsBefore)
        return common::Status::failure(
            QStringLiteral("The window ") + title + QStringLiteral(" cannot be activated"),
            kDesktopNoSuchKey);
    return {};
}

}  // namespace

// Makes no connection, so it succeeds without a display; a bad name shows only in later calls, as
// a failure status or an empty title list.
std::unique_ptr<Desktop> makeX11Desktop(const QString& display) {
    return std::make_unique<X11Desktop>(display);
}

}  // namespace platform
