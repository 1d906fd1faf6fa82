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
#include "spectrograph/acquisition/ui/run_buttons_form.h"
#include "spectrograph/datafiles/csv_export.h"
#include "spectrograph/datafiles/data_file_names.h"
#include "spectrograph/datafiles/file_info.h"
#include "spectrograph/datafiles/hvd_export.h"
#include "spectrograph/datafiles/save_commands.h"
#include "spectrograph/datafiles/sps_file.h"
#include "spectrograph/display/colour_controls.h"
#include "spectrograph/display/control_model.h"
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
        m_pictures.insert(view->objectName(), view);
        views.append(view);
    }
    form.setPictureViews(views);
    form.setTwoReceiversQuery([this] { return twoReceivers(); });
    form.setChannelCountQuery([this] { return m_core.run().geometry.NumChannels; });
    relayoutIfChanged();
    core.setChartsChanged([this] { repaintCharts(); });
    core.controlModel().setOnChange([this](const QString& name) { mirror(name); });
    // Each drain of the sweep ring may have painted new columns.
    connect(&core.runController().sweepTimer().Timer2(), &QTimer::timeout, this, &FormWiring::repaintCharts);
    connectButtons();
    connectMenus();
    connectBoxes();
    connectRunControls();
    connectServerList();
    acquisition::bindRunButtons(core.runController().runButtons(),
                                {m_form.findChild<QPushButton*>(QStringLiteral("cmdStart")),
                                 m_form.findChild<QPushButton*>(QStringLiteral("cmdXsave"))});
    network::bindModeMenu(
        m_core.modes(),
        {m_form.menu(QStringLiteral("mnuMode")), m_form.action(QStringLiteral("mnuStandAlone")),
         m_form.action(QStringLiteral("mnuClient")), m_form.action(QStringLiteral("mnuServer"))});
}

void FormWiring::repaintCharts() {
    m_top->update();
    m_bottom->update();
    for (auto* view : std::as_const(m_pictures))
        view->update();
    relayoutIfChanged();
    followReceiverView();
}

bool FormWiring::twoReceivers() const {
    const state::RunState& run = m_core.run();
    return run.DualSpecFile || run.liveTwoReceivers();
}

void FormWiring::relayoutIfChanged() {
    const LaidOut now{m_core.run().geometry.NumChannels, twoReceivers(), m_core.display().HideLowerDisplay};
    if (now == m_laidOut)
        return;
    m_laidOut = now;
    m_form.applyLayout();
}

void FormWiring::mirror(const QString& name) {
    const display::ControlModel& model = m_core.controlModel();
    // A new colour table redraws the colour scale; the lower display shown or hidden moves the layout.
    if (name == QLatin1String("LBLColorFile"))
        m_pictures.value(QStringLiteral("PicColorScale"))->update();
    if (name == QLatin1String("mnuHideBottomDisplay"))
        relayoutIfChanged();
    if (name.contains(QLatin1Char(':'))) {
        // "Slider1:max": a slider's maximum.
        const QString control = name.section(QLatin1Char(':'), 0, 0);
        if (auto* s = m_form.findChild<QAbstractSlider*>(control))
            s->setMaximum(model.value(name));
        return;
    }
    Mirrored& last = m_mirrored[name];
    if (model.hasCaption(name) && (!last.hasCaption || last.caption != model.caption(name))) {
        last.caption = model.caption(name);
        last.hasCaption = true;
        if (name == QLatin1String("LBLCS"))
            m_form.setStatus(last.caption);
        else
            m_form.setCaption(name, last.caption);
    }
    // A state the model has never been given stays as the form made it; the first one given is
    // applied whatever the form's own start state (a label hidden at start, a disabled box).
    if (model.hasChecked(name) && (!last.checkedKnown || model.isChecked(name) != last.checked)) {
        last.checked = model.isChecked(name);
        last.checkedKnown = true;
        m_form.setChecked(name, last.checked);
    }
    if (model.hasVisible(name) && (!last.visibleKnown || model.isVisible(name) != last.visible)) {
        last.visible = model.isVisible(name);
        last.visibleKnown = true;
        m_form.setVisible(name, last.visible);
    }
    if (model.hasEnabled(name) && (!last.enabledKnown || model.isEnabled(name) != last.enabled)) {
        last.enabled = model.isEnabled(name);
        last.enabledKnown = true;
        m_form.setEnabled(name, last.enabled);
    }
    if (model.hasValue(name) && (!last.valueKnown || model.value(name) != last.value)) {
        last.value = model.value(name);
        last.valueKnown = true;
        m_form.setValue(name, last.value);
    }
}

