/*
 * Ties the main window to the core: it makes the chart and picture views, gives the window its
 * state queries and control model, and connects buttons, menus, boxes and labels to the core's
 * handlers. User actions go from a widget through a small lambda to a core object, while changes
 * come back through the control model, the charts-changed callback and the sweep timer. The last
 * two end in repaintCharts(), which also checks whether the layout or the receiver menus have to
 * follow. The constructor's order matters, since the views and queries must be in place before the
 * first layout and before control states are shown.
 */
#include "spectrograph/shell/ui/form_wiring.h"

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <utility>

#include "desktop/ui/form_dir_list.h"
#include "spectrograph/acquisition/correction_controls.h"
#include "spectrograph/acquisition/run_control.h"
#include "spectrograph/acquisition/sweep_timer.h"
#include "spectrograph/acquisition/ui/band_boxes_form.h"
#include "spectrograph/acquisition/ui/run_buttons_form.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/datafiles/file_info.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/datafiles/web_image_index.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
#include "spectrograph/display/picture_commands.h"
#include "spectrograph/display/picture_saver.h"
#include "spectrograph/display/ui/chart_view.h"
#include "spectrograph/display/ui/image_view.h"
#include "spectrograph/display/waterfall.h"
#include "spectrograph/network/net_client.h"
#include "spectrograph/network/net_server.h"
#include "spectrograph/network/network_modes.h"
#include "spectrograph/network/server_list.h"
#include "spectrograph/network/ui/form_manual_ip.h"
#include "spectrograph/network/ui/mode_menu.h"
#include "spectrograph/shell/ui/form_main.h"
#include "spectrograph/shell/wiring_core.h"

