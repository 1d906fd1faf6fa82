/*
 * Builds the receiver's main window and keeps its controls in step with the form state held by a
 * Bridge. What the user types or ticks is mostly written straight into that form, while buttons,
 * menu entries and list choices call the bridge, which does the work. The way back runs through
 * the bridge's signals: a form change makes the window copy the whole form into the widgets, and
 * status, scale and spectrum have signals of their own. Since the copy must not look like user
 * input, it relies on signals that only editing emits, or blocks them. Closing the window unloads
 * the bridge once.
 */
#include "ondrel/ui/frm_main.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ondrel/rtl_protocol.h"
#include "ondrel/ui/spectrum_view.h"

namespace ondrel::ui {

// Makes an edit tied to one form field through a pointer to member. textEdited fires for the
// user's typing but not for setText, so refresh() can fill the edit without writing back. No
// validator is set: the form receives each keystroke's text as it stands, including empty or
// half-typed numbers.
QLineEdit* FrmMain::lineEdit(const char* name, QString FormState::*field) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { m_bridge.form().*field = text; });
    return edit;
}

// Like lineEdit(), but toggled also fires when code changes the box, which is why refresh() blocks
// the box's signals while setting it.
QCheckBox* FrmMain::checkBox(const char* name, const QString& caption, bool FormState::*field) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_bridge.form().*field = on; });
    return box;
}

