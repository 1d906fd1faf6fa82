// The messenger and antenna windows: what they show, what they store, and the antenna password
// kept out of the settings file.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/fakes/memory_secret_store.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/fakes/scripted_prompts.h"
#include "platform/settings_store.h"
#include "spectrograph/network/antenna_link.h"
#include "spectrograph/network/ui/form_antenna_link.h"
#include "spectrograph/network/ui/form_hvm.h"
#include "spectrograph/state/shell_options.h"

namespace spectrograph::network {
namespace {

// Presses the buttons of two dialogs and reads back what they leave in the options, the settings
// and the secret store. The messenger dialog is given the options and settings directly, while the
// antenna dialog works through AntennaLink, which parts the password from the address. A dialog
// deletes itself when it closes, so the tests hold it in a QPointer, open a new one to see the
// stored values, and delete by hand one that stays open. The antenna tests use a real ini file in
// a temporary directory, so its bytes can be searched for the password.
const QString kApp = QStringLiteral("Zidizedaduve");
const QString kSection = QStringLiteral("Settings");

// Type and object name must both match; the name goes into the failure text so that a renamed
// widget can be recognised.
template <typename W>
W* child(QWidget* window, const char* name) {
    auto* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A window closed with Qt::WA_DeleteOnClose is gone once its deferred deletion has run.
template <typename W>
bool closedAndGone(QPointer<W>& window) {
    // No event loop runs in these tests, so without this call the deferred deletion would stay
    // queued and the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

// Cancel is tried first, while the store is still empty, so that a missing key proves nothing was
// written.
TEST(FormHVMTest, DoneStoresWhatIsShownAndCancelStoresNothing) {
    state::ShellOptions options;
    options.HVMIP = QStringLiteral("0.0.0.0");
    platform::fakes::MemorySettingsStore settings;
    QPointer<FormHVM> form = new FormHVM(options, settings);
    EXPECT_EQ(child<QLineEdit>(form, "txtIP")->text(), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(child<QLineEdit>(form, "txtPort")->text(), QStringLiteral("0"));
    EXPECT_FALSE(child<QCheckBox>(form, "chkSendMsg")->isChecked());
    child<QLineEdit>(form, "txtIP")->setText(QStringLiteral("192.0.2.4"));
    child<QPushButton>(form, "cmdCancel")->click();
    EXPECT_TRUE(closedAndGone(form));  // closed and gone
    EXPECT_EQ(options.HVMIP, QStringLiteral("0.0.0.0"));
    EXPECT_FALSE(settings.contains(kApp, kSection, QStringLiteral("HVMIP")));

    const struct {
        const char* portText;
        // The option takes the leading number: " 77x" gives 77 and "abc" gives 0. 70000 is above
        // 32767, the top of this 16-bit field, and must give 0 instead of wrapping to 4464.
        std::int16_t port;
    } cases[] = {{"5000", 5000}, {" 77x", 77}, {"abc", 0}, {"70000", 0}};
    for (const auto& c : cases) {
        form = new FormHVM(options, settings);
        child<QLineEdit>(form, "txtIP")->setText(QStringLiteral("192.0.2.4"));
        child<QLineEdit>(form, "txtPort")->setText(QString::fromLatin1(c.portText));
        child<QCheckBox>(form, "chkSendMsg")->setChecked(true);
        child<QPushButton>(form, "cmdDone")->click();
        EXPECT_TRUE(closedAndGone(form));
        EXPECT_EQ(options.HVMPort, c.port) << c.portText;
        // The settings keep the text as typed, even where the option holds another number.
        EXPECT_EQ(settings.value(kApp, kSection, QStringLiteral("HVMPort")), QString::fromLatin1(c.portText));
    }
    EXPECT_EQ(options.HVMIP, QStringLiteral("192.0.2.4"));
    EXPECT_EQ(options.SendFtoHV, 1);
    // This number is stored with a leading space, unlike the port, which is stored as typed.
    EXPECT_EQ(settings.value(kApp, kSection, QStringLiteral("SendFtoHV")), QStringLiteral(" 1"));
    EXPECT_EQ(settings.value(kApp, kSection, QStringLiteral("HVMIP")), QStringLiteral("192.0.2.4"));

    form = new FormHVM(options, settings);  // shows the stored values
    // The box is filled from the option: after the last case the settings hold 70000, but the
    // option holds 0.
    EXPECT_EQ(child<QLineEdit>(form, "txtPort")->text(), QStringLiteral("0"));
    EXPECT_TRUE(child<QCheckBox>(form, "chkSendMsg")->isChecked());
    delete form;
}

class AntennaLinkTest : public ::testing::Test {
protected:
    QByteArray iniBytes() {
        // Pending values must reach the disk before the file is read; a file that cannot be opened
        // gives an empty array.
        settings->sync();
        QFile file(dir.path() + QStringLiteral("/Zidizedaduve.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Declared first so that the directory is removed last, after the store that writes into it;
    // the link comes last because it is built from the members above it.
    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> settings = platform::makeIniSettingsStore(dir.path());
    state::ShellOptions options;
    platform::fakes::MemorySecretStore secrets;
    platform::fakes::ScriptedPrompts prompts;
    AntennaLink link{AntennaLink::Services{options, *settings, secrets}};
};

TEST_F(AntennaLinkTest, PasswordGoesToTheSecretStoreNotTheSettingsFile) {
    QPointer<FormAntennaLink> form = new FormAntennaLink(link, prompts);
    EXPECT_EQ(child<QLineEdit>(form, "txtPW")->echoMode(), QLineEdit::Password);
    child<QLineEdit>(form, "txtIP")->setText(QStringLiteral("192.0.2.9"));
    child<QLineEdit>(form, "txtPW")->setText(QStringLiteral("s3cret-Word"));
    child<QPushButton>(form, "OKButton")->click();
    EXPECT_TRUE(closedAndGone(form));

    const QByteArray ini = iniBytes();
    // Shows that the file was really written, without which the two checks for absence would prove
    // nothing.
    EXPECT_TRUE(ini.contains("192.0.2.9"));
    EXPECT_FALSE(ini.contains("s3cret-Word"));
    // Not even the key may appear; upper-casing makes the search independent of its letter case.
    EXPECT_FALSE(ini.toUpper().contains("ANT_PW"));
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("ANT_PW")), QStringLiteral("s3cret-Word"));

    form = new FormAntennaLink(link, prompts);  // loads both back
    EXPECT_EQ(child<QLineEdit>(form, "txtIP")->text(), QStringLiteral("192.0.2.9"));
    EXPECT_EQ(child<QLineEdit>(form, "txtPW")->text(), QStringLiteral("s3cret-Word"));
    child<QLineEdit>(form, "txtPW")->setText(QStringLiteral("other"));
    child<QPushButton>(form, "CancelButton")->click();
    EXPECT_TRUE(closedAndGone(form));
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("ANT_PW")), QStringLiteral("s3cret-Word"));
}

TEST_F(AntennaLinkTest, AFailedStoreIsToldAndKeepsTheWindowOpen) {
    secrets.failText = QStringLiteral("The keyring is locked");
    QPointer<FormAntennaLink> form = new FormAntennaLink(link, prompts);
    child<QLineEdit>(form, "txtPW")->setText(QStringLiteral("pw"));
    // Must be set before the click, since the message is shown while the click is being handled.
    prompts.expectMessage(platform::MsgResult::Ok);
    child<QPushButton>(form, "OKButton")->click();
    EXPECT_FALSE(closedAndGone(form));
    EXPECT_FALSE(iniBytes().contains("pw\r"));
    delete form;
}

// The first call meets a refusing secret store and must leave the only copy in the settings. The
// second succeeds, and only then may the plain text go.
TEST_F(AntennaLinkTest, APlainPasswordLeftInTheSettingsMovesToTheSecretStore) {
    settings->setValue(kApp, kSection, QStringLiteral("ANT_PW"), QStringLiteral("old-plain"));
    secrets.failText = QStringLiteral("no service");
    link.takeOverPlainPassword();  // kept where it is until the secret store takes it
    EXPECT_TRUE(iniBytes().contains("old-plain"));

    secrets.failText.clear();
    link.takeOverPlainPassword();
    EXPECT_FALSE(iniBytes().contains("old-plain"));
    EXPECT_EQ(secrets.secrets.value(QStringLiteral("ANT_PW")), QStringLiteral("old-plain"));
}

}  // namespace
}  // namespace spectrograph::network
