// The saved server list and the manual-entry window.

#include "spectrograph/network/server_list.h"
#include "spectrograph/network/ui/form_manual_ip.h"

#include "platform/fakes/scripted_prompts.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace spectrograph::network {
namespace {

// A file that cannot be opened and an empty file both give an empty array, so a comparison with
// expected text fails in either case.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A fatal assertion needs a function returning void, and it leaves only this helper, not the
// calling test. The file is closed when f goes out of scope, so the bytes are on disk before a
// model reads them.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ServerList, LinesAreReadAsTheWindowShowsThem) {
    // Of the five lines two are servers. Blanks around the markers are allowed; the header, the
    // host without a point and the line without markers are dropped, the last one although it
    // contains a point.
    const QByteArray file =
        "// Server List for Fenlowe Zidizedaduve\r\n"
        "<OBS>10.1.2.3:3627 \"\"</OBS>\r\n"
        "  <OBS>obs.example.org:4000 \"North, field\"</OBS>  \r\n"
        "<OBS>nopoint:1 \"x\"</OBS>\r\n"
        "garbage line without markers: 1.2\r\n";
    const ServerListText list = parseServerList(file);
    ASSERT_EQ(list.servers.size(), 2);
    EXPECT_EQ(list.servers[0], (SavedServer{"10.1.2.3", "3627", ""}));
    // An empty comment is shown as its two quotes and two blanks, while a filled one appears
    // without quotes after three blanks.
    EXPECT_EQ(list.lines[0], QStringLiteral("10.1.2.3:3627 \"\"  "));
    EXPECT_EQ(list.servers[1], (SavedServer{"obs.example.org", "4000", "North, field"}));
    EXPECT_EQ(list.lines[1], QStringLiteral("obs.example.org:4000   North, field"));
}

TEST(ServerList, WrittenFileReadsBackAndSkipsBadEntries) {
    // Only the first entry can be written: the second has port 0 and the third has a host without
    // a point.
    const QList<SavedServer> servers{
        {"10.0.0.1", "3627", "a"}, {"10.0.0.2", "0", "bad port"}, {"host", "5", "no point"}};
    const QByteArray bytes = serverListBytes(servers);
    EXPECT_EQ(bytes,
              QByteArray("// Server List for Fenlowe Zidizedaduve\r\n<OBS>10.0.0.1:3627 \"a\"</OBS>\r\n"));
    EXPECT_EQ(parseServerList(bytes).servers, QList<SavedServer>{servers[0]});
}

struct ManualFixture : ::testing::Test {
    QTemporaryDir dir;
    platform::fakes::ScriptedPrompts prompts;
    QString path() const { return dir.filePath(QStringLiteral("specserverlist.txt")); }
};