namespace spectrograph::shell {

FormWiring::FormWiring(FormMain& form, SpectrographCore& core, QObject* parent)
    : QObject(parent), m_form(form), m_core(core) {
    display::Waterfall& w = core.waterfall();
    w.setPixelRatio(form.devicePixelRatioF());
    m_top = new display::ChartView(w.picShowTop(), QStringLiteral("picShowTop"));
    m_bottom = new display::ChartView(w.picShowBottom(), QStringLiteral("picShowBottom"));
    form.setCharts(m_top, m_bottom);
    connect(m_top, &display::ChartView::doubleClicked, this, [this] { savePicture(-1); });
    connect(m_bottom, &display::ChartView::doubleClicked, this, [this] { savePicture(-4); });
    using display::ImageView;
    const display::ColourControls& colours = core.colours();
    QList<QWidget*> views;
    for (auto* view :
         {new ImageView(w.PicVscale1(), QStringLiteral("PicVscale1")),
          new ImageView(w.PicVscale2(), QStringLiteral("PicVscale")),
          new ImageView(w.PicTic(), QStringLiteral("PicTic")),
          new ImageView(w.PicTic2(), QStringLiteral("PicTic2")),
          new ImageView(colours.PicColorScale(), QStringLiteral("PicColorScale"), ImageView::Fit::Stretch)}) {
        // The object name is the key for picture() and for followControlState(). The second
        // vertical scale goes by "PicVscale", without a digit, although it shows PicVscale2().
        m_pictures.insert(view->objectName(), view);
        views.append(view);
    }
    form.setPictureViews(views);
    // The form gets callbacks instead of values, so it reads the receiver, lower-display and
    // channel state as it is at each call. They are set ahead of relayoutIfChanged(), which can
    // call applyLayout().
    form.setTwoReceiversQuery([this] { return twoReceivers(); });
    form.setLowerHiddenQuery([this] { return m_core.display().HideLowerDisplay; });
    form.setChannelCountQuery([this] { return m_core.run().geometry.NumChannels; });
    // m_laidOut starts with a channel count of -1, so with a real count the first comparison
    // differs and the window gets its first layout here.
    relayoutIfChanged();
    core.setChartsChanged([this] { repaintCharts(); });
    // Connected before bindControlState(), so that a state reported during the binding also
    // reaches followControlState(). The picture map is already filled by then, which that slot
    // relies on.
    connect(&form, &FormMain::controlStateShown, this, &FormWiring::followControlState);
    form.bindControlState(core.controlModel());
    // The sweep timer is the window's Timer2; each drain of the sweep ring may have painted new columns.
    QTimer& sweepTimer = core.runController().sweepTimer().Timer2();
    // The form is handed the run controller's own timer instead of a second one, so Timer2 in the
    // window and the sweep timer are one object.
    form.useTimer(ControlId::Timer2, sweepTimer);
    connect(&sweepTimer, &QTimer::timeout, this, &FormWiring::repaintCharts);
    connectButtons();
    connectMenus();
    connectBoxes();
    connectRunControls();
    connectServerList();
    acquisition::bindRunButtons(
        core.runController().runButtons(),
        {m_form.widget<QPushButton>(ControlId::cmdStart), m_form.widget<QPushButton>(ControlId::cmdXsave)});
    acquisition::bindBandBoxes(core.run().band, {m_form.widget<QLineEdit>(ControlId::txtLowF),
                                                 m_form.widget<QLineEdit>(ControlId::txtHiF)});
    network::bindModeMenu(m_core.modes(),
                          {m_form.menu(ControlId::mnuMode), m_form.action(ControlId::mnuStandAlone),
                           m_form.action(ControlId::mnuClient), m_form.action(ControlId::mnuServer)});
}

void FormWiring::repaintCharts() {
    // update() only marks a widget for painting, so several calls in one turn of the event loop
    // end in a single paint. That makes it cheap to call this function from each timer tick and
    // from many handlers.
    m_top->update();
    m_bottom->update();
    for (auto* view : std::as_const(m_pictures))
        view->update();
    // Both follow-up calls compare with what was last shown and return early when nothing changed,
    // so a plain repaint does not disturb the layout or the menus.
    relayoutIfChanged();
    followReceiverView();
}

bool FormWiring::twoReceivers() const {
    const state::RunState& run = m_core.run();
    // Two receivers count when the data was recorded with two or when a live run has two; either
    // one is enough for the layout to change.
    return run.DualSpecFile || run.liveTwoReceivers();
}

void FormWiring::relayoutIfChanged() {
    // These three values decide when the layout is redone. Going from {200, false, false} to {200,
    // false, true} when the lower display is hidden is a difference and leads to applyLayout(); a
    // further call with the same values returns at once. A new input to the layout also needs a
    // field in LaidOut, or its change would go unnoticed here.
    const LaidOut now{m_core.run().geometry.NumChannels, twoReceivers(), m_core.display().HideLowerDisplay};
    if (now == m_laidOut)
        return;
    // Stored before applyLayout(), so that a call coming back here during the layout finds equal
    // values and returns instead of starting another one.
    m_laidOut = now;
    m_form.applyLayout();
}

void FormWiring::followControlState(ControlId id) {
    // A new colour table redraws the colour scale; the lower display shown or hidden moves the layout.
    if (id == ControlId::LBLColorFile)
        m_pictures.value(QStringLiteral("PicColorScale"))->update();
    if (id == ControlId::mnuHideBottomDisplay)
        relayoutIfChanged();
}

void FormWiring::connectButtons() {
    // widget() may give null for a button the form does not have. The helper below passes the
    // pointer through, so that lookup, enabling and the null test fit into one condition, and a
    // missing button is simply skipped.
    auto button = [this](ControlId id) { return m_form.widget<QPushButton>(id); };
    auto enable = [](QPushButton* b) {
        if (b)
            b->setEnabled(true);
        return b;
    };
    if (auto* b = enable(button(ControlId::cmdStart)))
        connect(b, &QPushButton::clicked, this, [this] { m_core.runController().cmdStart_Click(); });
    if (auto* b = enable(button(ControlId::cmdConnect)))
        connect(b, &QPushButton::clicked, this, [this] { m_core.client().cmdConnectClick(); });
    if (auto* b = enable(button(ControlId::cmdXsave)))
        connect(b, &QPushButton::clicked, this, [this] { m_core.saveCommands().cmdXsave_Click(); });
    if (auto* b = enable(button(ControlId::cmdSaveView)))
        connect(b, &QPushButton::clicked, this, [this] { m_core.saveCommands().cmdSaveView_Click(); });
    if (auto* b = enable(button(ControlId::cmdSnapShot))) {
        // The left click takes the snapshot itself; the menu below only opens on the context-menu
        // signal. Qt sends that signal only while the button's policy is Qt::CustomContextMenu,
        // which this function does not set.
        connect(b, &QPushButton::clicked, this, [this] { m_core.saveCommands().cmdSnapShot_Click(); });
        // A right click offers the chart choice.
        connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint& at) {
            // The position arrives in the button's coordinates while popup() wants screen
            // coordinates. popup() returns at once, and the entry chosen runs its own handler from
            // connectMenus().
            if (QMenu* popup = m_form.menu(ControlId::mnuSnapShot))
                popup->popup(b->mapToGlobal(at));
        });
    }
}

