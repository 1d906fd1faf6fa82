#include "spectrograph/shell/ui/form_main.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <tuple>

#include "spectrograph/shell/ui/form_about.h"
#include "spectrograph/shell/ui/form_session_log.h"
#include "spectrograph/shell/ui/wrapping_menu_bar.h"

namespace spectrograph::shell {

namespace {

template <typename W>
W* make(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* w = new W(parent);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W> ||
                  std::is_base_of_v<QLineEdit, W>)
        w->setText(text);
    return w;
}

constexpr int kChartHeight = 200;  // each visible chart's height in pixels until the channel count is known

FrameKey frameKeyOf(int key) {
    switch (key) {
        case Qt::Key_F2:
            return FrameKey::F2;
        case Qt::Key_F3:
            return FrameKey::F3;
        case Qt::Key_F4:
            return FrameKey::F4;
        case Qt::Key_F5:
            return FrameKey::F5;
        case Qt::Key_F12:
            return FrameKey::F12;
        case Qt::Key_Left:
            return FrameKey::Left;
        case Qt::Key_Right:
            return FrameKey::Right;
        case Qt::Key_P:
            return FrameKey::P;
        case Qt::Key_A:
            return FrameKey::A;
        default:
            return FrameKey::Other;
    }
}

// Width a button needs to show its whole caption in the font shown, its frame included.
int captionWidth(const QPushButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    return b->fontMetrics().size(Qt::TextShowMnemonic, b->text()).width() + (b->width() - contents.width()) +
           4;
}

// A row of button, short read-out and button between the first's left and the last's right
// edge: each button at least as wide as its caption, the read-out between them no wider than
// its design width and never narrower than its one character.
void fitButtonRow(QPushButton* first, QLabel* readOut, QPushButton* last) {
    if (!first || !readOut || !last)
        return;
    const int left = first->x();
    const int right = last->geometry().right();
    const int gap = readOut->x() - first->geometry().right() - 1;
    const int firstWidth = std::max(first->width(), captionWidth(first));
    const int narrowest = readOut->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 8;
    const int room = right - left + 1 - firstWidth - captionWidth(last) - 2 * gap;
    const int readOutWidth = std::clamp(room, narrowest, std::max(narrowest, readOut->width()));
    first->setGeometry(left, first->y(), firstWidth, first->height());
    readOut->setGeometry(left + firstWidth + gap, readOut->y(), readOutWidth, readOut->height());
    const int lastLeft = readOut->geometry().right() + 1 + gap;
    last->setGeometry(lastLeft, last->y(), right - lastLeft + 1, last->height());
}

// A row of entry box, its unit and a button: the button as wide as its caption needs, the unit
// as its text, the box taking what is left (the row keeps its two ends).
void fitBoxRow(QLineEdit* box, QLabel* unit, QPushButton* button) {
    if (!box || !unit || !button)
        return;
    const int left = box->x();
    const int right = button->geometry().right();
    const int gap = unit->x() - box->geometry().right() - 1;
    const int buttonWidth = std::max(button->width(), captionWidth(button));
    const int unitWidth = std::max(unit->width(), unit->fontMetrics().horizontalAdvance(unit->text()) + 2);
    const int boxWidth = right - left + 1 - buttonWidth - unitWidth - 2 * gap;
    if (boxWidth == box->width())
        return;
    box->setGeometry(left, box->y(), boxWidth, box->height());
    unit->setGeometry(left + boxWidth + gap, unit->y(), unitWidth, unit->height());
    button->setGeometry(unit->geometry().right() + 1 + gap, button->y(), buttonWidth, button->height());
}

}  // namespace

FormMain::FormMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The width is fixed by the displayed sweeps, so menus that do not fit go onto a second row.
    setMenuBar(new WrappingMenuBar(this));
    buildMenus();
    buildControls();
    resize(windowWidthFor(m_sw), std::max(555, minimumHeight()));
    applyLayout();
    // Key preview: keys typed into any control reach the window's handlers first.
    qApp->installEventFilter(this);
}

FormMain::~FormMain() {
    qApp->removeEventFilter(this);
    if (m_logWindow)
        delete m_logWindow.data();
}

QMenu* FormMain::addMenu(const QString& name, const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    m_menus.insert(name, menu);
    m_actions.insert(name, menu->menuAction());
    return menu;
}

QAction* FormMain::addEntry(QMenu* menu, const QString& name, const QString& caption, bool enabled,
                            bool checkable) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    a->setEnabled(enabled);
    m_actions.insert(name, a);
    return a;
}

