#pragma once
// FormMain: the spectrograph's main window frame. Its controls and menu entries carry their
// own names; an entry stays disabled until the subsystem that carries it out is wired to it. It
// shows the control model's state in its widgets and gives back what the user changes there, and
// forwards keys (with key preview over every child control) and its close to the frame logic.

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/busy_pointer.h"
#include "spectrograph/shell/main_frame.h"
#include "spectrograph/shell/session_log.h"
#include "spectrograph/shell/ui/form_session_log.h"
#include "spectrograph/state/control_registry.h"
#include "spectrograph/state/main_window.h"

class QAction;
class QLabel;
class QMenu;
class QTimer;

namespace spectrograph::display {
class ControlModel;
enum class ControlField : std::uint8_t;
}  // namespace spectrograph::display

namespace spectrograph::shell {

class FormMain : public QMainWindow, public state::MainWindow, public SessionLogView {
    Q_OBJECT
public:
    // A control, menu entry or timer of that name exists.
    bool hasControl(const QString& name) const;
    explicit FormMain(QWidget* parent = nullptr);
    ~FormMain() override;

    // Set by main.cpp (or a test) before the window is shown.
    void setFrame(MainFrame* frame) { m_frame = frame; }
    void setSessionLogWindowFactory(std::function<FormSessionLog*()> factory) {
        m_logFactory = std::move(factory);
    }
    // The displayed sweeps decide the window's width.
    void setDisplayedSweeps(int sw) {
        m_sw = sw;
        applyLayout();
    }
    // The two visible charts take the places of picShowTop and picShowBottom.
    void setCharts(QWidget* top, QWidget* bottom);
    // Views that take the places of the window's pictures of the same name (scales, tick strips,
    // colour scale).
    void setPictureViews(const QList<QWidget*>& views);
    // Tells the layout whether the data has two receivers (shows "Receiver 2 " when there is room).
    void setTwoReceiversQuery(std::function<bool()> query) {
        m_twoReceivers = std::move(query);
        applyLayout();
    }
    // Whether "Hide Bottom Display" holds: the bottom chart, its banner, scale and time ticks are
    // put away and the window shortened to the top chart; showing them again gives back the height.
    void setLowerHiddenQuery(std::function<bool()> query) {
        m_lowerHidden = std::move(query);
        applyLayout();
    }
    // The channel count: each visible chart is that many pixels high.
    void setChannelCountQuery(std::function<int()> query) {
        m_channelCount = std::move(query);
        applyLayout();
    }
    // The resize handler's layout, also run after others change what is shown.
    void applyLayout();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    QAction* action(ControlId id) const { return action(controlName(id)); }
    QMenu* menu(ControlId id) const { return menu(controlName(id)); }
    // The control of that id as the widget type it is built as (null for another type).
    template <typename W>
    W* widget(ControlId id) const {
        return findChild<W*>(controlName(id));
    }
    // A menu of the menu bar or a pop-up menu (mnuListPopUp, mnuSnapShot ...) by its name.
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    FormSessionLog* sessionLogWindow() const { return m_logWindow; }
    // The status line's text, as the tests read it.
    QString status() const;
    void showSessionLog();

    // The control model's state shown from now on (what it holds already at once), and what the
    // user changes in the widgets (typed text, checks, slider positions) written back into it. The
    // model outlives the window.
    void bindControlState(display::ControlModel& model);
    // A timer of another object serves as the window's timer of that name (the sweep timer as Timer2).
    void useTimer(ControlId id, QTimer& timer);

    // What the widgets show; the program's logic sets the control model, which they mirror. The
    // status line is LBLCS's caption.
    void setChecked(ControlId name, bool checked);
    bool isChecked(ControlId name) const;
    void setCaption(ControlId name, const QString& caption);
    QString caption(ControlId name) const;
    void setVisible(ControlId name, bool visible);
    void setEnabled(ControlId name, bool enabled);
    void setValue(ControlId name, int value);
    void setToolTip(ControlId name, const QString& tip);
    void setBackground(ControlId name, std::optional<std::uint32_t> rgb);

    // state::MainWindow
    void setWindowCaption(const QString& caption) override;
    void relayout() override { applyLayout(); }
    void setBusyPointer(bool busy) override;
    void focusMainWindow() override;
    void popUpMenu(ControlId name) override;
    void showMessageWindow(const QString& text) override;
    bool windowOpen(state::OtherWindow window) const override;
    void setTimerInterval(ControlId name, int ms) override;
    void setTimerEnabled(ControlId name, bool enabled) override;
    bool isTimerEnabled(ControlId name) const override;
    void unloadWindows(state::WindowGroup group) override;
    using QMainWindow::setEnabled;
    using QMainWindow::setVisible;

    // SessionLogView
    void showLogText(const QString& text) override;

    // Window-level width for the displayed sweeps (900 px, plus SW - 600 above 600).
    static int windowWidthFor(int sw) { return shell::windowWidthFor(sw); }

Q_SIGNALS:
    void closing();
    // The widgets have shown a change of the control model for that control.
    void controlStateShown(ControlId id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Builds every control, menu and timer of the registry, in its order.
    void buildFromRegistry();
    QObject* buildMenuItem(const ControlSpec& spec);
    QObject* buildWidget(const ControlSpec& spec);
    void dressControls();
    void placeFrameView(const FrameLayout& layout);
    void placeOverlays(const FrameLayout& layout);
    QMenu* menuOf(ControlId id) const;
    QWidget* widgetOf(ControlId id) const;
    // The control of that name; a name the form lacks is a programming fault and stops a debug build.
    QObject* control(const QString& name) const;
    QObject* control(ControlId id) const { return control(controlName(id)); }
    // The status line's whole text as its tooltip while the line is too short for it.
    void showWholeStatusOnHover();
    // Width the status line needs for its whole text.
    int statusTextWidth() const;
    // The bottom chart and the pictures that belong to it (its banner, scale and time ticks).
    QList<QWidget*> lowerDisplayParts() const;
    static bool isLowerDisplayPart(ControlId id);
    void showLowerDisplayParts(bool hidden);
    QTimer* timerOf(ControlId id) const;
    void showControlState(ControlId id, display::ControlField field);
    void takeUserChanges();
    void takeUserCheck(ControlId id, bool checked);
    void takeUserText(ControlId id, const QString& text);
    void takeUserValue(ControlId id, int value);

    MainFrame* m_frame = nullptr;
    platform::BusyPointer m_busyPointer;
    std::function<FormSessionLog*()> m_logFactory;
    QPointer<FormSessionLog> m_logWindow;
    // What each registry row built, by id (the last banner for the banners); a replaced picture reads null.
    std::vector<QPointer<QObject>> m_built;
    display::ControlModel* m_model = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QLabel* m_status = nullptr;
    int m_sw = 600;
    bool m_closed = false;
    bool m_centred = false;
    bool m_inLayout = false;
    std::function<bool()> m_twoReceivers;
    std::function<bool()> m_lowerHidden;
    std::function<int()> m_channelCount;
    bool m_lowerHiddenLaidOut = false;  // the layout last made had the lower display hidden
    bool m_lowerPartsPutAway = false;   // the bottom chart's parts are hidden by the layout
    int m_heightBeforeHiding = 0;
    bool m_readOutsBelow = false;  // the read-outs stand below the status line, which needs the room
    int m_statusRoomBeside = 0;    // the status line's width beside the read-outs
    int chartHeight() const;
};

}  // namespace spectrograph::shell