void FormWiring::savePicture(int chartCode) {
    m_core.pictures().SaveAPicture(chartCode);
}

void FormWiring::connectMenus() {
    // An id without an action is passed over, and an entry is enabled at the point where it gets
    // its handler. The handler is moved into the connected lambda, which outlives this function,
    // and the checked flag of triggered() is dropped.
    auto on = [this](ControlId id, std::function<void()> handler) {
        QAction* a = m_form.action(id);
        if (!a)
            return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    };
    on(ControlId::mnuSave, [this] { m_core.saveCommands().mnuSave_Click(); });
    on(ControlId::mnuLoadDataFile, [this] { m_core.spsFile().mnuLoadDataFile_Click(); });
    on(ControlId::mnuLoadMovie, [this] { m_core.spsFile().mnuLoadMovie_Click(); });
    on(ControlId::mnuDataDirectory, [this] {
        // The folder chooser starts at the data folder; Cancel changes nothing.
        QString dirListPath = m_core.shell().DataDirectory;
        desktop::FormDirList chooser(dirListPath, m_core.prompts(), &m_form);
        if (chooser.exec() == QDialog::Accepted)
            m_core.names().useDataDirectory(dirListPath);
    });
    on(ControlId::mnuAppendLocal, [this] { m_core.names().mnuAppendLocal_Click(); });
    on(ControlId::mnuLogSavedFiles, [this] { m_core.names().mnuLogSavedFiles_Click(); });
    on(ControlId::mnuSnapSaveTop, [this] { m_core.saveCommands().mnuSnapSaveTop_Click(); });
    on(ControlId::mnuSnapSaveBottom, [this] { m_core.saveCommands().mnuSnapSaveBottom_Click(); });
    on(ControlId::mnuSnapSaveBoth, [this] { m_core.saveCommands().mnuSnapSaveBoth_Click(); });
    on(ControlId::mnuMaxClients, [this] { m_core.modes().mnuMaxClientsClick(m_core.prompts()); });
    on(ControlId::mnuServerAutoStart, [this] { m_core.modes().mnuServerAutoStartClick(); });
    on(ControlId::mnuStandAlone, [this] { m_core.modes().mnuStandAloneClick(); });
    on(ControlId::mnuClient, [this] { m_core.modes().mnuClientClick(); });
    on(ControlId::mnuServer, [this] { m_core.modes().mnuServerClick(); });
    on(ControlId::mnuNoMultiply, [this] { m_core.colours().mnuNoMultiplyClick(); });
    on(ControlId::mnuColorMultiply, [this] { m_core.colours().mnuColorMultiplyClick(); });
    on(ControlId::mnuNonLinear, [this] { m_core.colours().mnuNonLinearClick(); });
    on(ControlId::mnuNoDisplay, [this] { m_core.waterfall().mnuNoDisplayClick(); });
    on(ControlId::mnuHideBottomDisplay, [this] { m_core.waterfall().mnuHideBottomDisplayClick(); });
    on(ControlId::mnuSaveOnDemand, [this] { m_core.saveCommands().mnuSaveOnDemand_Click(); });
    on(ControlId::mnuSaveOnConnect, [this] { m_core.saveCommands().mnuSaveOnConnect_Click(); });
    on(ControlId::mnuListServers, [this] { mnuListServersClick(); });
    on(ControlId::mnuSaveTopImage, [this] { savePicture(-1); });
    on(ControlId::mnuSaveBottomImage, [this] { savePicture(-4); });
    on(ControlId::mnuSaveBothImages, [this] { savePicture(-3); });
    on(ControlId::mnuCreateWebImageIndex, [this] { m_core.webIndex().mnuCreateWebImageIndex_Click(); });
    on(ControlId::mnuReviewJPGcomment, [this] {
        m_core.pictureCommands().mnuReviewJPGcomment_Click();
        // Comes after the command, so the views are painted with whatever it left in the pictures.
        repaintCharts();
    });
    connectPictureFormats();
    on(ControlId::mnuCSVexportAll, [this] { m_core.csvExport().mnuCSVexportAll_Click(); });
    on(ControlId::mnuCSVexportView, [this] {
        // The edges of the view are read when the entry is chosen, so the export covers the sweeps
        // on display at that moment and not those at start-up.
        m_core.csvExport().mnuCSVexportView_Click(static_cast<int64_t>(m_core.display().LeftSweep),
                                                  static_cast<int64_t>(m_core.display().RightSweep));
    });
    on(ControlId::mnuExportToHalvik, [this] { m_core.hvdExport().mnuExportToHalvik_Click(); });
    on(ControlId::mnuInfo, [this] { m_core.fileInfo().mnuInfo_Click(m_core.spsFile().ChartHasData()); });
    on(ControlId::mnuManual, [this] { mnuManualClick(); });
    connectCorrections();
}

