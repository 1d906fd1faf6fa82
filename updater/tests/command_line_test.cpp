/*
 * Checks, without network or window, how the command text is split, how a length is worded and
 * which URLs yield a storable name. Tables of inputs drive the larger tests, and each check prints
 * its input so that a failing row can be told from the others.
 */
#include <gtest/gtest.h>

#include "updater/command_line.h"

using namespace updater;

TEST(UpdaterCommandLine, Commands) {
    struct Case {
        const char* line;
        const char* url;
        // No value means that no "L" was read; 0 means that one was read but held no number, as in
        // "|L lots".
        std::optional<int> length;
    } cases[] = {
        {"", "", std::nullopt},
        {"|U http://127.0.0.1:8/setup.sh", "http://127.0.0.1:8/setup.sh", std::nullopt},
        {" |U  http://a/x.exe  ", "http://a/x.exe", std::nullopt},
        {"|U http://a/x.exe|L 1500.6", "http://a/x.exe", 1501},
        {"|L 1500.6", "", 1501},
        {"|L 2.5", "", 2},  // half to even
        {"|U http://a/first.exe|U http://a/second.exe", "http://a/second.exe", std::nullopt},
        {"|u http://a/x.exe", "", std::nullopt},
        {"ignored |U http://a/x.exe", "http://a/x.exe", std::nullopt},
        {"||U http://a/x.exe", "", std::nullopt},  // an empty command ends the reading
        {"|U http://a/x.exe| |L 5", "http://a/x.exe", std::nullopt},
        {"|X what|U http://a/x.exe|", "http://a/x.exe", std::nullopt},
        {"|U", "", std::nullopt},
        {"no bar at all", "", std::nullopt},
        {"|L lots", "", 0},
    };
    for (const auto& c : cases) {
        const UpdaterCommands got = ProcessCmd(QString::fromLatin1(c.line));
        EXPECT_EQ(got.url, QString::fromLatin1(c.url)) << c.line;
        EXPECT_EQ(got.length, c.length) << c.line;
    }
}

TEST(UpdaterCommandLine, ParseCmdKeepsTheRest) {
    QString text = QStringLiteral("|U http://a/x.exe|L 5");
    QString command;
    QString parameter;
    ParseCmd(text, command, parameter);
    EXPECT_EQ(command, QStringLiteral("U"));
    EXPECT_EQ(parameter, QStringLiteral("http://a/x.exe"));
    // The first call took off the bar and the "U" only. The second call skips this remainder up to
    // the next bar, so the address is not read again as a command.
    EXPECT_EQ(text, QStringLiteral(" http://a/x.exe|L 5"));
    ParseCmd(text, command, parameter);
    EXPECT_EQ(command, QStringLiteral("L"));
    EXPECT_EQ(parameter, QStringLiteral("5"));
}

TEST(UpdaterCommandLine, LengthText) {
    // Two blanks: one ends the label, the other stands where a negative number has its sign.
    EXPECT_EQ(lengthText(1501), QStringLiteral(" Length  1501"));
    EXPECT_EQ(lengthText(-3), QStringLiteral(" Length -3"));
}

// The encoded rows matter most: "%2E%2E%2Fetc%2Fpasswd" has no plain slash, so it is taken whole,
// decodes to "../etc/passwd" and is refused for its slashes. "%2E" alone is harmless in
// "setup%2Eexe" and decodes to a dot.
TEST(UpdaterCommandLine, SafeFileNames) {
    struct Case {
        const char* url;
        const char* name;  // nullptr: refused
    } cases[] = {
        {"http://a/setup.sh", "setup.sh"},
        {"http://a/dir/Setup_3-5.2.exe", "Setup_3-5.2.exe"},
        {"http://a/folder\\setup.exe", "setup.exe"},
        {"http://a/setup%2Eexe", "setup.exe"},
        {"http://a/setup.exe?x=1#top", "setup.exe"},
        {"http://a/dir/", nullptr},
        {"http://a/..", nullptr},
        {"http://a/%2E%2E", nullptr},
        {"http://a/.", nullptr},
        {"http://a/%2E%2E%2Fetc%2Fpasswd", nullptr},
        {"http://a/evil%5C..%5Cx", nullptr},
        {"http://a/my%20setup.exe", nullptr},
        {"http://a/$(reboot).sh", nullptr},
        {"http://a/set;up", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = updateFileName(QString::fromLatin1(c.url));
        if (c.name) {
            // Has to stop the test on failure, because the next line reads the value of the
            // result.
            ASSERT_TRUE(got.ok()) << c.url;
            EXPECT_EQ(*got, QString::fromLatin1(c.name)) << c.url;
        } else {
            EXPECT_FALSE(got.ok()) << c.url;
        }
    }
}
