/*
 * Puts the combine tool behind a dialog: clicks are passed to CombineTool, which reports back
 * through the CombineView setters and reads the boxes through the getters. The constructor builds
 * the widgets first, then the tool, then the connections, and loads the stored settings last,
 * because each step uses the ones before it. While a run is on, the run buttons are disabled and
 * Cancel or Escape only ask the tool to stop. m_closing tells a real close from an Escape, since
 * both end in reject().
 */
#include "spectrograph/datafiles/ui/form_combine_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace spectrograph::datafiles {

namespace {

// Makes a child widget that its parent owns. Text is applied only to labels, buttons and line
// edits; for other types, such as the list or the progress bar, it is ignored, and the
// compile-time test is needed because they have no setText.
template <typename W>
W* named(QWidget* parent, const QString& name, const QString& text = QString(),
         const QString& tip = QString()) {
    auto* w = new W(parent);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QLabel, W> || std::is_base_of_v<QAbstractButton, W> ||
                  std::is_base_of_v<QLineEdit, W>)
        w->setText(text);
    if (!tip.isEmpty())
        w->setToolTip(tip);
    return w;
}

}  // namespace

FormCombineFiles::FormCombineFiles(CombineServices services, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormCombineFiles"));
    setWindowTitle(QStringLiteral("Combine SPS Files"));
    // Has to happen before the services are moved into the tool. The function captures this
    // window, which also owns the tool, so it is not called after the window is gone.
    if (!services.chooseFiles) {
        services.chooseFiles = [this](const QString& caption, const QString& folder, const QString& filter) {
            return QFileDialog::getOpenFileNames(this, caption, folder, filter);
        };
    }

    // The tool gets this window as its view, so the widgets the view functions touch are made
    // before it.
    m_list = named<QListWidget>(this, QStringLiteral("List1"));
    const Buttons b = makeButtons();
    buildOptions();
    layOut(b);
    m_tool = std::make_unique<CombineTool>(std::move(services), *this);
    connectButtons(b);
    loadSettings();
}

// The struct only carries pointers between the building steps; the window owns the buttons.
FormCombineFiles::Buttons FormCombineFiles::makeButtons() {
    Buttons b{};
    b.add = named<QPushButton>(this, QStringLiteral("cmdAdd"), QStringLiteral("Select Files"),
                               QStringLiteral("Manually add files to a list of files to be combined."));
    b.combine =
        named<QPushButton>(this, QStringLiteral("cmdCombine"), QStringLiteral("C&ombine"),
                           QStringLiteral("Combine files that have been manually added to the list."));
    b.addDirectory =
        named<QPushButton>(this, QStringLiteral("cmdAddDirectory"), QStringLiteral("Auto"),
                           QStringLiteral("Combine all SPS files in directories and sub directories."));
    b.saveLog = named<QPushButton>(this, QStringLiteral("cmdSaveLog"), QStringLiteral("Save Log"),
                                   QStringLiteral("Saves a log of the combination steps."));
    b.cancel = named<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"),
                                  QStringLiteral("Cancel ongoing combine process or exit Combine window."));
    b.deleteFiles =
        named<QPushButton>(this, QStringLiteral("cmdDeleteFiles"), QStringLiteral("Delete renamed files"));
    b.split =
        named<QPushButton>(this, QStringLiteral("cmdSplit"), QStringLiteral("Split Files Crossing 0 hrs"));
    // The button is made, laid out and connected like the others but stays hidden, so no click can
    // reach its handler.
    b.split->setVisible(false);
    return b;
}

// The rename and minimum-duration options, the status line, the counters and the progress bar.
void FormCombineFiles::buildOptions() {
    m_rename = named<QCheckBox>(this, QStringLiteral("chkRename"),
                                QStringLiteral("Rename extensions of source files to:"),
                                QStringLiteral("Rename component sps files to scc. If not selected the "
                                               "combined file is renamed xxxx-Combined.sps."));
    m_ext = named<QLineEdit>(this, QStringLiteral("txtExt"), QStringLiteral("scc"));
    const QString minTip = QStringLiteral("Files shorter than this length are not combined.");
    m_label1 = named<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Minumum Duration "), minTip);
    m_minDuration = named<QLineEdit>(this, QStringLiteral("txtMinDuration"), QString(), minTip);
    m_label2 = named<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("minutes"));
    m_status = named<QLabel>(this, QStringLiteral("LBLS"));
    m_status->setWordWrap(true);
    m_stop = named<QLabel>(this, QStringLiteral("LBLStop"));
    m_processTime = named<QLabel>(this, QStringLiteral("LBLProcessTime"));
    m_created = named<QLabel>(this, QStringLiteral("LBLCreated"));
    m_combined = named<QLabel>(this, QStringLiteral("LBLCombined"));
    m_progress = named<QProgressBar>(this, QStringLiteral("PB"));
    // The bar has a fixed scale of a thousand steps, because progress arrives as 64-bit numbers
    // and the bar takes int; setProgress does the scaling.
    m_progress->setRange(0, 1000);
    m_progress->setVisible(false);
}

void FormCombineFiles::layOut(const Buttons& b) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button :
         {b.add, b.combine, b.addDirectory, b.saveLog, b.deleteFiles, b.split, b.cancel}) {
        // Push buttons in a dialog are auto-default in Qt, so Enter in one of the boxes would
        // press one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    auto* options = new QHBoxLayout;
    options->addWidget(m_rename);
    m_ext->setMaximumWidth(60);
    options->addWidget(m_ext);
    options->addSpacing(20);
    options->addWidget(m_label1);
    m_minDuration->setMaximumWidth(60);
    options->addWidget(m_minDuration);
    options->addWidget(m_label2);
    options->addStretch(1);
    layout->addLayout(options);
    layout->addWidget(m_status);
    for (QLabel* label : {m_stop, m_processTime, m_created, m_combined})
        layout->addWidget(label);
    layout->addWidget(m_progress);
    resize(720, 480);
}

