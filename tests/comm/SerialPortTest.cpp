// The serial port on pseudo-terminals: opening and its refusals, the line
// settings, reads against a deadline, and a device that goes away.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "PtyPair.h"
#include "platform/TempFolder.h"
#include "comm/SerialPort.h"
#include "comm/SerialPortPath.h"

namespace {

namespace fs = std::filesystem;

SerialPortError OpenError(const std::string& name, int baud = 19200)
{
    SerialPort port;
    SerialLineSettings line;
    line.baudRate = baud;
    return port.Open(name, line).error;
}

TEST(SerialPortTest, OpensAPseudoTerminalByPathAndThroughALink)
{
    PtyPair pty;
    TempFolder folder;
    const fs::path link = folder.Path() / "flowmeter";
    fs::create_symlink(pty.SlavePath(), link);

    SerialPort port;
    EXPECT_EQ(port.Open(link.string(), SerialLineSettings{}).error, SerialPortError::None);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.DevicePath(), fs::canonical(pty.SlavePath()).string());
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.Close());
}

TEST(SerialPortTest, RefusesWhatIsNoSerialDeviceUnderDev)
{
    TempFolder folder;
    const fs::path file = folder.Path() / "settings.ini";
    { std::ofstream(file) << "x"; }
    fs::create_symlink(file, folder.Path() / "looks-like-a-port");

    EXPECT_EQ(OpenError(""), SerialPortError::NotFound);
    EXPECT_EQ(OpenError("ttyNoSuchAdapter9"), SerialPortError::NotFound);
    EXPECT_EQ(OpenError("/dev/ttyNoSuchAdapter9"), SerialPortError::NotFound);
    EXPECT_EQ(OpenError(file.string()), SerialPortError::NotUnderDev);
    EXPECT_EQ(OpenError((folder.Path() / "looks-like-a-port").string()), SerialPortError::NotUnderDev);
    EXPECT_EQ(OpenError("/dev/../etc/hostname"), SerialPortError::NotUnderDev);
    EXPECT_EQ(OpenError(".."), SerialPortError::NotUnderDev); // a bare name is looked for in /dev
    EXPECT_EQ(OpenError("/dev/pts"), SerialPortError::NotUnderDev);        // a folder
    EXPECT_EQ(OpenError("/dev/null"), SerialPortError::NotSerial);
    EXPECT_EQ(OpenError("null"), SerialPortError::NotSerial);
}

