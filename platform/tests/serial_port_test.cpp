/*
 * Tests serial ports from the settings text up to live traffic. The first tests need no hardware:
 * they parse "baud,parity,data,stop" and map COM numbers to device paths through a settings store.
 * The pty tests open both ends of a socat pair through PortPair and push bytes across while the
 * event loop runs, and they are skipped where socat is missing. The last test holds the fake port
 * to the same output behaviour, so that code tested against the fake sees signals in the same
 * order.
 */
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "platform/fakes/fake_serial_port.h"
#include "platform/fakes/memory_settings_store.h"
#include "platform/serial_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/wait_until.h"

namespace {

using platform::SerialSettings;

TEST(SerialSettingsText, Parses) {
    // Rows that must fail leave the number fields at their defaults, since those are not compared.
    struct Case {
        const char* text;
        bool ok;
        int baud = 0;
        char parity = 0;
        int dataBits = 0;
        int stopBits = 0;
    };
    // Parity comes out in lower case and spaces around a field are dropped. Stop bits are whole
    // numbers with 1.5 stored as 15, so "1200,o,5,1.5" gives 15 while "1.0" is refused. The "96OO"
    // row has two letters O in place of zeros.
    const Case cases[] = {
        {"9600,n,8,1", true, 9600, 'n', 8, 1},
        {"57600,N,8,1", true, 57600, 'n', 8, 1},
        {" 115200 , e , 7 , 2 ", true, 115200, 'e', 7, 2},
        {"1200,o,5,1.5", true, 1200, 'o', 5, 15},
        {"300,m,6,1", true, 300, 'm', 6, 1},
        {"300,s,8,1", true, 300, 's', 8, 1},
        {"", false},
        {"9600", false},
        {"9600,n,8", false},
        {"9600,n,8,1,0", false},
        {"9600,x,8,1", false},
        {"9600,no,8,1", false},
        {"9600,n,9,1", false},
        {"9600,n,4,1", false},
        {"9600,n,8,3", false},
        {"9600,n,8,1.0", false},
        {"0,n,8,1", false},
        {"-9600,n,8,1", false},
        {"99999999999999999999,n,8,1", false},
        {"96OO,n,8,1", false},
        {",,,", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SerialSettings s;
        // A value no valid text can give, so a failed parse that wrote to the output shows up.
        s.baud = -1;
        ASSERT_EQ(platform::parseSerialSettings(QString::fromLatin1(c.text), &s), c.ok);
        if (!c.ok) {
            EXPECT_EQ(s.baud, -1) << "output touched on failure";
            continue;
        }
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.parity, c.parity);
        EXPECT_EQ(s.dataBits, c.dataBits);
        EXPECT_EQ(s.stopBits, c.stopBits);
    }
}

TEST(SerialPort, SettingsTextIsKeptCanonicalAndBadTextRefused) {
    // A null settings store is allowed; the port then has no configured devices and uses the
    // built-in names.
    auto port = platform::makeSerialPort(nullptr, "App");
    ASSERT_TRUE(port->setSettings(" 57600,N,8,1 "));
    EXPECT_EQ(port->settings(), "57600,n,8,1");
    ASSERT_TRUE(port->setSettings("1200,e,7,1.5"));
    EXPECT_EQ(port->settings(), "1200,e,7,1.5");
    EXPECT_FALSE(port->setSettings("fast"));
    // A refused text leaves the previous settings in force and only sets the error text.
    EXPECT_EQ(port->settings(), "1200,e,7,1.5");
    EXPECT_FALSE(port->errorString().isEmpty());
}

TEST(SerialPort, PortNumberMapsToConfiguredDeviceElseTtyS) {
    platform::fakes::MemorySettingsStore settings;
    // Title and key are stored in lower case on purpose: the port asks under "Spectrograph" and
    // must still find the entry.
    settings.setValue("spectrograph", "serialdevices", "com3", "/dev/ttyUSB0");
    auto port = platform::makeSerialPort(&settings, "Spectrograph");
    struct Case {
        int number;
        const char* device;
    };
    // Without an entry COMn becomes ttyS(n-1), as Linux counts from zero: 1 gives ttyS0 and 4
    // gives ttyS3. Number 3 has an entry, which wins over ttyS2.
    for (const Case c : {Case{3, "/dev/ttyUSB0"}, Case{1, "/dev/ttyS0"}, Case{4, "/dev/ttyS3"}}) {
        port->setPortNumber(c.number);
        EXPECT_EQ(port->portNumber(), c.number);
        EXPECT_EQ(port->deviceName(), QString::fromLatin1(c.device));
    }
    auto unconfigured = platform::makeSerialPort(nullptr, "Spectrograph");
    unconfigured->setPortNumber(2);
    EXPECT_EQ(unconfigured->deviceName(), "/dev/ttyS1");
}

TEST(SerialPort, PortNamesListOnlyDevicesThatArePresent) {
    SUITE_SKIP_WITHOUT_SOCAT();
    support::PtyPair pair;
    ASSERT_TRUE(pair.start()) << pair.errorString().toStdString();
    platform::fakes::MemorySettingsStore settings;
    settings.setValue("Spectrograph", "SerialDevices", "COM5", pair.first());
    settings.setValue("Spectrograph", "SerialDevices", "COM6", "/dev/no-such-serial-device");
    // serialPortName answers only for a device that exists, so COM6, although configured, gives an
    // empty name, and so does number 0. serialDevicePath below only maps the number and does not
    // need the device to exist.
    EXPECT_EQ(platform::serialPortName(&settings, "Spectrograph", 5), pair.first());
    EXPECT_TRUE(platform::serialPortName(&settings, "Spectrograph", 6).isEmpty());
    EXPECT_TRUE(platform::serialPortName(&settings, "Spectrograph", 0).isEmpty());
    EXPECT_EQ(platform::serialDevicePath(&settings, "Spectrograph", 7), "/dev/ttyS6");
}

TEST(SerialPort, OpenFailsCleanlyForMissingDevice) {
    platform::fakes::MemorySettingsStore settings;
    settings.setValue("App", "SerialDevices", "COM7", "/nonexistent/tty");
    auto port = platform::makeSerialPort(&settings, "App");
    port->setPortNumber(7);
    EXPECT_FALSE(port->open());
    EXPECT_FALSE(port->isOpen());
    EXPECT_FALSE(port->errorString().isEmpty());
    // Writing to a port that never opened gives -1, not 0, so callers can tell failure from
    // nothing written.
    EXPECT_EQ(port->write("x"), -1);
}

// Both ends of a socat pair opened through the role, device paths from the settings store.
struct PortPair {
    // Declared before the ports, which are given its address: members are destroyed in reverse
    // order, so the store outlives both.
    platform::fakes::MemorySettingsStore settings;
    std::unique_ptr<platform::SerialPort> a;
    std::unique_ptr<platform::SerialPort> b;