// Creates the widgets, lays them out, connects them and only then fills them from the form. The
// bridge is kept by reference and used by the handlers and closeEvent(), so it must outlive the
// window.
FrmMain::FrmMain(Bridge& bridge, QWidget* parent) : QMainWindow(parent), m_bridge(bridge) {
    setObjectName(QStringLiteral("frmMain"));
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* left = new QFormLayout;

    auto* cmdConnect = new QPushButton(QStringLiteral("Connect to IQ Server"), this);
    cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    cmdConnect->setToolTip(QStringLiteral("Connect to rtl_sdr.exe IQ data stream on 127.0.0.1:1234"));
    auto* cmdDisconnect = new QPushButton(QStringLiteral("Disconnect"), this);
    cmdDisconnect->setObjectName(QStringLiteral("cmdDisconnect"));
    cmdDisconnect->setToolTip(QStringLiteral(
        "Disconnect from rtl_tcp.exe IQ sample stream. Also disconnects any Halvik UDS connection."));
    auto* cmdUpDateBatFile = new QPushButton(QStringLiteral("Update "), this);
    cmdUpDateBatFile->setObjectName(QStringLiteral("cmdUpDateBatFile"));
    cmdUpDateBatFile->setToolTip(QStringLiteral("Updates the start_rtl_tcp.bat file local settings."));

    m_txtF = lineEdit("txtF", &FormState::txtF);
    m_txtOffset = lineEdit("txtOffset", &FormState::txtOffset);
    m_cmbSampleRate = new QComboBox(this);
    m_cmbSampleRate->setObjectName(QStringLiteral("cmbSampleRate"));
    m_cmbSampleRate->setEditable(true);
    // Filling an empty combo box selects its first entry and emits currentTextChanged. The
    // connection to the bridge is made further down, so this does not replace the sample rate in
    // the form.
    m_cmbSampleRate->addItems(sampleRateEntries());
    m_cmbTuner = new QComboBox(this);
    m_cmbTuner->setObjectName(QStringLiteral("cmbTuner"));
    m_cmbTuner->addItems(tunerNames());
    // Stays empty here, because its entries depend on the tuner; refresh() takes them from the
    // form.
    m_cmbGain = new QComboBox(this);
    m_cmbGain->setObjectName(QStringLiteral("cmbGain"));
    m_chkTunerAGC = checkBox("chkTunerAGC", QStringLiteral("Tuner AGC"), &FormState::chkTunerAGC);
    m_chkRTLagc = checkBox("chkRTLagc", QStringLiteral("RTL AGC"), &FormState::chkRTLagc);
    m_txtAvg = lineEdit("txtAvg", &FormState::txtAvg);
    m_txtAvg->setToolTip(QStringLiteral("Average this many FFTs before sending to FSG"));
    m_txtFFTSize = lineEdit("txtFFTSize", &FormState::txtFFTSize);
    m_txtFFTSize->setToolTip(QStringLiteral("Allowed 128 256 and 512 "));
    m_chkRemoveSpikes =
        checkBox("chkRemoveSpikes", QStringLiteral("Remove Spikes >"), &FormState::chkRemoveSpikes);
    m_txtSpike = lineEdit("txtSpike", &FormState::txtSpike);
    m_txtDataScaleFactor = lineEdit("txtDataScaleFactor", &FormState::txtDataScaleFactor);
    // By the time Return or a loss of focus ends the edit, textEdited has already stored the text,
    // so the bridge finds the new factor in the form.
    connect(m_txtDataScaleFactor, &QLineEdit::editingFinished, this, [this] { m_bridge.dataScaleEdited(); });

    left->addRow(cmdConnect, cmdDisconnect);
    left->addRow(QStringLiteral("Center Frequency (MHz)"), m_txtF);
    left->addRow(QStringLiteral("Upconverter Offset (MHz)"), m_txtOffset);
    left->addRow(QStringLiteral("Sample Rate"), m_cmbSampleRate);
    left->addRow(QStringLiteral("Tuner"), m_cmbTuner);
    left->addRow(QStringLiteral("Gain "), m_cmbGain);
    left->addRow(m_chkTunerAGC, m_chkRTLagc);
    left->addRow(QStringLiteral("FFTs Averaged"), m_txtAvg);
    left->addRow(QStringLiteral("FFTSize"), m_txtFFTSize);
    left->addRow(m_chkRemoveSpikes, m_txtSpike);
    left->addRow(QString(), new QLabel(QStringLiteral("X Spectral Average"), this));
    left->addRow(QStringLiteral("Data Scale Factor"), m_txtDataScaleFactor);
    left->addRow(cmdUpDateBatFile);

    auto* frame3 = new QGroupBox(QStringLiteral("Local Display"), this);
    frame3->setObjectName(QStringLiteral("Frame3"));
    auto* frame3Layout = new QFormLayout(frame3);
    // Made without checkBox(), since its toggles go to Bridge::drawToggled instead of being
    // written into the form here.
    m_chkDraw = new QCheckBox(QStringLiteral("Draw"), frame3);
    m_chkDraw->setObjectName(QStringLiteral("chkDraw"));
    m_chkDraw->setToolTip(QStringLiteral("Uncheck to stop drawing and maybe speed up a little."));
    m_txtVscaleFactor = lineEdit("txtVscaleFactor", &FormState::txtVscaleFactor);
    m_txtVscaleFactor->setToolTip(
        QStringLiteral("Total fudge factor...Data returned from FFT is not scaled for integer samples. "
                       "Values allowed 0.15 to 1.0"));
    frame3Layout->addRow(m_chkDraw);
    frame3Layout->addRow(QStringLiteral("V Scale Factor"), m_txtVscaleFactor);

    auto* frame2 = new QGroupBox(QStringLiteral("rtl_tcp Address"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* frame2Layout = new QFormLayout(frame2);
    m_txtRTL_IP = lineEdit("txtRTL_IP", &FormState::txtRTL_IP);
    m_txtRTL_Port = lineEdit("txtRTL_Port", &FormState::txtRTL_Port);
    frame2Layout->addRow(QStringLiteral("IP"), m_txtRTL_IP);
    frame2Layout->addRow(QStringLiteral("Port"), m_txtRTL_Port);

    auto* frame1 = new QGroupBox(QStringLiteral("Halvik UDS Settings"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frame1Layout = new QFormLayout(frame1);
    m_txtUDSchannel = lineEdit("txtUDSchannel", &FormState::txtUDSchannel);
    m_chkAllowUDS = checkBox("chkAllowUDS", QStringLiteral("Allow Connection"), &FormState::chkAllowUDS);
    m_txtIP = lineEdit("txtIP", &FormState::txtIP);
    m_txtPort = lineEdit("txtPort", &FormState::txtPort);
    frame1Layout->addRow(QStringLiteral("Channel"), m_txtUDSchannel);
    frame1Layout->addRow(m_chkAllowUDS);
    frame1Layout->addRow(QStringLiteral("IP Address"), m_txtIP);
    frame1Layout->addRow(QStringLiteral("Port"), m_txtPort);

    auto* leftBox = new QVBoxLayout;
    leftBox->addLayout(left);
    // Takes up the spare height, so the form rows stay together at the top.
    leftBox->addStretch();
    columns->addLayout(leftBox);

    // The three settings panels side by side under the spectrum, so the window stays low enough
    // for the screen at a large scale.
    auto* panels = new QHBoxLayout;
    for (QGroupBox* frame : {frame3, frame2, frame1})
        panels->addWidget(frame, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    m_picSpectrum = new SpectrumView(this);
    m_LBLstatus = new QLabel(this);
    m_LBLstatus->setObjectName(QStringLiteral("LBLstatus"));
    // With the only stretch factor in this column, the spectrum gets the extra height when the
    // window grows, while the status line and panels keep theirs.
    right->addWidget(m_picSpectrum, 1);
    right->addWidget(m_LBLstatus);
    right->addLayout(panels);
    columns->addLayout(right, 1);
    setCentralWidget(central);

    auto* mnuFile = menuBar()->addMenu(QStringLiteral("File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    auto* mnuLoadIQFile = mnuFile->addAction(QStringLiteral("&Load IQ File"));
    mnuLoadIQFile->setObjectName(QStringLiteral("mnuLoadIQFile"));
    auto* mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    auto* mnuRunRTL = menuBar()->addAction(QStringLiteral("Run rtl_tcp"));
    mnuRunRTL->setObjectName(QStringLiteral("mnuRunRTL"));
    // Kept as a member because refresh() replaces its caption with the form's text.
    m_mnuUseFFTW = menuBar()->addAction(QStringLiteral("Use FFTW"));
    m_mnuUseFFTW->setObjectName(QStringLiteral("mnuUseFFTW"));
    auto* mnuHelp = menuBar()->addAction(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // Lets F1 work from any window of the application, not just while this one is active.
    mnuHelp->setShortcutContext(Qt::ApplicationShortcut);

    connect(cmdConnect, &QPushButton::clicked, &m_bridge, &Bridge::connectClicked);
    connect(cmdDisconnect, &QPushButton::clicked, &m_bridge, &Bridge::disconnectClicked);
    connect(cmdUpDateBatFile, &QPushButton::clicked, &m_bridge, &Bridge::updateClicked);
    connect(mnuLoadIQFile, &QAction::triggered, &m_bridge, &Bridge::loadIqFile);
    connect(mnuRunRTL, &QAction::triggered, &m_bridge, &Bridge::runRtlTcp);
    connect(m_mnuUseFFTW, &QAction::triggered, &m_bridge, &Bridge::toggleFftw);
    connect(mnuHelp, &QAction::triggered, &m_bridge, &Bridge::showHelp);
    // Goes through close(), so leaving by the menu runs closeEvent() and its unload just as the
    // window's close button does.
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    // activated reports only a choice made by the user, so setting the index in refresh() does not
    // come back as a new selection. The same holds for the gain list.
    connect(m_cmbTuner, &QComboBox::activated, &m_bridge, &Bridge::tunerSelected);
    connect(m_cmbGain, &QComboBox::activated, &m_bridge, &Bridge::gainSelected);
    // The box is editable, so a typed rate may match no entry; the text is therefore passed along
    // with the index.
    connect(m_cmbSampleRate, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        m_bridge.sampleRateEdited(text, m_cmbSampleRate->currentIndex());
    });
    connect(m_chkDraw, &QCheckBox::toggled, &m_bridge, &Bridge::drawToggled);
    connect(m_picSpectrum, &SpectrumView::pointerAt, &m_bridge, &Bridge::pointerMoved);
    connect(&m_bridge, &Bridge::formChanged, this, &FrmMain::refresh);
    connect(&m_bridge, &Bridge::statusChanged, m_LBLstatus, &QLabel::setText);
    connect(&m_bridge, &Bridge::displayScaleChanged, this,
            [this] { m_picSpectrum->setScale(m_bridge.displayScale()); });
    connect(&m_bridge, &Bridge::spectrumCompleted, this,
            [this](const SpectrumOutput& output) { m_picSpectrum->showSpectrum(output.drawHeights); });
    // An empty list of heights replaces the last live spectrum, which would otherwise stay on
    // screen.
    connect(&m_bridge, &Bridge::liveSpectrumEnded, this, [this] { m_picSpectrum->showSpectrum({}); });
    // Must come last: it uses nearly every member widget set above, and they hold no form values
    // until it has run.
    refresh();
}

// Copies the form into the widgets, never the other way. It can run at any time, also while the
// user is typing, so it must neither disturb an edit in progress nor set off the handlers that
// write to the form or call the bridge.
void FrmMain::refresh() {
    const FormState& f = m_bridge.form();
    setWindowTitle(f.caption);
    const std::pair<QLineEdit*, const QString*> edits[] = {{m_txtF, &f.txtF},
                                                           {m_txtOffset, &f.txtOffset},
                                                           {m_txtAvg, &f.txtAvg},
                                                           {m_txtFFTSize, &f.txtFFTSize},
                                                           {m_txtSpike, &f.txtSpike},
                                                           {m_txtDataScaleFactor, &f.txtDataScaleFactor},
                                                           {m_txtVscaleFactor, &f.txtVscaleFactor},
                                                           {m_txtRTL_IP, &f.txtRTL_IP},
                                                           {m_txtRTL_Port, &f.txtRTL_Port},
                                                           {m_txtUDSchannel, &f.txtUDSchannel},
                                                           {m_txtIP, &f.txtIP},
                                                           {m_txtPort, &f.txtPort}};
    for (const auto& [edit, text] : edits)
        if (edit->text() != *text)
            edit->setText(*text);
    const std::pair<QCheckBox*, bool> boxes[] = {{m_chkTunerAGC, f.chkTunerAGC},
                                                 {m_chkRTLagc, f.chkRTLagc},
                                                 {m_chkRemoveSpikes, f.chkRemoveSpikes},
                                                 {m_chkDraw, f.chkDraw},
                                                 {m_chkAllowUDS, f.chkAllowUDS}};
    for (const auto& [box, on] : boxes) {
        // setChecked emits toggled when the state changes; unblocked, that would write the form
        // again or, for the Draw box, call Bridge::drawToggled as if the user had clicked.
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
    {
        const QSignalBlocker block(m_cmbSampleRate);
        // The index goes first because setting it puts that entry's text into the edit field. The
        // form's own text then replaces it, which keeps a typed rate that is not in the list.
        m_cmbSampleRate->setCurrentIndex(f.cmbSampleRate);
        m_cmbSampleRate->setEditText(f.cmbSampleRateText);
    }
    {
        const QSignalBlocker block(m_cmbTuner);
        m_cmbTuner->setCurrentIndex(f.cmbTuner);
    }
    {
        const QSignalBlocker block(m_cmbGain);
        // The list is rebuilt because another tuner brings other gains. The index has to follow
        // the entries: on the emptied box, setting 13 would select nothing, and adding entries to
        // it selects the first one. An index of -1 leaves no gain selected.
        m_cmbGain->clear();
        m_cmbGain->addItems(f.gainEntries);
        m_cmbGain->setCurrentIndex(f.cmbGain);
    }
    m_mnuUseFFTW->setText(f.mnuUseFFTW);
    m_LBLstatus->setText(f.LBLstatus);
}

// Accepts every close request, but unloads the bridge on the first one only, as a window can
// receive more than one close event. The flag is set before the call, so a close event arriving
// while unload() runs does not start it again.
void FrmMain::closeEvent(QCloseEvent* event) {
    if (!m_unloaded) {
        m_unloaded = true;
        m_bridge.unload();
    }
    event->accept();
}

}  // namespace ondrel::ui