// What the link form asks of a port before it takes it: a terminal device
// under /dev, a pseudo-terminal included; one held by another program counts.
TEST(SerialPortTest, ChecksThatANameIsASerialDevice)
{
    PtyPair pty, held;
    TempFolder folder;
    const fs::path file = folder.Path() / "settings.ini";
    { std::ofstream(file) << "x"; }
    fs::create_symlink(pty.SlavePath(), folder.Path() / "flowmeter");
    SerialPort holder;
    ASSERT_EQ(holder.Open(held.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);

    const std::pair<std::string, SerialPortError> cases[] = {
        {pty.SlavePath(), SerialPortError::None},
        {(folder.Path() / "flowmeter").string(), SerialPortError::None},
        {held.SlavePath(), SerialPortError::None},
        {file.string(), SerialPortError::NotUnderDev},
        {(folder.Path() / "nothing").string(), SerialPortError::NotFound},
        {"/dev/ttyNoSuchAdapter9", SerialPortError::NotFound},
        {"/dev/null", SerialPortError::NotSerial},
        {"", SerialPortError::NotFound},
    };
    for (const auto& [name, error] : cases)
        EXPECT_EQ(CheckSerialDevice(name).error, error) << name;
    // The check keeps nothing open.
    SerialPort port;
    EXPECT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
}

// The port list, by path: USB adapters and modems that are character devices,
// the by-id links that lead to one, and the ports the system reports, sorted
// and each once; nothing else of /dev.
TEST(SerialPortTest, ListsTheAdaptersTheirLinksAndTheReportedPorts)
{
    TempFolder dev;
    for (const char* name : {"ttyUSB1", "ttyUSB0", "ttyACM0", "ttyS7", "sda", "ttyUSBlog"})
        std::filesystem::create_symlink("/dev/null", dev / name);
    std::filesystem::remove(dev / "ttyUSBlog");
    std::ofstream(dev / "ttyUSBlog") << "an ordinary file";
    const std::filesystem::path byId = dev / "serial" / "by-id";
    std::filesystem::create_directories(byId);
    std::filesystem::create_symlink("../../ttyUSB0", byId / "usb-FTDI_FT232R_A1-if00-port0");
    std::filesystem::create_symlink("../../gone", byId / "usb-unplugged-if00-port0");
    const std::string d = dev.Path().string();
    EXPECT_EQ(ListSerialPorts(dev.Path(), {"ttyS0", d + "/ttyUSB0", "/dev/ttyS1", ""}),
              (std::vector<std::string>{"/dev/ttyS1", d + "/serial/by-id/usb-FTDI_FT232R_A1-if00-port0",
                                        d + "/ttyACM0", d + "/ttyS0", d + "/ttyUSB0", d + "/ttyUSB1"}));
    EXPECT_EQ(ListSerialPorts(dev / "missing", {"/dev/ttyS1"}), (std::vector<std::string>{"/dev/ttyS1"}));
    EXPECT_EQ(SerialPortPathOf("ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialPortPathOf("/dev/serial/by-id/x"), "/dev/serial/by-id/x");
    EXPECT_EQ(SerialPortPathOf(""), "");
}

TEST(SerialPortTest, SecondOpenOfTheSamePortIsBusy)
{
    PtyPair pty;
    SerialPort first;
    ASSERT_EQ(first.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    SerialPort second;
    const SerialPortFailure failure = second.Open(pty.SlavePath(), SerialLineSettings{});
    EXPECT_EQ(failure.error, SerialPortError::Busy);
    EXPECT_FALSE(second.IsOpen());
    first.Close();
    EXPECT_EQ(second.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
}

TEST(SerialPortTest, UserOutsideTheDialoutGroupIsToldSo)
{
    // Root opens everything: the refusal needs an ordinary user, in a child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PtyPair pty;
    ::chmod(pty.SlavePath().c_str(), 0600);
    EXPECT_EXIT(
        {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                std::exit(3);
            SerialPort port;
            const SerialPortFailure failure = port.Open(pty.SlavePath(), SerialLineSettings{});
            std::fprintf(stderr, "%s\n", SerialPortFailureText(failure).c_str());
            std::exit(failure.error == SerialPortError::PermissionDenied ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "dialout");
}

TEST(SerialPortTest, EveryRateOfTheDeviceMenuIsAccepted)
{
    PtyPair pty;
    for (int baud : {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200}) {
        for (int parity : {0, 1, 2}) {
            SerialPort port;
            SerialLineSettings line{baud, parity == 1 ? 2 : 0, parity};
            EXPECT_EQ(port.Open(pty.SlavePath(), line).error, SerialPortError::None) << baud << " parity " << parity;
        }
    }
    SerialPort port;
    const SerialPortFailure failure = port.Open(pty.SlavePath(), SerialLineSettings{0, 0, 0});
    EXPECT_EQ(failure.error, SerialPortError::UnsupportedBaud);
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPortTest, BytesTravelRawBothWays)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    // Bytes a terminal would edit, map or swallow: CR, LF, XON/XOFF, Ctrl-C, DEL.
    const std::vector<std::uint8_t> awkward{0x0D, 0x0A, 0x11, 0x13, 0x03, 0x7F, 0x00, 0xFF};
    EXPECT_EQ(port.Write(awkward, std::chrono::milliseconds(500)), awkward.size());
    EXPECT_EQ(pty.ReadFromPort(awkward.size()), awkward);
    pty.WriteToPort(awkward);
    std::vector<std::uint8_t> got(awkward.size());
    EXPECT_EQ(port.Read(got, std::chrono::milliseconds(2000)), awkward.size());
    EXPECT_EQ(got, awkward);
}

TEST(SerialPortTest, ReadReturnsWhatArrivedWhenTheTimeRunsOut)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    std::vector<std::uint8_t> buffer(8);
    EXPECT_EQ(port.Read(buffer, std::chrono::milliseconds(30)), 0u);
    pty.WriteToPort({1, 2, 3});
    EXPECT_EQ(port.Read(buffer, std::chrono::milliseconds(300)), 3u);
}

// A reply comes in bursts of a few bytes, at the line's pace or slower: a read
// takes it whole and in order, whatever the gaps, within its time-out.
TEST(SerialPortTest, AReplyInBurstsIsReadWhole)
{
    struct Case {
        int baud;
        std::size_t burst;
        int gapMs;
    };
    for (const Case& c : {Case{115200, 3, 0}, Case{115200, 1, 1}, Case{19200, 2, 15}, Case{9600, 7, 40}}) {
        SCOPED_TRACE(c.baud);
        PtyPair pty;
        SerialPort port;
        ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{c.baud, 0, 0}).error, SerialPortError::None);
        std::vector<std::uint8_t> reply(23);
        for (std::size_t i = 0; i < reply.size(); ++i)
            reply[i] = static_cast<std::uint8_t>(0xA0 + i);
        std::thread device([&] {
            for (std::size_t at = 0; at < reply.size(); at += c.burst) {
                const auto end = reply.begin() + static_cast<std::ptrdiff_t>(std::min(reply.size(), at + c.burst));
                pty.WriteToPort(std::vector<std::uint8_t>(reply.begin() + static_cast<std::ptrdiff_t>(at), end));
                std::this_thread::sleep_for(std::chrono::milliseconds(c.gapMs));
            }
        });
        std::vector<std::uint8_t> got(reply.size());
        EXPECT_EQ(port.Read(got, std::chrono::seconds(20)), reply.size());
        device.join();
        EXPECT_EQ(got, reply);
    }
}

// What the rest of a read would take on a slow line is no reason to wait past
// the time-out: the first bytes of a long read come back when it runs out.
TEST(SerialPortTest, TheRestOfAReadNeverOutwaitsTheTimeOut)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{1200, 0, 0}).error, SerialPortError::None);
    std::vector<std::uint8_t> buffer(4096); // some 37 seconds on the wire
    pty.WriteToPort({1, 2});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buffer, std::chrono::milliseconds(100)), 2u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_FALSE(port.LineLost());
}