// The picture format's entries: the chosen one is checked, the others not.
void FormWiring::connectPictureFormats() {
    // Each handler below keeps its own copy of this table, because the local array is gone by the
    // time an entry is chosen.
    const std::pair<ControlId, QString> formats[] = {{ControlId::mnuBMP, QStringLiteral("BMP")},
                                                     {ControlId::mnuJPG, QStringLiteral("JPG")},
                                                     {ControlId::mnuPNG, QStringLiteral("PNG")}};
    for (const auto& [id, format] : formats)
        onEntry(id, [this, format, formats] {
            // Choosing JPG stores "JPG" and then sets BMP unchecked, JPG checked and PNG
            // unchecked. Writing all three also settles the mark when the chosen entry was already
            // the checked one and Qt has just toggled it off.
            m_core.pictureCommands().setPicFormat(format);
            for (const auto& [entry, its] : formats)
                m_core.controls().setChecked(entry, its == format);
        });
}

void FormWiring::connectCorrections() {
    acquisition::CorrectionControls& c = m_core.corrections();
    // The list of pairs lives only as long as the loop, so the connected lambda takes copies of
    // the name and the handler. The handlers refer to the core's CorrectionControls object, which
    // therefore has to outlive these connections.
    for (const auto& [name, click] :
         {std::pair<ControlId, std::function<void()>>{ControlId::mnuNormalize,
                                                      [&c] { c.mnuNormalizeClick(); }},
          {ControlId::mnuUseCorrectionFile, [&c] { c.mnuUseCorrectionFileClick(); }},
          {ControlId::mnuLoadCorrectionFile, [&c] { c.mnuLoadCorrectionFile_Click(); }},
          {ControlId::mnuCorrectionFileDuration, [&c] { c.mnuCorrectionFileDuration_Click(); }},
          {ControlId::mnuSaveCalibrationFile, [&c] { c.mnuSaveCalibrationFile_Click(); }},
          {ControlId::mnuSaveSeedFromView, [&c] { c.mnuSaveSeedFromView_Click(); }}}) {
        QAction* entry = m_form.action(name);
        if (!entry)
            continue;
        entry->setEnabled(true);
        // Qt flips a checkable action before it sends triggered(), and checked is the new state.
        // Setting the opposite puts the old mark back: an unchecked entry arrives with true, is
        // set to false again, and click() then starts from the state the user saw. Without this
        // step a command that toggles the mark would undo the click.
        connect(entry, &QAction::triggered, this, [this, name = name, entry, click = click](bool checked) {
            // The command itself decides the check mark.
            if (entry->isCheckable())
                m_core.controls().setChecked(name, !checked);
            click();
            repaintCharts();
        });
    }
    // A plain label sends no click signal, so this object filters the labels' events and
    // eventFilter() turns a mouse release into the click.
    for (const ControlId label : {ControlId::LBLnormalize, ControlId::LBLCorrectionArray}) {
        if (auto* w = m_form.widget<QWidget>(label))
            w->installEventFilter(this);
    }
}