void FormWiring::connectButtons() {
    auto button = [this](const char* name) {
        return m_form.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    auto enable = [](QPushButton* b) {
        if (b)
            b->setEnabled(true);
        return b;
    };
    if (auto* b = enable(button("cmdStart")))
        connect(b, &QPushButton::clicked, this, [this] { m_core.runController().cmdStart_Click(); });
    if (auto* b = enable(button("cmdConnect")))
        connect(b, &QPushButton::clicked, this, [this] { m_core.client().cmdConnectClick(); });
    if (auto* b = enable(button("cmdXsave")))
        connect(b, &QPushButton::clicked, this, [this] { m_core.saveCommands().cmdXsave_Click(); });
    if (auto* b = enable(button("cmdSaveView")))
        connect(b, &QPushButton::clicked, this, [this] { m_core.saveCommands().cmdSaveView_Click(); });
    if (auto* b = enable(button("cmdSnapShot"))) {
        connect(b, &QPushButton::clicked, this, [this] { m_core.saveCommands().cmdSnapShot_Click(); });
        // A right click offers the chart choice.
        connect(b, &QWidget::customContextMenuRequested, this, [this, b](const QPoint& at) {
            if (QMenu* popup = m_form.menu(QStringLiteral("mnuSnapShot")))
                popup->popup(b->mapToGlobal(at));
        });
    }
}

void FormWiring::savePicture(int chartCode) {
    m_core.pictures().SaveAPicture(chartCode);
}

void FormWiring::connectMenus() {
    auto on = [this](const char* name, std::function<void()> handler) {
        QAction* a = m_form.action(QString::fromLatin1(name));
        if (!a)
            return;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    };
    on("mnuSave", [this] { m_core.saveCommands().mnuSave_Click(); });
    on("mnuLoadDataFile", [this] { m_core.spsFile().mnuLoadDataFile_Click(); });
    on("mnuLoadMovie", [this] { m_core.spsFile().mnuLoadMovie_Click(); });
    on("mnuDataDirectory", [this] {
        // The folder chooser starts at the data folder; Cancel changes nothing.
        QString dirListPath = m_core.shell().DataDirectory;
        desktop::FormDirList chooser(dirListPath, m_core.prompts(), &m_form);
        if (chooser.exec() == QDialog::Accepted)
            m_core.names().useDataDirectory(dirListPath);
    });
    on("mnuAppendLocal", [this] { m_core.names().mnuAppendLocal_Click(); });
    on("mnuLogSavedFiles", [this] { m_core.names().mnuLogSavedFiles_Click(); });
    on("mnuSnapSaveTop", [this] { m_core.saveCommands().mnuSnapSaveTop_Click(); });
    on("mnuSnapSaveBottom", [this] { m_core.saveCommands().mnuSnapSaveBottom_Click(); });
    on("mnuSnapSaveBoth", [this] { m_core.saveCommands().mnuSnapSaveBoth_Click(); });
    on("mnuMaxClients", [this] { m_core.modes().mnuMaxClientsClick(m_core.prompts()); });
    on("mnuServerAutoStart", [this] { m_core.modes().mnuServerAutoStartClick(); });
    on("mnuStandAlone", [this] { m_core.modes().mnuStandAloneClick(); });
    on("mnuClient", [this] { m_core.modes().mnuClientClick(); });
    on("mnuServer", [this] { m_core.modes().mnuServerClick(); });
    on("mnuNoMultiply", [this] { m_core.colours().mnuNoMultiplyClick(); });
    on("mnuColorMultiply", [this] { m_core.colours().mnuColorMultiplyClick(); });
    on("mnuNonLinear", [this] { m_core.colours().mnuNonLinearClick(); });
    on("mnuNoDisplay", [this] { m_core.waterfall().mnuNoDisplayClick(); });
    on("mnuHideBottomDisplay", [this] { m_core.waterfall().mnuHideBottomDisplayClick(); });
    on("mnuSaveOnDemand", [this] { m_core.saveCommands().mnuSaveOnDemand_Click(); });
    on("mnuSaveOnConnect", [this] { m_core.saveCommands().mnuSaveOnConnect_Click(); });
    on("mnuListServers", [this] { mnuListServersClick(); });
    on("mnuSaveTopImage", [this] { savePicture(-1); });
    on("mnuSaveBottomImage", [this] { savePicture(-4); });
    on("mnuSaveBothImages", [this] { savePicture(-3); });
    on("mnuCreateWebImageIndex", [this] { m_core.mnuCreateWebImageIndex_Click(); });
    on("mnuReviewJPGcomment", [this] {
        m_core.mnuReviewJPGcomment_Click();
        repaintCharts();
    });
    on("mnuBMP", [this] { m_core.setPicFormat(QStringLiteral("BMP")); });
    on("mnuJPG", [this] { m_core.setPicFormat(QStringLiteral("JPG")); });
    on("mnuPNG", [this] { m_core.setPicFormat(QStringLiteral("PNG")); });
    on("mnuCSVexportAll", [this] { m_core.csvExport().mnuCSVexportAll_Click(); });
    on("mnuCSVexportView", [this] {
        m_core.csvExport().mnuCSVexportView_Click(static_cast<int64_t>(m_core.display().LeftSweep),
                                                  static_cast<int64_t>(m_core.display().RightSweep));
    });
    on("mnuExportToHalvik", [this] { m_core.hvdExport().mnuExportToHalvik_Click(); });
    on("mnuInfo", [this] { m_core.fileInfo().mnuInfo_Click(m_core.spsFile().ChartHasData()); });
    on("mnuManual", [this] { mnuManualClick(); });
    connectCorrections();
}

void FormWiring::connectCorrections() {
    acquisition::CorrectionControls& c = m_core.corrections();
    for (const auto& [name, click] :
         {std::pair<const char*, std::function<void()>>{"mnuNormalize", [&c] { c.mnuNormalizeClick(); }},
          {"mnuUseCorrectionFile", [&c] { c.mnuUseCorrectionFileClick(); }},
          {"mnuLoadCorrectionFile", [&c] { c.mnuLoadCorrectionFile_Click(); }},
          {"mnuCorrectionFileDuration", [&c] { c.mnuCorrectionFileDuration_Click(); }},
          {"mnuSaveCalibrationFile", [&c] { c.mnuSaveCalibrationFile_Click(); }},
          {"mnuSaveSeedFromView", [&c] { c.mnuSaveSeedFromView_Click(); }}}) {
        QAction* entry = m_form.action(QString::fromLatin1(name));
        if (!entry)
            continue;
        entry->setEnabled(true);
        connect(entry, &QAction::triggered, this, [this, entry, click = click](bool checked) {
            // The command itself decides the check mark.
            if (entry->isCheckable())
                entry->setChecked(!checked);
            click();
            repaintCharts();
        });
    }
    for (const char* label : {"LBLnormalize", "LBLCorrectionArray"}) {
        if (auto* w = m_form.findChild<QWidget*>(QString::fromLatin1(label)))
            w->installEventFilter(this);
    }
}

void FormWiring::connectServerList() {
    if (auto* clients = m_form.findChild<QWidget*>(QStringLiteral("LBLClients")))
        clients->installEventFilter(this);
    auto* list = m_form.findChild<QListWidget*>(QStringLiteral("List1"));
    if (!list)
        return;
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
        if (QMenu* popup = m_form.menu(QStringLiteral("mnuListPopUp")))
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
    return QObject::eventFilter(watched, event);
}

void FormWiring::mnuListServersClick() {
    m_core.net().ManualEntryChosen = false;
    auto* list = m_form.findChild<QListWidget*>(QStringLiteral("List1"));
    if (!list)
        return;
    const bool show = list->isHidden();
    list->setVisible(show);
    if (show) {
        list->raise();
        m_core.modes().GetServerList();
    }
}

int FormWiring::runModal(QDialog& dialog) {
    return m_runModal ? m_runModal(dialog) : dialog.exec();
}

void FormWiring::mnuManualClick() {
    state::NetworkState& net = m_core.net();
    state::ShellOptions& options = m_core.options();
    net.ManualEntryChosen = false;
    network::ManualIpModel model(
        m_core.shell().SupportDir + QLatin1Char('/') + QLatin1String(network::kServerListFileName),
        m_core.prompts());
    network::FormManualIP window(model, options.ManualIP, options.ManualPort, &m_form);
    net.DialogCanceled = false;
    if (runModal(window) != QDialog::Accepted) {
        net.DialogCanceled = true;
        return;
    }
    network::applyManualEntry(options, net, m_core.settings(), window.address(), window.port());
    m_core.client().cmdConnectClick();
}

void FormWiring::connectBoxes() {
    display::ControlModel& model = m_core.controlModel();
    for (const auto& name : {QStringLiteral("txtLowF"), QStringLiteral("txtHiF")}) {
        auto* box = m_form.findChild<QLineEdit*>(name);
        if (!box)
            continue;
        model.setCaption(name, box->text().isEmpty() ? model.caption(name) : box->text());
        connect(box, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            m_mirrored[name].caption = text;
            m_mirrored[name].hasCaption = true;
            m_core.controlModel().setCaption(name, text);
        });
    }
    auto slider = [this](const char* name) {
        return m_form.findChild<QAbstractSlider*>(QString::fromLatin1(name));
    };
    if (auto* s = slider("Slider1"))
        connect(s, &QAbstractSlider::sliderReleased, this, [this] { m_core.colours().slider1ButtonUp(); });
    if (auto* s = slider("Slider2"))
        connect(s, &QAbstractSlider::sliderReleased, this, [this] { m_core.colours().slider2ButtonUp(); });
    if (auto* s = slider("SliderColorGain"))
        connect(s, &QAbstractSlider::sliderReleased, this,
                [this] { m_core.colours().gainSliderButtonUp(1); });
    if (auto* s = slider("SliderColorGain2"))
        connect(s, &QAbstractSlider::sliderReleased, this,
                [this] { m_core.colours().gainSliderButtonUp(2); });
    if (auto* box = m_form.findChild<QCheckBox*>(QStringLiteral("chkLinkControls")))
        connect(box, &QCheckBox::clicked, this,
                [this](bool ticked) { m_core.colours().chkLinkControlsClick(ticked); });
}

}  // namespace spectrograph::shell
