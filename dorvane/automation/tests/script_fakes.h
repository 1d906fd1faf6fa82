/*
 * Lets a script run to its end at once, with no real clock, window system or port behind it.
 * ScriptRig hands the fakes to one interpreter and writes each script as a real file into a
 * temporary directory, because scripts are run by path. A test fills the public fields of the
 * fakes first (open windows, values to read, failures), runs the script, then reads the recorded
 * lists. FakeHost moves its monotonic and GMT clocks together, so timeouts and times of day agree.
 */
#pragma once
// A fake planner, desktop, DDE and I/O ports for the interpreter: time moves only while the
// script waits, and everything the script does is recorded.

#include "common/date_value.h"
#include "dorvane/automation/script_interpreter.h"
#include "platform/fakes/fake_serial_port.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

namespace dorvane::automation::testing {

class FakeHost : public ScriptHost, public engine::GmtClock {
public:
    // A date value counted in days, so a time span is added as a fraction: one hour is 1/24. With
    // the zone below the PC clock starts at 14:00.
    double gmt = common::dateSerial(2026, 12, 18) + common::timeSerial(13, 0, 0);
    double zoneHours = 1.0;  // PC clock = GMT + zone
    // Starts at zero, so after a run it is the total time waited in milliseconds.
    std::int64_t mono = 0;
    ScriptVariables vars;
    QString modes;
    QStringList statuses;
    QStringList stepBoxes;
    int waits = 0;
    int wakes = 0;
    // When set, both kinds of wait return false; the time they cover still passes.
    bool ending = false;
    std::function<void()> onWait;  // runs inside each wait, as a timer would

    void showStatus(const QString& text) override { statuses << text; }
    QString status() const override { return statuses.isEmpty() ? QString() : statuses.last(); }
    double currentGmt() override { return gmt; }
    double pcClockNow() override { return gmt + zoneHours / 24.0; }
    std::int64_t monotonicMs() override { return mono; }
    ScriptVariables variables() override { return vars; }
    QString activeModeNames() override { return modes; }
    bool wait(int ms) override {
        // Counted before onWait runs, so the callback sees the number of the wait it is in.
        ++waits;
        // A wait of zero still takes 1 ms; otherwise a loop of zero waits would never reach its
        // deadline.
        const int step = ms > 0 ? ms : 1;
        mono += step;
        gmt += step / 86400000.0;
        if (onWait)
            onWait();
        return !ending;
    }
    // Delivers what the event loop holds (a port's signals), then lets the whole time pass
    // unless that was enough.
    bool waitFor(int ms, const std::function<bool()>& done) override {
        QCoreApplication::processEvents();
        // A condition that already holds costs no time and is not counted as a wait.
        if (done())
            return !ending;
        ++waits;
        // The whole time passes in one step and done() is not asked again. The result only tells
        // whether the host is ending, so the caller must check its condition itself.
        mono += ms;
        gmt += ms / 86400000.0;
        if (onWait)
            onWait();
        // Delivers what onWait has queued before the caller looks again.
        QCoreApplication::processEvents();
        return !ending;
    }
    void wake() override { ++wakes; }
    void stepBox(const QString& text) override { stepBoxes << text; }
};

class FakeDesktop : public DesktopControl {
public:
    QStringList keys;  // each send: the keys, "|nowait" when it did not wait
    QStringList started;
    QStringList activated;
    QStringList windows;  // titles of the open windows
    bool failStarts = false;

    common::Status sendKeys(const QString& k, bool waitProcessed) override {
        keys << (waitProcessed ? k : k + QStringLiteral("|nowait"));
        return {};
    }
    // An empty part is contained in every title, so it matches as soon as one window is open.
    bool windowExists(const QString& part) override {
        for (const QString& t : windows)
            if (t.contains(part, Qt::CaseInsensitive))
                return true;
        return false;
    }
    // Records the text it was asked for, not the full title of the window that matched.
    common::Status activateWindow(const QString& title) override {
        activated << title;
        return {};
    }
    common::Status startProgram(const QString& commandLine, bool takeFocus) override {
        // Recorded before the failure is returned, so a refused start is seen as well.
        started << commandLine + (takeFocus ? QString() : QStringLiteral("|nofocus"));
        if (failStarts)
            return common::Status::failure(QStringLiteral("File not found"), failure::kFileNotFound);
        return {};
    }
};

class FakeDde : public DdeClient {
public:
    QStringList pokes;
    common::Status poke(const QString& app, const QString& topic, const QString& item,
                        const QString& value) override {
        pokes << app + QLatin1Char('|') + topic + QLatin1Char('|') + item + QLatin1Char('|') + value;
        return {};
    }
};

class FakeIoPorts : public IoPorts {
public:
    std::deque<std::uint16_t> reads;  // values the port gives, in order; empty: the access fails
    QStringList log;
    common::Result<std::uint16_t> read16(std::uint16_t port) override {
        // Logged before the queue is checked, so a failed read leaves an entry too.
        log << QStringLiteral("in %1").arg(port);
        if (reads.empty())
            return common::Result<std::uint16_t>::failure(QStringLiteral("Port access refused"),
                                                          failure::kPortAccessFailed);
        const std::uint16_t v = reads.front();
        reads.pop_front();
        return v;
    }
    common::Status write16(std::uint16_t port, std::uint16_t value) override {
        log << QStringLiteral("out %1 %2").arg(port).arg(value);
        return {};
    }
};

// A port whose output never drains.
class StuckSerialPort : public platform::fakes::FakeSerialPort {
public:
    StuckSerialPort() { holdOutput = true; }
};

// The interpreter is declared last and so destroyed first, while the fakes it refers to and the
// directory still exist.
struct ScriptRig {
    QTemporaryDir dir;
    FakeHost host;
    platform::fakes::FakeSerialPort serial;
    FakeIoPorts io;
    FakeDesktop desktop;
    FakeDde dde;
    std::unique_ptr<ScriptInterpreter> interpreter;

    // A port passed in replaces the rig's own serial port. It is not owned and must outlive the
    // rig.
    explicit ScriptRig(platform::SerialPort* port = nullptr) {
        interpreter = std::make_unique<ScriptInterpreter>(
            ScriptServices{host, host, port ? *port : serial, io, desktop, dde, path("ScriptErrLog.txt")});
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    // Replaces a file of the same name. The bytes go out without line-end translation, so "\r\n"
    // stays as the script has it.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path(name);
    }
    std::optional<int> run(const QByteArray& script) {
        return interpreter->RunScript(write("s.scp", script));
    }
    // A log that cannot be opened, as when nothing was logged, reads as empty.
    QByteArray errorLog() const {
        QFile f(path("ScriptErrLog.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace dorvane::automation::testing