void FormWiring::connectServerList() {
    if (auto* clients = m_form.widget<QWidget>(ControlId::LBLClients))
        clients->installEventFilter(this);
    auto* list = m_form.widget<QListWidget>(ControlId::List1);
    if (!list)
        return;
    // As with the snapshot button, the position is turned into screen coordinates, and the list
    // needs the custom context menu policy for the signal to come.
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
        if (QMenu* popup = m_form.menu(ControlId::mnuListPopUp))
            popup->popup(list->mapToGlobal(at));
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { m_core.client().cmdConnectClick(); });
}

void FormWiring::LBLClientsDblClick() {
    if (m_core.run().isClientMode())
        m_core.client().requestClientList();
    else
        m_core.server().LBLClientsDblClick();
}

bool FormWiring::eventFilter(QObject* watched, QEvent* event) {
    // The filter serves three labels and tells them apart by object name, so renaming a label on
    // the form without changing the text here would silence it.
    if (event->type() == QEvent::MouseButtonDblClick && watched->objectName() == QLatin1String("LBLClients"))
        LBLClientsDblClick();
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched->objectName() == QLatin1String("LBLnormalize")) {
            m_core.corrections().LBLnormalize_Click();
            repaintCharts();
        } else if (watched->objectName() == QLatin1String("LBLCorrectionArray")) {
            m_core.corrections().LBLCorrectionArray_Click();
            repaintCharts();
        }
    }
    // The base class returns false, so the label still gets the event after the handler has run.
    return QObject::eventFilter(watched, event);
}

void FormWiring::mnuListServersClick() {
    // Cleared before the list is looked up, so the manual entry is dropped whether the list is
    // about to be shown, hidden or is not there.
    m_core.net().ManualEntryChosen = false;
    auto* list = m_form.widget<QListWidget>(ControlId::List1);
    if (!list)
        return;
    // isHidden() reports the widget's own hidden flag, whereas isVisible() would also be false
    // when a parent is not shown. A hidden list gives true and is shown and filled; a second
    // choice gives false and only hides it.
    const bool show = list->isHidden();
    m_core.controls().setVisible(ControlId::List1, show);
    if (show) {
        // Brings the list in front of sibling widgets that may overlap it, before its entries are
        // asked for.
        list->raise();
        m_core.client().GetServerList();
    }
}

int FormWiring::runModal(QDialog& dialog) {
    return m_runModal ? m_runModal(dialog) : dialog.exec();
}

void FormWiring::mnuManualClick() {
    state::NetworkState& net = m_core.net();
    state::ShellOptions& options = m_core.options();
    // Cleared at the start, so after Cancel the flag does not keep an earlier manual choice alive.
    net.ManualEntryChosen = false;
    network::ManualIpModel model(
        m_core.shell().SupportDir + QLatin1Char('/') + QLatin1String(network::kServerListFileName),
        m_core.prompts());
    network::FormManualIP window(model, options.ManualIP, options.ManualPort, &m_form);
    // Reset before the window runs, so that DialogCanceled tells about this window and not about
    // an earlier one.
    net.DialogCanceled = false;
    if (runModal(window) != QDialog::Accepted) {
        net.DialogCanceled = true;
        return;
    }
    // The entry has to be applied before connecting, since cmdConnectClick() is given no address
    // of its own.
    network::applyManualEntry(options, net, m_core.settings(), window.address(), window.port());
    m_core.client().cmdConnectClick();
}

void FormWiring::connectBoxes() {
    // clicked() comes only from the user, not from setChecked(), so a tick set by the program does
    // not run the handler again.
    if (auto* box = m_form.widget<QCheckBox>(ControlId::chkLinkControls))
        connect(box, &QCheckBox::clicked, this,
                [this](bool ticked) { m_core.colours().chkLinkControlsClick(ticked); });
}

}  // namespace spectrograph::shell