void FormCombineFiles::connectButtons(const Buttons& b) {
    // Cancel is left out, so it stays enabled when setRunning disables the rest and a run can
    // still be stopped.
    m_runButtons = {b.add, b.combine, b.addDirectory, b.saveLog, b.deleteFiles, b.split};
    connect(b.add, &QPushButton::clicked, this, [this] { m_tool->cmdAdd_Click(); });
    connect(b.combine, &QPushButton::clicked, this, [this] { m_tool->cmdCombine_Click(); });
    connect(b.addDirectory, &QPushButton::clicked, this, [this] { m_tool->cmdAddDirectory_Click(); });
    connect(b.saveLog, &QPushButton::clicked, this, [this] { m_tool->cmdSaveLog_Click(); });
    connect(b.deleteFiles, &QPushButton::clicked, this, [this] { m_tool->cmdDeleteFiles_Click(); });
    connect(b.split, &QPushButton::clicked, this, [this] { m_tool->cmdSplit_Click(); });
    connect(b.cancel, &QPushButton::clicked, this, &FormCombineFiles::cmdCancel_Click);
}

void FormCombineFiles::loadSettings() {
    // Form_Load: the boxes from the settings; the duration is stored on every change, this one too.
    connect(m_minDuration, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_tool->txtMinDuration_Change(text); });
    // The signal fires only when the text really changes, so an empty stored value would send
    // nothing. The direct call that follows covers that case; for other values the tool hears the
    // same text twice.
    m_minDuration->setText(m_tool->storedMinDuration());
    m_tool->txtMinDuration_Change(m_minDuration->text());
    // No signal is connected to this box; its state goes back to the tool when the window closes.
    m_rename->setChecked(m_tool->storedRename());
}

// Puts the pointer back even when the window is destroyed without a close event.
FormCombineFiles::~FormCombineFiles() {
    setBusy(false);
}

void FormCombineFiles::setStatus(const QString& text) {
    m_status->setText(text);
}

void FormCombineFiles::addListLine(const QString& text) {
    m_list->addItem(text);
    // Keeps the newest line in view during a long run.
    m_list->scrollToBottom();
}

void FormCombineFiles::setStopText(const QString& text) {
    m_stop->setText(text);
}

void FormCombineFiles::setProcessTime(const QString& text) {
    m_processTime->setText(text);
}

void FormCombineFiles::setCreated(const QString& text) {
    m_created->setText(text);
}

void FormCombineFiles::setCombined(const QString& text) {
    m_combined->setText(text);
}

void FormCombineFiles::setExtensionText(const QString& text) {
    m_ext->setText(text);
}

void FormCombineFiles::setProgress(bool visible, int64_t value, int64_t maximum) {
    m_progress->setVisible(visible);
    // Maps the value to thousandths: 1500 of 6000 sets the bar to 250. Multiplying first keeps the
    // fraction that integer division would drop. A maximum of 0 leaves the bar where it was, and a
    // value beyond the maximum is held at 1000.
    if (visible && maximum > 0)
        m_progress->setValue(static_cast<int>(std::clamp<int64_t>(value * 1000 / maximum, 0, 1000)));
}

void FormCombineFiles::setBusy(bool busy) {
    m_busyPointer.set(busy);
}

void FormCombineFiles::setRunning(bool running) {
    // The const view stops the range loop from detaching Qt's shared list and copying it.
    for (QPushButton* b : std::as_const(m_runButtons))
        b->setEnabled(!running);
}

bool FormCombineFiles::renameChecked() const {
    return m_rename->isChecked();
}

QString FormCombineFiles::extensionText() const {
    return m_ext->text();
}

QString FormCombineFiles::minDurationText() const {
    return m_minDuration->text();
}

void FormCombineFiles::cmdCancel_Click() {
    // During a run this only asks for a stop and the window stays open; closing it takes another
    // press once the run has ended.
    if (m_tool->running()) {
        m_tool->requestCancel();
        return;
    }
    // Set before close(), because QDialog's close handling calls reject(), which would otherwise
    // only request a cancel.
    m_closing = true;
    close();
}

void FormCombineFiles::keyPressEvent(QKeyEvent* event) {
    // Escape is taken before QDialog sees it, as the default there is to dismiss the dialog. Other
    // keys keep their usual handling.
    if (event->key() == Qt::Key_Escape) {
        m_tool->requestCancel();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormCombineFiles::reject() {
    // Escape asks a run to stop; the window closes by its button or its frame.
    if (m_closing)
        QDialog::reject();
    else
        m_tool->requestCancel();
}

void FormCombineFiles::closeEvent(QCloseEvent* event) {
    // Hands over the rename choice on each way of closing, by the button or by the frame.
    m_tool->Form_Unload(m_rename->isChecked());
    setBusy(false);
    // Needed for a close by the window frame, which does not pass through cmdCancel_Click. Without
    // it QDialog::closeEvent would call reject(), find the dialog still visible and ignore the
    // close.
    m_closing = true;
    QDialog::closeEvent(event);
    if (event->isAccepted())
        QDialog::reject();
}

void mnuCombineDataFiles_Click(CombineServices services, QWidget* parent) {
    // Window and tool live on the stack, so they are gone when exec() returns.
    FormCombineFiles window(std::move(services), parent);
    window.exec();
}

}  // namespace spectrograph::datafiles