void FormMain::buildMenus() {
    // Entries start disabled; the subsystem that carries one out enables it when it is wired.
    constexpr bool off = false;
    constexpr bool on = true;

    QMenu* file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    addEntry(file, QStringLiteral("mnuLoadDataFile"), QStringLiteral("&Load Data File"), off);
    addEntry(file, QStringLiteral("mnuLoadMovie"), QStringLiteral("Load Data as &Movie"), off);
    addEntry(file, QStringLiteral("mnuSave"), QStringLiteral("&Save Data File"), off);
    addEntry(file, QStringLiteral("mnuDataDirectory"), QStringLiteral("D&ata Directory"), off);
    addEntry(file, QStringLiteral("mnuAppendLocal"), QStringLiteral("Append Local Name to File Names"), off,
             true);
    addEntry(file, QStringLiteral("mnuLogSavedFiles"), QStringLiteral("&Log Saved Files"), off, true);
    addEntry(file, QStringLiteral("mnuCombineDataFiles"), QStringLiteral("Combine Data Files"), off);
    QMenu* csv = file->addMenu(QStringLiteral("Export to CSV File"));
    csv->setObjectName(QStringLiteral("mnuCSVexport"));
    addEntry(csv, QStringLiteral("mnuCSVexportAll"), QStringLiteral("Export All"), off);
    addEntry(csv, QStringLiteral("mnuCSVexportView"), QStringLiteral("Export View"), off);
    addEntry(file, QStringLiteral("mnuExportToHalvik"), QStringLiteral("Export Saved Data to H&alvik"), off);
    file->addSeparator();
    addEntry(file, QStringLiteral("mnuSaveTopImage"), QStringLiteral("Save &Top Chart Image"), off);
    addEntry(file, QStringLiteral("mnuSaveBottomImage"), QStringLiteral("Save &Bottom Chart Image"), off);
    addEntry(file, QStringLiteral("mnuSaveBothImages"), QStringLiteral("Save Top &And Bottom Images"), off);
    addEntry(file, QStringLiteral("mnuCreateWebImageIndex"), QStringLiteral("Create Web Image Index"), off);
    addEntry(file, QStringLiteral("mnuCreateMasterIndex"), QStringLiteral("Create Master Web Index"), off);
    addEntry(file, QStringLiteral("mnuReviewJPGcomment"), QStringLiteral("Review JPG/PNG Comment"), off);
    file->addSeparator();
    connect(addEntry(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), on), &QAction::triggered, this,
            &QWidget::close);

    // A command of the menu bar itself, not a menu.
    QAction* info = menuBar()->addAction(QStringLiteral("Metadata"));
    info->setObjectName(QStringLiteral("mnuInfo"));
    info->setEnabled(false);
    m_actions.insert(QStringLiteral("mnuInfo"), info);

    QMenu* view = addMenu(QStringLiteral("MnuView"), QStringLiteral("&View"));
    connect(addEntry(view, QStringLiteral("mnuSessionLog"), QStringLiteral("&Session Log"), on),
            &QAction::triggered, this, &FormMain::showSessionLog);
    addEntry(view, QStringLiteral("mnuShowAtomicClock"), QStringLiteral("Show Atomic Clock"), on)
        ->setVisible(false);
    addEntry(view, QStringLiteral("mnuView8500"), QStringLiteral("&ICOM Receiver"), off);
    addEntry(view, QStringLiteral("mnuShowFS200Controls"), QStringLiteral("Show FS200 Controls"), off, true);
    addEntry(view, QStringLiteral("mnuShowSDR14Controls"), QStringLiteral("Show SDR14 Controls"), off, true)
        ->setVisible(false);
    addEntry(view, QStringLiteral("mnuVoltmeter"), QStringLiteral("Voltmeter"), off, true);
    addEntry(view, QStringLiteral("mnuShowAnnotations"), QStringLiteral("Show Annotations"), off, true);
    addEntry(view, QStringLiteral("mnuShowAnnotationsWindow"), QStringLiteral("Show Annotation Window"), off);
    addEntry(view, QStringLiteral("mnuHideBottomDisplay"), QStringLiteral("&Hide Bottom Display"), off, true)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    addEntry(view, QStringLiteral("mnuNoDisplay"), QStringLiteral("No Display"), off, true);
    addEntry(view, QStringLiteral("mnuShowMilliseconds"), QStringLiteral("Show Milliseconds"), off, true);
    addEntry(view, QStringLiteral("mnuDisplayedSweeps"), QStringLiteral("Number of Displayed Spectra: "),
             off);
    addEntry(view, QStringLiteral("mnuSigDigits"), QStringLiteral("Freq Display Significant Digits"), off);
    QMenu* interval = view->addMenu(QStringLiteral("&Update Interval"));
    interval->setObjectName(QStringLiteral("mnuUpdateInterval"));
    for (const auto& [name, caption] :
         {std::pair{QStringLiteral("mnuUpdateInterval100ms"), QStringLiteral("&100 ms")},
          std::pair{QStringLiteral("mnuUpdateInterval200ms"), QStringLiteral("&200 ms")},
          std::pair{QStringLiteral("mnuUpdateInterval500ms"), QStringLiteral("&500 ms")},
          std::pair{QStringLiteral("mnuUpdateInterval1sec"), QStringLiteral("1&000 ms")}})
        addEntry(interval, name, caption, off, true);
    addEntry(view, QStringLiteral("mnuSweepProcessBuffer"), QStringLiteral("Sweep Process Buffer"), off,
             true);
    addEntry(view, QStringLiteral("mnuChartPeriod"), QStringLiteral("&Manually Select View"), off);
    addEntry(view, QStringLiteral("mnuChartNavigation"), QStringLiteral("Chart Navigation"), off, true);
    addEntry(view, QStringLiteral("mnuScopeView"), QStringLiteral("Sco&pe View"), off, true);
    addEntry(view, QStringLiteral("mnuShowPublisher"), QStringLiteral("Show Publisher"), off, true);

    // A command of the menu bar itself: it shows the calibrator window.
    QAction* calibrate = menuBar()->addAction(QStringLiteral("Cali&brate"));
    calibrate->setObjectName(QStringLiteral("mnuViewCalibrator"));
    calibrate->setEnabled(false);
    m_actions.insert(calibrate->objectName(), calibrate);

    QMenu* color = addMenu(QStringLiteral("mnuColor"), QStringLiteral("&Color"));
    addEntry(color, QStringLiteral("mnuResetColortoRemote"),
             QStringLiteral("Reset Color to Remote Server or File"), off)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    m_actions.value(QStringLiteral("mnuResetColortoRemote"))->setVisible(false);  // shown when colours arrive
    addEntry(color, QStringLiteral("mnuNormalize"), QStringLiteral("Normalize"), off, true)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    addEntry(color, QStringLiteral("mnuNoMultiply"), QStringLiteral("&No Multiplication"), off, true);
    addEntry(color, QStringLiteral("mnuColorMultiply"), QStringLiteral("&Multiply"), off, true);
    addEntry(color, QStringLiteral("mnuNonLinear"), QStringLiteral("Non-&Linear Multiply"), off, true);
    addEntry(color, QStringLiteral("mnuLoadColorFile2"), QStringLiteral("Load Color &File"), off);
    addEntry(color, QStringLiteral("mnuFixedOffset"), QStringLiteral("Apply Fixed Color &Offset"), off);
    addEntry(color, QStringLiteral("mnuResetOffsettoZero"), QStringLiteral("&Reset Color Offset to Zero"),
             off);

    QMenu* mode = addMenu(QStringLiteral("mnuMode"), QStringLiteral("&Mode"));
    addEntry(mode, QStringLiteral("mnuStandAlone"), QStringLiteral("Stand Alone"), off, true);
    addEntry(mode, QStringLiteral("mnuClient"), QStringLiteral("Client"), off, true);
    addEntry(mode, QStringLiteral("mnuServer"), QStringLiteral("Server"), off, true);
    addEntry(mode, QStringLiteral("mnuSaveOnConnect"), QStringLiteral("Save on Connect"), off, true);
    addEntry(mode, QStringLiteral("mnuConnectToDorvane"), QStringLiteral("Connect to Dorvane"), off, true);
    addEntry(mode, QStringLiteral("mnuActAsHalvikUDS"), QStringLiteral("Act as Halvik Data Source"), off,
             true);
    addEntry(mode, QStringLiteral("mnuHalvikUDSConnection"), QStringLiteral("Halvik &UDS Connection"), off);
    addEntry(mode, QStringLiteral("mnuDorvane_JIS_Options"), QStringLiteral("Dorvane JIS Options"), off);

    QMenu* receiver = addMenu(QStringLiteral("mnuReceiver"), QStringLiteral("Receiver:"));
    receiver->menuAction()->setVisible(false);
    for (const auto& [name, caption] :
         {std::pair{QStringLiteral("mnuRTLWideSpectrum"), QStringLiteral("RTL Wide Spectrum")},
          std::pair{QStringLiteral("mnuDualEmulator"), QStringLiteral("FSX-12 Bit (switching)")},
          std::pair{QStringLiteral("mnuNetworkStream"), QStringLiteral("TCP Bridge (RTL)")},
          std::pair{QStringLiteral("mnuFS200"), QStringLiteral("FS200")},
          std::pair{QStringLiteral("mnuSDR14"), QStringLiteral("SDR-14")},
          std::pair{QStringLiteral("mnuFSX"), QStringLiteral("FSX - 10 bit")},
          std::pair{QStringLiteral("mnuFSX12Bit"), QStringLiteral("FSX-12 bit")},
          std::pair{QStringLiteral("mnuFSXdual"), QStringLiteral("DPS receiver")}})
        addEntry(receiver, name, caption, off, true);
    receiver->addSeparator();
    addEntry(receiver, QStringLiteral("mnuSetFS200ComPort"), QStringLiteral("Radio Com Port"), off);
    addEntry(receiver, QStringLiteral("mnuRadioBridgeIP"), QStringLiteral("Receiver Bridge IP "), off);
    addEntry(receiver, QStringLiteral("mnuRadioBridgePort"), QStringLiteral("Receiver Bridge Port "), off);
    addEntry(receiver, QStringLiteral("mnuSDRPlay"), QStringLiteral("SDRPlay: "), off);

    // A command of the menu bar itself: it opens the identity window.
    QAction* identity = menuBar()->addAction(QStringLiteral("&Identity / Antenna"));
    identity->setObjectName(QStringLiteral("mnuIdentity"));
    identity->setEnabled(false);
    m_actions.insert(identity->objectName(), identity);

    QMenu* spectro = addMenu(QStringLiteral("mnuSpectrograph"), QStringLiteral("Spectrogram"));
    addEntry(spectro, QStringLiteral("mnuRunTimedSweep"), QStringLiteral("Run &Timed Observation"), off);
    addEntry(spectro, QStringLiteral("mnuRunFromScheduleFile"), QStringLiteral("Run From Schedule File"), off,
             true);
    addEntry(spectro, QStringLiteral("mnuDorvane"), QStringLiteral("Run From &Dorvane Report"), off);
    addEntry(spectro, QStringLiteral("mnuSaveOnDemand"), QStringLiteral("Save on Demand"), off, true);
    addEntry(spectro, QStringLiteral("mnuImageAutoSave"), QStringLiteral("Image Auto Save"), off, true);
    addEntry(spectro, QStringLiteral("mnuBMP"), QStringLiteral("BMP"), off, true);
    addEntry(spectro, QStringLiteral("mnuJPG"), QStringLiteral("JPG"), off, true);
    addEntry(spectro, QStringLiteral("mnuPNG"), QStringLiteral("PNG"), off, true);
    addEntry(spectro, QStringLiteral("mnuNumChannels"), QStringLiteral("Number of Channels: "), off);
    addEntry(spectro, QStringLiteral("mnuAverageBottom"), QStringLiteral("Number of Spectra to Average: "),
             off);
    addEntry(spectro, QStringLiteral("mnuStartTrace"), QStringLiteral("Start Trace File"), off, true);

    QMenu* options = addMenu(QStringLiteral("mnuOptions"), QStringLiteral("&Options          "));
    addEntry(options, QStringLiteral("mnuAtomicClock"), QStringLiteral("Atomic Clock"), on, true);
    QMenu* priority = options->addMenu(QStringLiteral("&Program Priority"));
    priority->setObjectName(QStringLiteral("mnuPriority"));
    priority->menuAction()->setObjectName(QStringLiteral("mnuPriority"));
    m_menus.insert(QStringLiteral("mnuPriority"), priority);
    m_actions.insert(QStringLiteral("mnuPriority"), priority->menuAction());
    for (const auto& [name, caption] :
         {std::pair{QStringLiteral("mnuPriorityNormal"), QStringLiteral("&Normal")},
          std::pair{QStringLiteral("mnuPriorityAboveNormal"), QStringLiteral("&Above Normal")},
          std::pair{QStringLiteral("mnuPriorityHigh"), QStringLiteral("&High")},
          std::pair{QStringLiteral("mnuPriorityRealTime"), QStringLiteral("&Real Time")}})
        addEntry(priority, name, caption, off, true);
    addEntry(options, QStringLiteral("mnu8500TuneMode"), QStringLiteral("Tune Mode"), off, true);
    addEntry(options, QStringLiteral("mnuTrack"), QStringLiteral("Track Rcvr Freq"), off, true);
    addEntry(options, QStringLiteral("mnuServerAutoStart"), QStringLiteral("A&uto Start Server"), off, true);
    QMenu* corrections = options->addMenu(QStringLiteral("Correction Files"));
    corrections->setObjectName(QStringLiteral("mnuCorrectionFileOptions"));
    m_menus.insert(corrections->objectName(), corrections);
    addEntry(corrections, QStringLiteral("mnuCorrectionFileDuration"),
             QStringLiteral("Correction Seed File Sampling Duration"), off);
    addEntry(corrections, QStringLiteral("mnuSaveCalibrationFile"),
             QStringLiteral("Save Correction Seed File from Live Data"), off);
    addEntry(corrections, QStringLiteral("mnuSaveSeedFromView"),
             QStringLiteral("Save Correction Seed File from Loaded File View"), off);
    addEntry(corrections, QStringLiteral("mnuLoadCorrectionFile"), QStringLiteral("Load Correction File"),
             off);
    addEntry(corrections, QStringLiteral("mnuUseCorrectionFile"), QStringLiteral("Use Correction File"), off,
             true)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    QMenu* network = options->addMenu(QStringLiteral("&Network"));
    network->setObjectName(QStringLiteral("mnuNetwork"));
    addEntry(network, QStringLiteral("mnuMaxClients"), QStringLiteral("&Max Number of Clients"), off);
    addEntry(network, QStringLiteral("mnuMakePublic"), QStringLiteral("Make P&ublic"), off, true);
    addEntry(network, QStringLiteral("mnuLocalConnection"), QStringLiteral("&Local Connection"), off);
    addEntry(network, QStringLiteral("mnuHVMLink"), QStringLiteral("&Halvik Messenger Link"), off);
    addEntry(network, QStringLiteral("mnuAntennaLink"), QStringLiteral("Antenna Control Link"), off);

    // A command of the menu bar itself, not a menu.
    QAction* listServers = menuBar()->addAction(QStringLiteral("&List Servers"));
    listServers->setObjectName(QStringLiteral("mnuListServers"));
    listServers->setEnabled(false);
    m_actions.insert(listServers->objectName(), listServers);

    QMenu* help = addMenu(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    addEntry(help, QStringLiteral("mnuOnLineHelp"), QStringLiteral("Help PDF"), on)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    addEntry(help, QStringLiteral("mnuSDRPlayHelp"), QStringLiteral("SDRPLay2FSG Help"), on);
    addEntry(help, QStringLiteral("mnuCheckForUpdates"), QStringLiteral("Check for &Updates"), off);
    addEntry(help, QStringLiteral("mnuAbout"), QStringLiteral("About Fenlowe Zidizedaduve"), on);

    // Pop-up menus (not on the menu bar).
    for (const auto& name :
         {QStringLiteral("mnuPic1PopUp"), QStringLiteral("mnuListPopUp"), QStringLiteral("mnuSnapShot")}) {
        auto* popup = new QMenu(this);
        popup->setObjectName(name);
        m_menus.insert(name, popup);
    }
    // The charts' pop-up menu; each entry is enabled where its command is built.
    QMenu* chartPopup = m_menus.value(QStringLiteral("mnuPic1PopUp"));
    for (const auto& [name, caption] :
         {std::pair{QStringLiteral("mnuAnnotate"), QStringLiteral("Annotate")},
          std::pair{QStringLiteral("mnuAnnotateRegion"), QStringLiteral("Annotate Region")},
          std::pair{QStringLiteral("mnuSlope"), QStringLiteral("Find Slope between Points")},
          std::pair{QStringLiteral("mnuGetDorvaneCharts"), QStringLiteral("Get Dorvane charts")},
          std::pair{QStringLiteral("mnuSaveImage"), QStringLiteral("Save Image")},
          std::pair{QStringLiteral("mnuOffsetFromSweep"), QStringLiteral("Normalize to this Scan")},
          std::pair{QStringLiteral("mnuNormalizeFrom10Scans"),
                    QStringLiteral("Normalize from these 10 scans")},
          std::pair{QStringLiteral("mnuScopeViewThisSweep"), QStringLiteral("Scope View This Sweep")},
          std::pair{QStringLiteral("mnuStartChartViewHere"), QStringLiteral("Start Chart View Here")},
          std::pair{QStringLiteral("mnuTuneICOM"), QStringLiteral("Tune ICOM receiver to This Freq")},
          std::pair{QStringLiteral("mnuSetHalvikUDSchannel"), QStringLiteral("Set Halvik UDS Channel")},
          std::pair{QStringLiteral("mnuExportThisFreq"), QStringLiteral("Export This Freq to Halvik")}})
        addEntry(chartPopup, name, caption, off);
    addEntry(m_menus.value(QStringLiteral("mnuListPopUp")), QStringLiteral("mnuManual"),
             QStringLiteral("Enter IP Manually"), off);
    QMenu* snap = m_menus.value(QStringLiteral("mnuSnapShot"));
    addEntry(snap, QStringLiteral("mnuSnapSaveTop"), QStringLiteral("Save Top"), off, true);
    addEntry(snap, QStringLiteral("mnuSnapSaveBottom"), QStringLiteral("Save Bottom"), off, true);
    addEntry(snap, QStringLiteral("mnuSnapSaveBoth"), QStringLiteral("Save Both"), off, true);
}

