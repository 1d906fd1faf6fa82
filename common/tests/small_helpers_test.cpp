/*
 * Tests a group of small helpers: temperature text, address and connection checks, process
 * priorities, window title search, and Windows-1252 text with its line splitting. The temperature
 * table runs in both locales, the other tests once. FakeNice and Titles replace the operating
 * system behind the interfaces the helpers take, so those results do not depend on the machine.
 * One priority test does work on a real child process.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <map>

#include "common/format_kelvin.h"
#include "common/internet.h"
#include "common/process_priority.h"
#include "common/tests/locale_param.h"
#include "common/text_1252.h"
#include "common/window_search.h"

namespace common {
namespace {

using FormatKelvinTest = testing_support::LocaleParam;
COMMON_INSTANTIATE_LOCALES(FormatKelvinTest);

TEST_P(FormatKelvinTest, Table) {
    struct Case {
        double value;
        const char* text;
        // What the caller's variable must hold after the call; it differs from value in the 0 row,
        // where 290 is written back.
        double after;
    };
    // Below 1000 the number is rounded down, so 999.9 shows 999 and -1.5 shows -2. The kK forms
    // round to nearest instead: 9999.9 becomes 10.00. Exactly -1 gives an empty text, while other
    // negative values are printed.
    const Case cases[] = {
        {0, "290 K", 290},
        {999.9, "999 K", 999.9},
        {1500, "1.50 kK", 1500},
        {12345, "12 kK", 12345},
        {2500000, "2.5 MK", 2500000},
        {-1, "", -1},
        {-5, "-5 K", -5},
        {-1.5, "-2 K", -1.5},
        {9999.9, "10.00 kK", 9999.9},
        {999999, "1000 kK", 999999},
        {1000, "1.00 kK", 1000},
    };
    for (const Case& c : cases) {
        // FormatKelvin may change its argument, so it gets a copy and the table stays constant.
        double value = c.value;
        EXPECT_EQ(FormatKelvin(value), QLatin1String(c.text)) << c.value;
        EXPECT_EQ(value, c.after) << c.value;
    }
    double value = 1500;
    EXPECT_EQ(FormatKelvin(value, u','), QStringLiteral("1,50 kK"));
}

TEST(Internet, IsValidIpAddress) {
    struct Case {
        const char* address;
        bool valid;
    };
    const Case cases[] = {
        {"127.0.0.1", true}, {"192.168.1.10", true}, {"  127.0.0.1  ", true}, {"1.2.3", false},
        {"10.20.30", false}, {"1.2.3.256", false},   {"1.2.3.x", false},      {"0.0.0.0", true},
        {"00.1.2.3", false}, {"010.1.2.3", true},    {".1.2.3.4", false},     {"1.2.3.4.5", true},
        {"1..2.3.4", false}, {"1.2.3.", false},      {"-1.2.3.4", false},     {"255.255.255.255", true},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidIpAddress(QString::fromLatin1(c.address)), c.valid) << c.address;
    }
}

TEST(Internet, ConnectionFlags) {
    EXPECT_EQ(connectionFlags({}), 0);
    // A link that is down adds no flag; links that are up combine their flags, whatever their
    // order in the list.
    EXPECT_EQ(connectionFlags({{LinkKind::Lan, false}}), 0);
    EXPECT_EQ(connectionFlags({{LinkKind::Lan, true}}), kConnectionLan);
    EXPECT_EQ(connectionFlags({{LinkKind::Modem, true}, {LinkKind::Lan, true}}),
              kConnectionLan | kConnectionModem);
}

TEST(ProcessPriority, ClassNames) {
    const std::map<std::int32_t, const char*> names = {{32, "Normal"},          {64, "Idle"},
                                                       {128, "High"},           {256, "Realtime"},
                                                       {16384, "Below Normal"}, {32768, "Above Normal"},
                                                       {12, "Unknown:12"},      {0, "Unknown:0"},
                                                       {-3, "Unknown:-3"}};
    for (const auto& [value, name] : names) {
        EXPECT_EQ(PriorityClassName(value), QLatin1String(name)) << value;
    }
    // Going from class to nice value and back must return the same class, which requires a
    // different nice value for each of the six.
    for (const std::int32_t cls : {32, 64, 128, 256, 16384, 32768}) {
        EXPECT_EQ(priorityClassForNice(*niceForPriorityClass(cls)), cls) << cls;
    }
    EXPECT_FALSE(niceForPriorityClass(12).has_value());
}

// A kernel that grants only nice values >= floor, like an unprivileged user.
class FakeNice : public NiceControl {
public:
    explicit FakeNice(int floor) : m_floor(floor) {}
    bool setNice(std::int64_t pid, int nice) override {
        // A refused request leaves m_nice as it was, so a later nice() reports the last granted
        // value. Process 0 is the one process this fake knows.
        if (pid != 0 || nice < m_floor) {
            return false;
        }
        m_nice = nice;
        return true;
    }
    std::optional<int> nice(std::int64_t pid) const override {
        return pid == 0 ? std::optional<int>(m_nice) : std::nullopt;
    }

private:
    // Lowest nice value granted; a lower nice value means a higher priority.
    int m_floor;
    int m_nice = 0;
};

TEST(ProcessPriority, SetAndReadBack) {
    FakeNice unprivileged(0);
    // The calls share the state of the fake, so their order matters. The realtime request cannot
    // go below floor 0 and ends at Normal; the request with class 12 then reports the Below Normal
    // left by the call before it.
    EXPECT_EQ(SetProcessPriority(0, 0, kPriorityRealtime, unprivileged), kPriorityNormal);
    EXPECT_EQ(SetProcessPriority(0, 0, kPriorityBelowNormal, unprivileged), kPriorityBelowNormal);
    EXPECT_EQ(SetProcessPriority(0, 0, 12, unprivileged), kPriorityBelowNormal);  // no class: unchanged
    EXPECT_EQ(SetProcessPriority(4242, 0, kPriorityIdle, unprivileged), 0);       // cannot be opened

    // -20 is the lowest nice value on Linux, so this fake refuses none of the classes.
    FakeNice privileged(-20);
    EXPECT_EQ(SetProcessPriority(0, 0, kPriorityHigh, privileged), kPriorityHigh);
    EXPECT_EQ(SetProcessPriority(0, 77, kPriorityRealtime, privileged), kPriorityRealtime);
}

TEST(ProcessPriority, RealChildProcess) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child waits here until it is killed; _exit keeps it from returning into the test runner.
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    // Lowering a priority needs no privilege, so this works for an ordinary user. EXPECT lets the
    // test go on after a failure, so the child is still killed and reaped.
    EXPECT_EQ(SetProcessPriority(static_cast<std::int32_t>(child), 0, kPriorityIdle), kPriorityIdle);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // waitpid has reaped the child, so its process number no longer exists; without that it would
    // remain as a zombie.
    EXPECT_EQ(SetProcessPriority(static_cast<std::int32_t>(child), 0, kPriorityIdle), 0);  // gone
}

class Titles : public WindowTitleSource {
public:
    explicit Titles(QStringList titles) : m_titles(std::move(titles)) {}
    QStringList topLevelTitles() const override { return m_titles; }

private:
    QStringList m_titles;
};

TEST(WindowSearch, EnumAllWindows) {
    // The last title has 300 letters before "tail", which puts that word wholly behind the cut at
    // 254.
    const Titles titles({QStringLiteral("SNTP Clock Client"), QStringLiteral("/opt/ws/widespec - run"),
                         QString(300, u'a') + QStringLiteral("tail")});
    EXPECT_EQ(EnumAllWindows(titles, QStringLiteral("SNTP Clock")), 0);
    EXPECT_EQ(EnumAllWindows(titles, QStringLiteral("/opt/ws/widespec")), 0);
    EXPECT_NE(EnumAllWindows(titles, QStringLiteral("sntp clock")), 0);  // case-sensitive
    EXPECT_NE(EnumAllWindows(titles, QStringLiteral("tail")), 0);        // beyond 254 characters
    EXPECT_NE(EnumAllWindows(NoWindowTitles(), QStringLiteral("x")), 0);
}

TEST(Text1252, RoundTripAndLines) {
    QByteArray all;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    // Covers all 256 bytes, including the five without a defined character, which must survive the
    // round trip.
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);
    EXPECT_EQ(fromWindows1252(QByteArray("\x80\xb0\x9f")), QString::fromUtf8("\u20ac\u00b0\u0178"));
    // The expected literal is split because b is a hex digit and would otherwise join the \x80
    // escape.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("a\u20acb\u4e2d")), QByteArray("a\x80"
                                                                             "b?"));

    EXPECT_EQ(splitLines("a\r\nb\nc\rd\r\n"), (QList<QByteArray>{"a", "b", "c", "d"}));
    // Two line ends in a row keep the empty line between them.
    EXPECT_EQ(splitLines("a\r\n\r\nb"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_EQ(splitLines(""), QList<QByteArray>{});
    EXPECT_EQ(joinLinesCrLf({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
}

}  // namespace
}  // namespace common