    // Stores the two pty paths as COM1 and COM2, then applies the same settings text to both ends
    // before opening them. It stops at the first step that fails, so b may still be closed when
    // this returns false.
    bool open(const support::PtyPair& pty, const QString& text) {
        settings.setValue("Test", "SerialDevices", "COM1", pty.first());
        settings.setValue("Test", "SerialDevices", "COM2", pty.second());
        a = platform::makeSerialPort(&settings, "Test");
        b = platform::makeSerialPort(&settings, "Test");
        a->setPortNumber(1);
        b->setPortNumber(2);
        return a->setSettings(text) && b->setSettings(text) && a->open() && b->open();
    }
};

// Gives 4 * 256 + 7 = 1031 bytes, with each value present at least four times, so a driver mode
// that swallows or translates a character changes the result.
QByteArray everyByteValue() {
    QByteArray bytes;
    for (int round = 0; round < 4; ++round)
        for (int v = 0; v < 256; ++v)
            bytes += static_cast<char>(v);
    // The length is passed explicitly because the literal contains NUL bytes, at which a plain
    // conversion would stop.
    bytes += QByteArray("\xFE\x00\xFE\x00\xFF\x11\x13", 7);  // sync, NUL and XON/XOFF bytes
    return bytes;
}

TEST(SerialPortOnPty, BytesArriveWholeInBothDirections) {
    SUITE_SKIP_WITHOUT_SOCAT();
    for (const char* text : {"57600,n,8,1", "115200,n,8,1"}) {
        SCOPED_TRACE(text);
        support::PtyPair pty;
        ASSERT_TRUE(pty.start()) << pty.errorString().toStdString();
        PortPair ports;
        ASSERT_TRUE(ports.open(pty, text))
            << ports.a->errorString().toStdString() << ports.b->errorString().toStdString();

        const QByteArray payload = everyByteValue();
        // Sends a to b first and then b to a over the same open ports.
        for (auto [from, to] :
             {std::pair{ports.a.get(), ports.b.get()}, std::pair{ports.b.get(), ports.a.get()}}) {
            QSignalSpy receivedSpy(to, &platform::SerialPort::received);
            QByteArray got;
            QObject::connect(to, &platform::SerialPort::received, to, [&] {
                // The signal must not come without data, and each call drains what is there, so
                // got grows in arrival order however the bytes are split.
                EXPECT_GT(to->inputCount(), 0);
                got += to->read(to->inputCount());
            });
            ASSERT_EQ(from->write(payload), payload.size());
            EXPECT_TRUE(from->waitForBytesWritten(2000));
            // Waits for at least the full size; the comparison after it catches surplus or altered
            // bytes, and hex keeps a mismatch readable.
            EXPECT_TRUE(support::waitUntil([&] { return got.size() >= payload.size(); }, 5000));
            EXPECT_EQ(got.toHex(), payload.toHex());
            EXPECT_GE(receivedSpy.count(), 1);
            // The handler holds a reference to got, which ends with this pass, so it must be gone
            // before the port is used again.
            QObject::disconnect(to, &platform::SerialPort::received, to, nullptr);
        }
    }
}

// Output leaves from the event loop: bytesToWrite() counts it until then and bytesWritten()
// says when it went, without anyone blocking in waitForBytesWritten().
TEST(SerialPortOnPty, OutputLeavesWithItsSignal) {
    SUITE_SKIP_WITHOUT_SOCAT();
    support::PtyPair pty;
    ASSERT_TRUE(pty.start());
    PortPair ports;
    ASSERT_TRUE(ports.open(pty, "57600,n,8,1"));
    // Summed over signals, because the port may report the twelve bytes in more than one piece.
    std::int64_t signalled = 0;
    QObject::connect(ports.a.get(), &platform::SerialPort::bytesWritten, ports.a.get(),
                     [&](std::int64_t n) { signalled += n; });
    ASSERT_EQ(ports.a->write("twelve bytes"), 12);
    EXPECT_TRUE(support::waitUntil([&] { return signalled == 12; }, 5000));
    EXPECT_EQ(ports.a->bytesToWrite(), 0);
    // Leaving one end is not arrival at the other, so this needs a wait of its own.
    EXPECT_TRUE(support::waitUntil([&] { return ports.b->inputCount() >= 12; }, 5000));
    EXPECT_EQ(ports.b->readAll(), "twelve bytes");
}

TEST(SerialPortOnPty, FlushDiscardsWaitingInput) {
    SUITE_SKIP_WITHOUT_SOCAT();
    support::PtyPair pty;
    ASSERT_TRUE(pty.start());
    PortPair ports;
    ASSERT_TRUE(ports.open(pty, "57600,n,8,1"));
    ports.a->write("stale bytes");
    ports.a->waitForBytesWritten(1000);
    // All 11 bytes of "stale bytes" must be in before the flush; later ones would survive it and
    // mix with "new".
    ASSERT_TRUE(support::waitUntil([&] { return ports.b->inputCount() >= 11; }));
    ports.b->flush();
    EXPECT_EQ(ports.b->inputCount(), 0);
    ports.a->write("new");
    ASSERT_TRUE(support::waitUntil([&] { return ports.b->inputCount() >= 3; }));
    EXPECT_EQ(ports.b->readAll(), "new");
}

TEST(SerialPortOnPty, LosingTheFarEndGivesAnErrorEventNotAHang) {
    SUITE_SKIP_WITHOUT_SOCAT();
    support::PtyPair pty;
    ASSERT_TRUE(pty.start());
    PortPair ports;
    ASSERT_TRUE(ports.open(pty, "57600,n,8,1"));
    // Connected before the far end goes, so the first error cannot be missed.
    QSignalSpy errors(ports.a.get(), &platform::SerialPort::errorOccurred);
    pty.stop();  // the device goes away
    EXPECT_TRUE(support::waitUntil([&] { return errors.count() > 0; }, 5000));
    EXPECT_FALSE(ports.a->isOpen());
    EXPECT_FALSE(ports.a->errorString().isEmpty());
    // Reading and writing a lost port returns at once.
    EXPECT_EQ(ports.a->write("x"), -1);
    EXPECT_TRUE(ports.a->readAll().isEmpty());
    // Gives a repeated error time to appear: the loss must be reported once, even after further
    // reads and writes.
    support::pumpEvents(50);
    EXPECT_EQ(errors.count(), 1);
}

// The fake hands output on the way a real port does: later, from the event loop, with one
// signal for what was waiting; held output waits for the test, and a close drops it.
TEST(FakeSerialPort, OutputLeavesFromTheEventLoopWithItsSignal) {
    platform::fakes::FakeSerialPort port;
    QSignalSpy written(&port, &platform::SerialPort::bytesWritten);
    EXPECT_EQ(port.write("x"), -1);  // closed
    ASSERT_TRUE(port.open());
    ASSERT_EQ(port.write("abc"), 3);
    ASSERT_EQ(port.write("de"), 2);
    EXPECT_EQ(port.bytesToWrite(), 5);
    // Nothing is signalled from inside write(), so callers cannot be re-entered there. The two
    // writes, 3 + 2 bytes, then leave as a single signal of 5.
    EXPECT_EQ(written.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(written.count(), 1);
    EXPECT_EQ(written.at(0).at(0).value<std::int64_t>(), 5);
    EXPECT_EQ(port.bytesToWrite(), 0);
    EXPECT_EQ(port.written(), "abcde");

    // While output is held, processing events sends nothing and waitForBytesWritten fails; the
    // four bytes stay counted as waiting.
    port.holdOutput = true;
    port.write("held");
    QCoreApplication::processEvents();
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(port.bytesToWrite(), 4);
    EXPECT_FALSE(port.waitForBytesWritten(10));
    // Signals directly, without another turn of the event loop, so the count is already 2 on the
    // next line.
    port.releaseOutput();
    ASSERT_EQ(written.count(), 2);
    EXPECT_EQ(written.at(1).at(0).value<std::int64_t>(), 4);
    EXPECT_EQ(port.bytesToWrite(), 0);

    // holdOutput is still set, so these bytes are waiting when close() discards them, and the
    // later release has nothing left to signal.
    port.write("dropped");
    port.close();
    EXPECT_EQ(port.bytesToWrite(), 0);
    port.releaseOutput();
    EXPECT_EQ(written.count(), 2);
}

}  // namespace