void FormMain::buildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("FormMainSurface"));
    central->setMouseTracking(true);
    setCentralWidget(central);
    setMouseTracking(true);

    m_status = make<QLabel>(central, QStringLiteral("LBLCS"));
    make<QLabel>(central, QStringLiteral("LBLSweeps"));
    make<QLabel>(central, QStringLiteral("LBLClients"));
    make<QLabel>(central, QStringLiteral("LBLXY"));
    make<QLabel>(central, QStringLiteral("LBLADCres"), QStringLiteral("ADC resolution: 4095"));
    auto* backlog = make<QLabel>(central, QStringLiteral("LBLBuff"), QStringLiteral("Buffer "));
    backlog->setToolTip(QStringLiteral("Process Buffer Length"));
    backlog->hide();
    for (int i = 0; i < 2; ++i) {
        auto* banner = make<QFrame>(central, QStringLiteral("PicBanner"));
        banner->setProperty("index", i);
    }
    for (const auto& name :
         {QStringLiteral("picShowTop"), QStringLiteral("picShowBottom"), QStringLiteral("PicVscale"),
          QStringLiteral("PicVscale1"), QStringLiteral("PicTic"), QStringLiteral("PicTic2"),
          QStringLiteral("PicSpec"), QStringLiteral("PicSpec2"), QStringLiteral("picAvgTop"),
          QStringLiteral("picAvgBottom"), QStringLiteral("PicColorScale")})
        make<QFrame>(central, name);
    auto* controls = make<QFrame>(central, QStringLiteral("FrameControls"));
    controls->setFrameShape(QFrame::StyledPanel);
    auto* colours1 = make<QFrame>(controls, QStringLiteral("FrameColorControls1"));
    auto* colours2 = make<QFrame>(controls, QStringLiteral("FrameColorControls2"));
    colours2->hide();
    make<QLabel>(controls, QStringLiteral("LBLColorFile"));
    auto* normalize = make<QLabel>(central, QStringLiteral("LBLnormalize"), QStringLiteral("N"));
    normalize->setAutoFillBackground(true);
    normalize->setStyleSheet(QStringLiteral("background-color: rgb(128, 255, 128);"));
    normalize->setToolTip(QStringLiteral("Normalization in use.  CTRL+N toggles."));
    normalize->hide();
    auto* correction = make<QLabel>(central, QStringLiteral("LBLCorrectionArray"), QStringLiteral("C"));
    correction->setToolTip(
        QStringLiteral("Correction file Available - applied background = green. CTRL+C toggles."));
    correction->hide();
    make<QLabel>(colours1, QStringLiteral("LBLCO"), QStringLiteral("Color Offset "));
    make<QLabel>(colours2, QStringLiteral("LBLCO2"), QStringLiteral("Color Offset "));
    make<QLabel>(colours1, QStringLiteral("LBLColorGain"), QStringLiteral("Color Gain "))->hide();
    make<QLabel>(colours2, QStringLiteral("LBLColorGain2"), QStringLiteral("Color Gain "));
    make<QSlider>(colours1, QStringLiteral("Slider1"))->setOrientation(Qt::Horizontal);
    make<QSlider>(colours1, QStringLiteral("SliderColorGain"))->setOrientation(Qt::Horizontal);
    make<QSlider>(colours2, QStringLiteral("Slider2"))->setOrientation(Qt::Horizontal);
    make<QSlider>(colours2, QStringLiteral("SliderColorGain2"))->setOrientation(Qt::Horizontal);
    make<QSlider>(central, QStringLiteral("SliderLimit"))->setOrientation(Qt::Vertical);
    // Typed gains: hidden until a right click on the gain slider asks for them.
    make<QLineEdit>(colours1, QStringLiteral("txtColorGain"))->hide();
    make<QLineEdit>(colours2, QStringLiteral("txtColorGain2"))->hide();
    // The band and the horizontal scale, each box under or beside its caption.
    for (const auto& [box, label, caption, tip] :
         {std::tuple{QStringLiteral("txtLowF"), QStringLiteral("LBLLowF"), QStringLiteral("Low F (MHz)"),
                     QStringLiteral("Low frequency in MHz, 17 to below 30. Press Enter to apply.")},
          std::tuple{QStringLiteral("txtHiF"), QStringLiteral("LBLHiF"), QStringLiteral("Hi F (MHz)"),
                     QStringLiteral("High frequency in MHz, above 1 up to 3000. Press Enter to apply.")},
          std::tuple{QStringLiteral("txtSFactor"), QStringLiteral("LBLSFactor"),
                     QStringLiteral("X-Scale Factor"),
                     QStringLiteral("Enter Horizontal Scale Factor Here ( 1 = 1 Scan Line / Pixel)")}}) {
        auto* edit = make<QLineEdit>(controls, box);
        edit->setToolTip(tip);
        auto* text = make<QLabel>(controls, label, caption);
        text->setToolTip(tip);
        text->setBuddy(edit);
    }
    controls->findChild<QLineEdit*>(QStringLiteral("txtSFactor"))->setText(QStringLiteral("1"));
    // Boxes in the place of the offset sliders, for typed offsets.
    make<QLineEdit>(colours1, QStringLiteral("txtColorOffset"))->hide();
    make<QLineEdit>(colours2, QStringLiteral("txtColorOffset2"))->hide();
    // The receiver panel takes the place of the "Receiver 1" colour panel while it is shown.
    auto* receiverPanel = make<QGroupBox>(controls, QStringLiteral("FrameFS200"));
    receiverPanel->setTitle(QStringLiteral("FS200 Controls"));
    receiverPanel->hide();
    auto* dds = make<QLineEdit>(receiverPanel, QStringLiteral("txtDDSFreq"), QStringLiteral("0"));
    dds->setStyleSheet(QStringLiteral("QLineEdit { color: yellow; background: black; }"));
    make<QLabel>(receiverPanel, QStringLiteral("LBLMHz"), QStringLiteral("MHz"));
    auto* input = make<QLabel>(receiverPanel, QStringLiteral("LBLiNPUT"));
    input->setFrameShape(QFrame::Box);
    input->setAlignment(Qt::AlignCenter);
    // The SDR-14 panel, in the same place while it is shown.
    auto* sdr14 = make<QGroupBox>(controls, QStringLiteral("FrameSDR14"));
    sdr14->setTitle(QStringLiteral("SDR14"));
    sdr14->hide();
    auto* fftSize = make<QComboBox>(sdr14, QStringLiteral("ComboFFTSize"));
    fftSize->setToolTip(QStringLiteral("fft size"));
    make<QLabel>(sdr14, QStringLiteral("LBLFFTAvgs"), QStringLiteral("Avgs"));
    make<QLineEdit>(sdr14, QStringLiteral("txtFFTAvgs"));
    make<QComboBox>(sdr14, QStringLiteral("ComboHFGain"));
    make<QRadioButton>(sdr14, QStringLiteral("OptSDR14Src0"), QStringLiteral("Dir"));
    make<QRadioButton>(sdr14, QStringLiteral("OptSDR14Src1"), QStringLiteral("PreAmp"));
    make<QLabel>(sdr14, QStringLiteral("LBLSDRMaxDB"), QStringLiteral("Max dB"));
    make<QLineEdit>(sdr14, QStringLiteral("txtSDRMaxDB"))
        ->setToolTip(QStringLiteral("Max dB scaled from FFT"));
    make<QLabel>(sdr14, QStringLiteral("LBLSDRMinDB"), QStringLiteral("Min dB"));
    make<QLineEdit>(sdr14, QStringLiteral("txtSDRMinDB"))
        ->setToolTip(QStringLiteral("Min dB scaled from FFT must be less than Max.. should be negative."));
    make<QLabel>(sdr14, QStringLiteral("LBLSDR14offset"), QStringLiteral("IF MHz"));
    make<QLineEdit>(sdr14, QStringLiteral("txtSDR14offset"))
        ->setToolTip(QStringLiteral("Use zero if not using  SDR-14 as IF."));
    make<QCheckBox>(sdr14, QStringLiteral("ChkSDR14invert"), QStringLiteral("Invert Spectrum"));
    make<QCheckBox>(central, QStringLiteral("chkAvg"), QStringLiteral("Avg 10"));
    // The server list lies over the top chart while it is shown.
    auto* servers = make<QListWidget>(central, QStringLiteral("List1"));
    servers->setStyleSheet(QStringLiteral("QListWidget { background: #C0FFC0; }"));
    servers->setContextMenuPolicy(Qt::CustomContextMenu);
    servers->hide();
    make<QCheckBox>(controls, QStringLiteral("chkLinkControls"), QStringLiteral("Link Color Controls"))
        ->setToolTip(QStringLiteral(
            "Applies Color Offset and Color Gain to both channels of a dual channel receiver."));
    for (const auto& name : {QStringLiteral("Slider1"), QStringLiteral("Slider2"),
                             QStringLiteral("SliderColorGain"), QStringLiteral("SliderColorGain2")})
        controls->findChild<QSlider*>(name)->setToolTip(QStringLiteral("Right click for text entry."));
    for (const auto& name : {QStringLiteral("txtColorOffset"), QStringLiteral("txtColorOffset2"),
                             QStringLiteral("txtColorGain"), QStringLiteral("txtColorGain2")})
        controls->findChild<QLineEdit*>(name)->setToolTip(QStringLiteral("Press enter for slider."));
    auto* snapShot = make<QPushButton>(central, QStringLiteral("cmdSnapShot"), QStringLiteral("Snap"));
    snapShot->setEnabled(false);
    snapShot->setToolTip(QStringLiteral("Right click to configure."));
    snapShot->setContextMenuPolicy(Qt::CustomContextMenu);
    // The chart navigation frame, shown for a loaded file of more than one sweep.
    auto* frameView = make<QFrame>(central, QStringLiteral("FrameView"));
    frameView->setFrameShape(QFrame::StyledPanel);
    frameView->hide();
    for (const auto& [name, caption, tip] :
         {std::tuple{QStringLiteral("cmdFullLeft"), QStringLiteral("| <"), QString()},
          std::tuple{QStringLiteral("cmdLeft"), QStringLiteral("<"), QString()},
          std::tuple{QStringLiteral("cmdRight"), QStringLiteral(">"), QString()},
          std::tuple{QStringLiteral("cmdFullRight"), QStringLiteral("> |"), QString()},
          std::tuple{QStringLiteral("cmdFullView"), QStringLiteral("Full"),
                     QStringLiteral("Show Entire observation at once.")},
          std::tuple{QStringLiteral("cmdChartView"), QStringLiteral("View"),
                     QStringLiteral("Manually enter end points of spectrograph. ")},
          std::tuple{QStringLiteral("cmdSaveView"), QStringLiteral("Save View"),
                     QStringLiteral("Save the visible portion of the spectrograph.")}}) {
        auto* b = make<QPushButton>(frameView, name, caption);
        b->setEnabled(false);
        b->setToolTip(tip);
    }
    for (const auto& [name, caption] :
         {std::pair{QStringLiteral("cmdStart"), QStringLiteral("&Start")},
          std::pair{QStringLiteral("cmdConnect"), QStringLiteral("&Connect")},
          std::pair{QStringLiteral("cmdXsave"), QStringLiteral("&Start Saving")},
          std::pair{QStringLiteral("cmdShowRTLWconfig"), QStringLiteral("Configure RTLW")}}) {
        // The run and receiver buttons act once the acquisition subsystem is wired in.
        make<QPushButton>(controls, name, caption)->setEnabled(false);
    }
    for (const auto& [name, caption] :
         {std::pair{QStringLiteral("cmdReadInput"), QStringLiteral("Read Input")},
          std::pair{QStringLiteral("cmdSetDDStoF"), QStringLiteral("Set DDS Freq")},
          std::pair{QStringLiteral("cmdResetDDS"), QStringLiteral("Reset DDS")}})
        make<QPushButton>(receiverPanel, name, caption)->setEnabled(false);
    for (const auto& name :
         {QStringLiteral("Timer1"), QStringLiteral("Timer2"), QStringLiteral("TimerDate")}) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
    }
    findChild<QTimer*>(QStringLiteral("Timer1"))->setInterval(1000);
    findChild<QTimer*>(QStringLiteral("Timer2"))->setInterval(500);
    auto* timerDate = findChild<QTimer*>(QStringLiteral("TimerDate"));
    timerDate->setInterval(30000);
    timerDate->start();

    // The offscreen canvases have no place on the window.
    for (const auto& name : {QStringLiteral("PicSpec"), QStringLiteral("PicSpec2")})
        central->findChild<QFrame*>(name)->hide();
    for (const auto& name : {QStringLiteral("picAvgTop"), QStringLiteral("picAvgBottom")})
        central->findChild<QFrame*>(name)->hide();
    // The colour scale lies over the panel's foot.
    central->findChild<QFrame*>(QStringLiteral("PicColorScale"))->raise();
    applyLayout();
}