TEST_F(ManualFixture, MissingFileIsCreatedAndSavesRoundTrip) {
    ManualIpModel model(path(), prompts);
    // The answer is queued before LoadList, because the message appears during that call.
    prompts.expectMessage(platform::MsgResult::Ok);
    model.LoadList();
    EXPECT_TRUE(prompts.messages().last().startsWith(QStringLiteral("Server list file not found:")));
    // The placeholder takes up row 0 but is no server, so clicking it gives nothing.
    EXPECT_EQ(model.lines(), QStringList{QStringLiteral("No saved servers..")});
    EXPECT_FALSE(model.List1Click(0));
    EXPECT_EQ(readAll(path()), QByteArray("// Server List for Fenlowe Zidizedaduve\r\n"));

    // The blanks around the address are dropped, which is why the third save below matches this
    // entry and replaces its comment.
    model.cmdSaveClick(QStringLiteral(" 192.168.7.9 "), QStringLiteral("3627"), QStringLiteral("Club"));
    model.cmdSaveClick(QStringLiteral("10.0.0.5"), QStringLiteral("812"), QString());
    // Quotes enclose the comment in the file, so those typed inside it are removed before it is
    // stored.
    model.cmdSaveClick(QStringLiteral("192.168.7.9"), QStringLiteral("3627"),
                       QStringLiteral("Club \"roof\""));
    ASSERT_EQ(model.SavedServers().size(), 2);  // the same server only gets a new comment
    EXPECT_EQ(model.SavedServers()[0].Comment, QStringLiteral("Club roof"));

    // The first model is still alive, so what a second one reads must already have been written by
    // the save clicks themselves.
    ManualIpModel again(path(), prompts);
    again.LoadList();
    // The entry saved with a null comment still matches, since Qt compares null and empty strings
    // as equal.
    EXPECT_EQ(again.SavedServers(), model.SavedServers());
    const auto pick = again.List1Click(0);
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->ip, QStringLiteral("192.168.7.9"));
    // The port keeps one blank and the comment two: "3627 " and "  Club roof" join up to the end
    // of the displayed line, "3627   Club roof".
    EXPECT_EQ(pick->port, QStringLiteral("3627 "));
    EXPECT_EQ(pick->comment, QStringLiteral("  Club roof"));

    again.cmdDeleteClick(0);  // deleted from the list that is saved
    ManualIpModel third(path(), prompts);
    third.LoadList();
    ASSERT_EQ(third.SavedServers().size(), 1);
    EXPECT_EQ(third.SavedServers()[0].IP, QStringLiteral("10.0.0.5"));
}

TEST_F(ManualFixture, SaveAndOkRefuseBadAddressesAndPorts) {
    // With the file present, LoadList shows no message, so none is queued for it.
    writeAll(path(), "// Server List for Fenlowe Zidizedaduve\r\n");
    ManualIpModel model(path(), prompts);
    model.LoadList();
    // Each case has one bad field and one good one, so the message shows which check refused it.
    struct Case {
        const char* ip;
        const char* port;
        const char* message;
    } cases[] = {{"localhost", "3627", "No IP detected. Please correct."},
                 {"1.2.3.4", "0", "Please enter a valid port number."}};
    for (const auto& c : cases) {
        prompts.expectMessage(platform::MsgResult::Ok);
        model.cmdSaveClick(QString::fromLatin1(c.ip), QString::fromLatin1(c.port), QString());
        EXPECT_EQ(prompts.messages().last(), QString::fromLatin1(c.message));
    }
    EXPECT_TRUE(model.SavedServers().isEmpty());
    // Zero and 70000 fall outside the port range 1 to 65535, "abc" is no number and "12.5" is not
    // whole.
    for (const char* port : {"0", "70000", "abc", "12.5"}) {
        prompts.expectMessage(platform::MsgResult::Ok);
        EXPECT_FALSE(model.checkedPort(QString::fromLatin1(port))) << port;
    }
    // A port above 32767 is accepted here, so the result must not be narrowed to a signed 16-bit
    // integer.
    EXPECT_EQ(model.checkedPort(QStringLiteral("40000")), 40000);
}

TEST_F(ManualFixture, WindowPicksASavedServerAndConfirms) {
    writeAll(path(), "// Server List for Fenlowe Zidizedaduve\r\n<OBS>10.9.8.7:4100 \"Lab\"</OBS>\r\n");
    ManualIpModel model(path(), prompts);
    // The test never calls LoadList; the form fills its list from the model by itself. The
    // starting address and port differ from the saved ones, so the final values can only come from
    // the pick.
    FormManualIP form(model, QStringLiteral("0.0.0.0"), 0);
    auto* list = form.findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    // Setting the current row only moves the selection and sends no click, so the handler is
    // called directly.
    form.List1Click();
    EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("txtIP"))->text(), QStringLiteral("10.9.8.7"));
    form.cmdOKClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.address(), QStringLiteral("10.9.8.7"));
    EXPECT_EQ(form.port(), 4100);
}

}  // namespace
}  // namespace spectrograph::network