TEST(SerialPortTest, PurgeDropsStaleInput)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    pty.WriteToPort({9, 9, 9});
    // Wait until the stale bytes have reached the port's queue.
    std::vector<std::uint8_t> one(1);
    ASSERT_EQ(port.Read(one, std::chrono::milliseconds(2000)), 1u);
    port.PurgeInput();
    pty.WriteToPort({7});
    EXPECT_EQ(port.Read(one, std::chrono::milliseconds(2000)), 1u);
    EXPECT_EQ(one[0], 7);
}

TEST(SerialPortTest, VanishedDeviceGivesShortCountsAndNoHang)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    pty.HangUp();
    std::vector<std::uint8_t> buffer(8);
    // A time-out this long would show up as a hung test if the hang-up were missed.
    EXPECT_EQ(port.Read(buffer, std::chrono::hours(1)), 0u);
    // The failed line closes the port at once and is told from a silent device.
    EXPECT_TRUE(port.LineLost());
    EXPECT_FALSE(port.IsOpen());
    const std::vector<std::uint8_t> frame{1, 3, 0, 0, 0, 1, 0x84, 0x0A};
    EXPECT_EQ(port.Write(frame, std::chrono::hours(1)), 0u);
    EXPECT_FALSE(port.Close());
    EXPECT_FALSE(port.LineLost());
}

TEST(SerialPortTest, WriteToAVanishedDeviceLosesTheLine)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    pty.HangUp();
    const std::vector<std::uint8_t> frame{1, 3, 0, 0, 0, 1, 0x84, 0x0A};
    EXPECT_LT(port.Write(frame, std::chrono::hours(1)), frame.size());
    EXPECT_TRUE(port.LineLost());
    // Opening again forgets the loss (here it fails: the terminal is gone for good).
    port.Open(pty.SlavePath(), SerialLineSettings{});
    EXPECT_FALSE(port.LineLost());
}

// A cancel from another thread ends a read under way at once, whatever its
// time-out, and every transfer after it moves nothing, until it is cleared;
// the line is not lost by it, and bytes that came meanwhile are read after.
TEST(SerialPortTest, ACancelEndsTheReadUnderWayAndLaterTransfersUntilCleared)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    std::vector<std::uint8_t> buffer(8);
    std::size_t got = 1;
    std::atomic<pid_t> readerId{0};
    std::thread reader([&] {
        readerId = static_cast<pid_t>(::syscall(SYS_gettid));
        got = port.Read(buffer, std::chrono::hours(1));
    });
    // Cancelled once the reader sleeps in its read; one that missed the
    // cancel would show as a hung test.
    const auto sleeping = [&] {
        std::ifstream stat("/proc/self/task/" + std::to_string(readerId.load()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto end = text.rfind(')');
        return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
    };
    while (readerId.load() == 0 || !sleeping())
        std::this_thread::yield();
    port.Cancel();
    reader.join();
    EXPECT_EQ(got, 0u);
    EXPECT_TRUE(port.Cancelled());
    pty.WriteToPort({1, 2, 3});
    EXPECT_EQ(port.Read(buffer, std::chrono::hours(1)), 0u);
    const std::vector<std::uint8_t> frame{1, 3, 0, 0, 0, 1, 0x84, 0x0A};
    EXPECT_EQ(port.Write(frame, std::chrono::hours(1)), 0u);
    EXPECT_FALSE(port.LineLost());
    EXPECT_TRUE(port.IsOpen());

    port.ClearCancel();
    EXPECT_FALSE(port.Cancelled());
    EXPECT_EQ(port.Read(buffer, std::chrono::milliseconds(2000)), 3u);
    EXPECT_EQ(port.Write(frame, std::chrono::milliseconds(500)), frame.size());
    EXPECT_EQ(pty.ReadFromPort(frame.size()), frame);
}

TEST(SerialPortTest, SilenceIsNoLoss)
{
    PtyPair pty;
    SerialPort port;
    ASSERT_EQ(port.Open(pty.SlavePath(), SerialLineSettings{}).error, SerialPortError::None);
    std::vector<std::uint8_t> buffer(8);
    EXPECT_EQ(port.Read(buffer, std::chrono::milliseconds(20)), 0u);
    EXPECT_FALSE(port.LineLost());
    EXPECT_TRUE(port.IsOpen());
}

TEST(SerialPortTest, ClosedPortDoesNothing)
{
    SerialPort port;
    std::vector<std::uint8_t> buffer(4);
    EXPECT_EQ(port.Read(buffer, std::chrono::milliseconds(10)), 0u);
    EXPECT_EQ(port.Write(buffer, std::chrono::milliseconds(10)), 0u);
    port.PurgeInput();
    EXPECT_FALSE(port.Close());
}

} // namespace