int FormMain::chartHeight() const {
    return m_channelCount ? m_channelCount() : kChartHeight;
}

void FormMain::applyLayout() {
    auto* central = centralWidget();
    if (m_inLayout || !central)
        return;
    m_inLayout = true;
    FrameLayoutInput in;
    in.sw = m_sw;
    in.chartHeight = chartHeight();
    setMinimumHeight(minimumWindowHeight(menuBar()->sizeHint().height(), in.chartHeight));
    in.windowHeight = height();
    // The read-outs take the room their text needs, the status line the rest.
    auto readoutWidth = [central](const QString& name) {
        const auto* label = central->findChild<QLabel*>(name);
        return label->text().isEmpty() ? 0 : label->sizeHint().width();
    };
    in.sweepsWidth = readoutWidth(QStringLiteral("LBLSweeps"));
    in.clientsWidth = readoutWidth(QStringLiteral("LBLClients"));
    in.xyWidth = readoutWidth(QStringLiteral("LBLXY"));
    if (m_twoReceivers)
        in.twoReceivers = m_twoReceivers();
    const FrameLayout layout = layoutFrame(in);

    auto place = [&](const QString& name) {
        QWidget* w = nullptr;
        if (name.startsWith(QLatin1String("PicBanner"))) {
            const int index = name.back().digitValue();
            for (auto* banner : central->findChildren<QFrame*>(QStringLiteral("PicBanner")))
                if (banner->property("index").toInt() == index)
                    w = banner;
        } else {
            w = central->findChild<QWidget*>(name);
        }
        if (w)
            w->setGeometry(layout.places.value(name));
        return w;
    };
    if (!isMinimized()) {
        if (width() != layout.windowWidth)
            setFixedWidth(layout.windowWidth);
        for (auto it = layout.places.cbegin(); it != layout.places.cend(); ++it)
            place(it.key());
        fitBoxRow(central->findChild<QLineEdit*>(QStringLiteral("txtDDSFreq")),
                  central->findChild<QLabel*>(QStringLiteral("LBLMHz")),
                  central->findChild<QPushButton*>(QStringLiteral("cmdSetDDStoF")));
        fitButtonRow(central->findChild<QPushButton*>(QStringLiteral("cmdReadInput")),
                     central->findChild<QLabel*>(QStringLiteral("LBLiNPUT")),
                     central->findChild<QPushButton*>(QStringLiteral("cmdResetDDS")));
        auto* second = central->findChild<QWidget*>(QStringLiteral("FrameColorControls2"));
        if (layout.secondColourPanelShown)
            second->setVisible(*layout.secondColourPanelShown);
        central->findChild<QWidget*>(QStringLiteral("PicColorScale"))->setVisible(layout.colourScaleShown);
    }
    place(QStringLiteral("cmdShowRTLWconfig"));
    // The navigation frame under the lowest time strip shown, left of the "Avg" box.
    if (auto* frameView = central->findChild<QWidget*>(QStringLiteral("FrameView"))) {
        const QRect avg = layout.places.value(QStringLiteral("chkAvg"));
        const QRect chart = layout.places.value(QStringLiteral("picShowTop"));
        const auto* bottom = central->findChild<QWidget*>(QStringLiteral("picShowBottom"));
        const bool lowerShown = bottom && !bottom->isHidden();
        const int top = lowerShown ? avg.y() - 3 : layout.places.value(QStringLiteral("PicTic")).bottom() + 3;
        constexpr int kButtonWidth = 46;
        constexpr int kButtonHeight = 20;
        const QList<QWidget*> buttons = frameView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Each button at least as wide as its caption needs in the font shown.
        int x = 3;
        for (QWidget* b : buttons) {
            const int w = std::max(kButtonWidth, b->sizeHint().width());
            b->setGeometry(x, 3, w, kButtonHeight);
            x += w + 2;
        }
        frameView->setGeometry(chart.x(), top, x + 1, kButtonHeight + 6);
    }
    // The typed offsets and gains over their sliders.
    const QHash<QString, QRect> extra{
        {QStringLiteral("txtColorOffset"), layout.places.value(QStringLiteral("Slider1"))},
        {QStringLiteral("txtColorOffset2"), layout.places.value(QStringLiteral("Slider2"))},
        {QStringLiteral("txtColorGain"), layout.places.value(QStringLiteral("SliderColorGain"))},
        {QStringLiteral("txtColorGain2"), layout.places.value(QStringLiteral("SliderColorGain2"))}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        if (auto* w = central->findChild<QWidget*>(it.key()))
            w->setGeometry(it.value());
    if (auto* servers = central->findChild<QListWidget*>(QStringLiteral("List1"))) {
        servers->setGeometry(layout.places.value(QStringLiteral("picShowTop")));
        servers->raise();
    }
    showWholeStatusOnHover();
    m_inLayout = false;
}

void FormMain::setCharts(QWidget* top, QWidget* bottom) {
    setPictureViews({top, bottom});
}

void FormMain::setPictureViews(const QList<QWidget*>& views) {
    auto* central = centralWidget();
    for (QWidget* view : views) {
        QWidget* old = central->findChild<QWidget*>(view->objectName());
        // Only a picture hidden on purpose stays hidden.
        const bool shown = !old || !old->testAttribute(Qt::WA_WState_ExplicitShowHide) || !old->isHidden();
        // The same view given again keeps its place; only a different one replaces it.
        if (old != view)
            delete old;
        view->setParent(central);
        view->setVisible(shown);
    }
    // The colour scale lies over the panel's foot.
    if (auto* scale = central->findChild<QWidget*>(QStringLiteral("PicColorScale")))
        scale->raise();
    applyLayout();
}

void FormMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyLayout();
}

void FormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_centred)
        return;
    // Centred on the screen when first shown.
    m_centred = true;
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void FormMain::mouseMoveEvent(QMouseEvent* event) {
    // Outside the controls: no time selection in progress, the arrow pointer.
    unsetCursor();
    QMainWindow::mouseMoveEvent(event);
}

bool FormMain::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && m_frame) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && (widget == this || isAncestorOf(widget))) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                m_frame->escapePressed();
            if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat())
                m_frame->keyReleased(frameKeyOf(key->key()), key->modifiers().testFlag(Qt::ShiftModifier));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FormMain::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        m_closed = true;
        Q_EMIT closing();
        if (m_frame)
            m_frame->shutdown();
    }
    event->accept();
}

bool FormMain::hasControl(const QString& name) const {
    return m_actions.contains(name) || findChild<QObject*>(name) != nullptr;
}

const QStringList& FormMain::namesNotOnTheFormYet() {
    static const QStringList names{// The non-linear gain notice and the client's remote-control label.
                                   QStringLiteral("LBLNLCG"), QStringLiteral("LBLRCPLCP")};
    return names;
}

QObject* FormMain::control(const QString& name) const {
    if (QAction* a = m_actions.value(name))
        return a;
    QObject* found = findChild<QObject*>(name);
#ifndef QT_NO_DEBUG
    if (!found && !namesNotOnTheFormYet().contains(name))
        qFatal("FormMain has no control named %s", qPrintable(name));
#endif
    return found;
}

