/*
 * Edits the settings of the information server and controls the server itself. The boxes are
 * filled once from the live JisSettings, and GetParamsFromForm copies them back, stopping a
 * running server first and starting it afterwards. OK, Save and Test all go through that function
 * and give up if it returns false, while the start/stop button works with the settings already in
 * force. Only Save writes to the settings store.
 */
#include "dorvane/planner/ui/form_server_options.h"

#include "common/number_text.h"
#include "dorvane/planner/planner_core.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvane::planner::ui {

namespace {

// Turns a stored number into a box state. A stored -1 therefore shows as checked, and checkValue
// returns it as 1 when the form is next applied.
Qt::CheckState checkState(int value) {
    switch (value) {
        case 0:
            return Qt::Unchecked;
        case 2:
            return Qt::PartiallyChecked;
        default:
            return Qt::Checked;  // any other non-zero value means on
    }
}

// Reverse of checkState, limited to 0, 1 and 2.
int checkValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Unchecked:
            return 0;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 1;
    }
}

// Compares text only and looks nothing up. Outer spaces and the case of the name are ignored, so "
// LocalHost " matches, while an empty box or any other spelling of a local address does not and
// brings up the warning.
bool isLoopback(const QString& address) {
    const QString a = address.trimmed();
    return a == QLatin1String("127.0.0.1") || a.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The window is not modal, so the planner stays usable and the server's state can change while it
// is open. core is kept by reference and has to outlive it.
FormServerOptions::FormServerOptions(PlannerCore& core, QWidget* parent) : QDialog(parent), m_core(core) {
    setObjectName(QStringLiteral("FormServerOptions"));
    setWindowTitle(QStringLiteral("Jupiter Info Server Options"));
    setModal(false);
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    const auto button = [this](const char* name, const QString& caption, const QString& tip = QString()) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // Buttons in a dialog are auto-default unless told otherwise, and Enter in one of the text
        // boxes would then press one of them.
        b->setAutoDefault(false);
        return b;
    };
    txtIP = edit("txtIP");
    txtPort = edit("txtPort");
    txtMin = edit("txtMin");
    ChkRun = check("ChkRun", QStringLiteral("Run on startup."));
    ChkPush = check("ChkPush", QStringLiteral("Push data every"));
    chkTime = check("chkTime", QStringLiteral("Include Date/Time"));
    chkJupALTAZ = check("chkJupALTAZ", QStringLiteral("Include Jupiter Position"));
    chkJupCMLIO = check("chkJupCMLIO", QStringLiteral("Include CML/Io Phase"));
    chkJupMode = check("chkJupMode", QStringLiteral("Include Current Mode"));
    chkSun = check("chkSun", QStringLiteral("Include Sun"));
    LBLCS = new QLabel(this);
    LBLCS->setObjectName(QStringLiteral("LBLCS"));
    m_addressWarning = new QLabel(
        QStringLiteral(
            "Another address than 127.0.0.1 lets other machines connect; a \"P\" request from any of them "
            "switches the planner to fixed time."),
        this);
    m_addressWarning->setObjectName(QStringLiteral("LBLAddressWarning"));
    m_addressWarning->setWordWrap(true);
    cmdRun = button("cmdRun", QStringLiteral("Start &JIS"));
    QPushButton* cmdTest = button("cmdTest", QStringLiteral("Test"));
    QPushButton* cmdOK = button("cmdOK", QStringLiteral("&OK"),
                                QStringLiteral("Keep these values for now..do not save as defaults."));
    QPushButton* cmdSave = button("cmdSave", QStringLiteral("&Save"),
                                  QStringLiteral("Save displayed values as defaults and exit."));
    QPushButton* cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"),
                                    QStringLiteral("Just exit..don't change any JIS options."));

    auto* grid = new QGridLayout;
    auto* Label2 = new QLabel(QStringLiteral("IP"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* Label3 = new QLabel(QStringLiteral("Port"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* Label1 = new QLabel(QStringLiteral("minutes."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(txtIP, 0, 1, 1, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(txtPort, 1, 1, 1, 2);
    grid->addWidget(ChkRun, 2, 0, 1, 3);
    grid->addWidget(ChkPush, 3, 0);
    grid->addWidget(txtMin, 3, 1);
    grid->addWidget(Label1, 3, 2);
    int row = 4;
    // The group boxes follow the four rows above, taking rows 4 to 8 across all three columns.
    for (QCheckBox* c : {chkTime, chkJupALTAZ, chkJupCMLIO, chkJupMode, chkSun})
        grid->addWidget(c, row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdRun, cmdTest, cmdOK, cmdSave, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_addressWarning);
    layout->addWidget(LBLCS);
    layout->addLayout(buttons);

    // Opening.
    const JisSettings& s = m_core.information().jisSettings();
    // These two settings are numbers with a possible third state, so they go through checkState.
    // The report groups further down are plain on/off values.
    ChkRun->setCheckState(checkState(s.RunJIS));
    ChkPush->setCheckState(checkState(s.PushJIS));
    txtIP->setText(s.JISIP);
    txtPort->setText(common::strText(s.JISPort));
    txtMin->setText(common::strText(s.JISMin));
    chkTime->setChecked(s.JIStime);
    chkJupALTAZ->setChecked(s.JISjupALTAZ);
    chkJupCMLIO->setChecked(s.JISjupCMLIO);
    chkJupMode->setChecked(s.JISjupMODE);
    chkSun->setChecked(s.JISsun);
    // The textChanged connection is made further down and misses the setText above, so the first
    // state of the warning is set by hand.
    m_addressWarning->setVisible(!isLoopback(s.JISIP));
    showRunning();

    // Follows the text as it is typed, before anything is applied, so the warning shows ahead of
    // OK, Save or Test.
    connect(txtIP, &QLineEdit::textChanged, this,
            [this](const QString& t) { m_addressWarning->setVisible(!isLoopback(t)); });
    connect(cmdRun, &QPushButton::clicked, this, &FormServerOptions::cmdRun_Click);
    connect(cmdTest, &QPushButton::clicked, this, &FormServerOptions::cmdTest_Click);
    connect(cmdOK, &QPushButton::clicked, this, &FormServerOptions::cmdOK_Click);
    connect(cmdSave, &QPushButton::clicked, this, &FormServerOptions::CmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &FormServerOptions::cmdCancel_Click);
}

// Asks the server for its state instead of remembering it. The button caption is more than
// display: cmdRun_Click compares it to choose between start and stop, so both places must use the
// same text, including the ampersand.
void FormServerOptions::showRunning() {
    const bool running = m_core.information().JISRunning();
    LBLCS->setText(running ? QStringLiteral("JIS is Running") : QStringLiteral("JIS is not Running"));
    cmdRun->setText(running ? QStringLiteral("Stop &JIS") : QStringLiteral("Start &JIS"));
}

// Reports a failed start to the user but returns nothing, so callers carry on either way. Code
// that needs the outcome has to ask JISRunning.
void FormServerOptions::startServer() {
    const common::Status started = m_core.information().StartJIS();
    if (!started.ok()) {
        m_core.prompts().message(
            QStringLiteral("The Jupiter Information Server could not be started.\r\n") + started.errorText(),
            QString(), platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    }
}

// The port is read before anything is touched, so a bad one leaves both the settings and a running
// server as they were. The return value speaks for the port alone: a failed restart shows its own
// message and the result is still true.
bool FormServerOptions::GetParamsFromForm() {
    const common::Result<int> port = portFromText(txtPort->text());
    if (!port.ok()) {
        m_core.prompts().message(port.errorText(), QString());
        return false;
    }
    // Converted to 16 bits, so an entry such as 40000, above the limit of 32767, gives an error
    // result instead of a wrapped number.
    const common::Result<std::int16_t> minutes = common::toInt16(common::val(txtMin->text()));
    // A reference to the live settings, so each assignment below takes effect at once, without
    // being saved.
    JisSettings& s = m_core.information().jisSettings();
    const bool wasRunning = m_core.information().JISRunning();
    // Stopped before the fields change, so the server does not run on a mix of old and new values.
    // The earlier state is remembered because JISRunning can no longer tell it afterwards.
    if (wasRunning)
        m_core.information().StopJIS();
    s.JIStime = chkTime->checkState() != Qt::Unchecked;
    s.JISjupALTAZ = chkJupALTAZ->checkState() != Qt::Unchecked;
    s.JISjupCMLIO = chkJupCMLIO->checkState() != Qt::Unchecked;
    s.JISjupMODE = chkJupMode->checkState() != Qt::Unchecked;
    s.JISsun = chkSun->checkState() != Qt::Unchecked;
    // The address is taken as typed, without a check here. One the server cannot use shows up only
    // when it is started.
    s.JISIP = txtIP->text();
    s.JISPort = port.value();
    s.RunJIS = checkValue(ChkRun);
    // Minutes that do not convert are skipped without a message and the previous interval stays,
    // unlike a bad port, which stops the whole update.
    if (minutes.ok())
        s.JISMin = minutes.value();
    s.PushJIS = checkValue(ChkPush);
    // Restarts only what was running before; applying the form does not start a stopped server.
    if (wasRunning)
        startServer();
    return true;
}

// A refused port keeps the window open so that it can be corrected. Otherwise the values hold for
// this session only, as nothing is written to the store.
void FormServerOptions::cmdOK_Click() {
    if (GetParamsFromForm())
        close();
}

// Drops what is in the boxes, but does not take back values already applied by Save or Test, nor a
// start or stop made with the button.
void FormServerOptions::cmdCancel_Click() {
    close();
}

// The boxes are applied first because SaveJisSettings stores the live settings, not the form.
void FormServerOptions::CmdSave_Click() {
    if (!GetParamsFromForm())
        return;
    SaveJisSettings(m_core.settings(), m_core.information().jisSettings());
    m_core.prompts().message(QStringLiteral("JIS Settings Saved."), QString());
}

// Does not read the boxes, so edits not yet applied have no effect on a server started here.
void FormServerOptions::cmdRun_Click() {
    if (cmdRun->text() == QLatin1String("Start &JIS")) {
        startServer();
    } else {
        m_core.information().StopJIS();
    }
    // Reads the real state again, so the label and caption do not depend on the start having
    // worked.
    showRunning();
}

// Applies the boxes first, so the test uses the address, port and groups on screen. These values
// stay in force afterwards, though they are not saved.
void FormServerOptions::cmdTest_Click() {
    if (!GetParamsFromForm())
        return;
    startServer();
    m_core.information().SendJISInfo();
}

}  // namespace dorvane::planner::ui