void FormMain::setChecked(const QString& name, bool checked) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setCheckable(true);
        a->setChecked(checked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setChecked(checked);
    }
}

bool FormMain::isChecked(const QString& name) const {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        return a->isChecked();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->isChecked();
    return false;
}

void FormMain::setCaption(const QString& name, const QString& caption) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setText(caption);
    else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(caption);
        // A read-out beside the status line that changes its length moves the others.
        if (l->parentWidget() == centralWidget() && l->geometry().width() != l->sizeHint().width() &&
            (name == QLatin1String("LBLSweeps") || name == QLatin1String("LBLClients") ||
             name == QLatin1String("LBLXY")))
            applyLayout();
    } else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(caption);
    else if (auto* e = qobject_cast<QLineEdit*>(o))
        e->setText(caption);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(caption);
}

void FormMain::setVisible(const QString& name, bool visible) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setVisible(visible);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setVisible(visible);
}

void FormMain::setEnabled(const QString& name, bool enabled) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(enabled);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(enabled);
}

void FormMain::setValue(const QString& name, int value) {
    if (auto* s = qobject_cast<QAbstractSlider*>(control(name)))
        s->setValue(value);
}

void FormMain::setStatus(const QString& text) {
    m_status->setText(text);
    showWholeStatusOnHover();
}

void FormMain::showWholeStatusOnHover() {
    const QString text = m_status->text();
    const bool cut = m_status->fontMetrics().horizontalAdvance(text) > m_status->contentsRect().width();
    m_status->setToolTip(cut ? text : QString());
}
QString FormMain::status() const {
    return m_status->text();
}
void FormMain::setWindowCaption(const QString& caption) {
    setWindowTitle(caption);
}

void FormMain::setBusyPointer(bool busy) {
    m_busyPointer.set(busy);
}

void FormMain::focusMainWindow() {
    activateWindow();
    raise();
}

void FormMain::popUpMenu(const QString& name) {
    if (QMenu* m = menu(name))
        m->popup(QCursor::pos());
}

void FormMain::showMessageWindow(const QString& text) {
    auto* window = new FormMsg(this);
    window->txt()->setPlainText(text);
    window->show();
}

bool FormMain::windowOpen(const QString& name) const {
    const auto* window = findChild<QWidget*>(name);
    return window && window->isVisible();
}

void FormMain::setBackground(const QString& name, std::optional<std::uint32_t> rgb) {
    auto* w = qobject_cast<QWidget*>(control(name));
    if (!w)
        return;
    w->setStyleSheet(rgb ? QStringLiteral("background-color: #%1;").arg(*rgb, 6, 16, QLatin1Char('0'))
                         : QString());
}

void FormMain::setToolTip(const QString& name, const QString& tip) {
    QObject* o = control(name);
    if (auto* a = qobject_cast<QAction*>(o))
        a->setToolTip(tip);
    else if (auto* w = qobject_cast<QWidget*>(o))
        w->setToolTip(tip);
}

void FormMain::setTimerInterval(const QString& name, int ms) {
    if (auto* t = findChild<QTimer*>(name))
        t->setInterval(std::max(ms, 0));
}

void FormMain::setTimerEnabled(const QString& name, bool enabled) {
    if (auto* t = findChild<QTimer*>(name))
        enabled ? t->start() : t->stop();
}

bool FormMain::isTimerEnabled(const QString& name) const {
    auto* t = findChild<QTimer*>(name);
    return t && t->isActive();
}

void FormMain::unloadWindows(const QString& tag) {
    // Most recently created first; with a tag only the first window carrying it.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = *it;
        if (w == this || qobject_cast<QMenu*>(w))
            continue;
        if (!tag.isEmpty() && w->property("tag").toString() != tag)
            continue;
        w->close();
        if (w == m_logWindow.data())
            continue;
        w->deleteLater();
        if (!tag.isEmpty())
            return;
    }
    if (tag.isEmpty() && m_logWindow)
        delete m_logWindow.data();
}

void FormMain::showSessionLog() {
    if (!m_logWindow && m_logFactory)
        m_logWindow = m_logFactory();
    if (m_logWindow)
        m_logWindow->show();
}

void FormMain::showLogText(const QString& text) {
    if (!m_logWindow && m_logFactory)
        m_logWindow = m_logFactory();  // loaded hidden on first use
    if (m_logWindow)
        m_logWindow->setLogText(text);
}

}  // namespace spectrograph::shell
