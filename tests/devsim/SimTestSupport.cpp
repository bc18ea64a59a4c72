/*
 * Builds the small register maps and the two kinds of master that the simulator tests share. A
 * test usually starts a SmallDevice, takes its slave path and opens a master on it:
 * LibmodbusMaster wraps a libmodbus context, while RawMaster writes and reads bytes directly.
 * RawMaster and ReplyCrcOk both rely on ReferenceCrc, so frames are made and checked without the
 * simulator's own CRC code. Ports, contexts and temporary folders belong to objects that release
 * them in their destructors, and failures to open are thrown from the constructors.
 */
#include "SimTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

namespace devsim::test {

// Each entry gives name, first register, type, writable and protected. Types 1 and 3 (32-bit
// integer and float) take two registers, so AccuracyDevice at 1 also covers 2. Tests rely on the
// gaps, such as 202 to 226, and on 1300 being the last register.
PmRegisterMap SmallPmMap()
{
    return PmRegisterMap({
        {"SerialNumberDevice", 0, 0, true, true},
        {"AccuracyDevice", 1, 3, true, true},
        {"Count_LinearInterpolation", 100, 0, true, true},
        {"Err", 200, 0, false, false},
        {"SensorData_AccessKey", 201, 0, true, false},
        {"Delay", 227, 3, false, false},
        {"Frequency", 229, 3, false, false},
        {"TargetBoardId", 268, 0, false, false},
        {"MassFlow", 300, 3, false, false},
        {"Density", 302, 3, false, false},
        {"FlowDamping", 406, 3, true, false},
        {"DevAddr", 430, 0, true, false},
        {"BaudIndex", 431, 0, true, false},
        {"Parity", 432, 0, true, false},
        {"ModbusMapMode", 436, 0, true, false},
        {"FloatByteOrder", 437, 0, true, false},
        {"HartTag01", 459, 2, true, false},
        {"UpTime", 470, 1, false, false},
        {"SumTime1", 710, 1, true, false},
        {"CUR_SN", 1300, 0, true, false},
    });
}

DspParamMap SmallDspMap()
{
    return DspParamMap({
        {"SnBoard", 0, 96, 2},
        {"ManufactureData", 1, 0, 3},
        {"R0", 2, 192, 4},
        {"MinCode_ADC1_TC", 3, 128, 4},
        {"DriveMode", 20, 32, 1},
    });
}

std::uint16_t ReferenceCrc(const std::vector<std::uint8_t>& bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        // The reflected form of the algorithm: bytes enter at the low end and bits leave to the
        // right, which is why the polynomial is 0xA001, the bit reversal of 0x8005.
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

bool ReplyCrcOk(const std::vector<std::uint8_t>& reply)
{
    // An empty or cut-off reply after a timeout ends here; with fewer than two bytes, end() - 2
    // below would point before the start.
    if (reply.size() < 3)
        return false;
    const std::vector<std::uint8_t> body(reply.begin(), reply.end() - 2);
    const std::uint16_t crc = ReferenceCrc(body);
    // Modbus RTU sends the CRC low byte first, unlike register values.
    return reply[reply.size() - 2] == (crc & 0xFF) && reply.back() == (crc >> 8);
}

LibmodbusMaster::LibmodbusMaster(const std::string& port, int slave, int timeoutMs)
{
    ctx_ = modbus_new_rtu(port.c_str(), 115200, 'N', 8, 1);
    if (!ctx_)
        throw std::runtime_error("modbus_new_rtu failed");
    modbus_set_slave(ctx_, slave);
    SetTimeout(timeoutMs);
    if (modbus_connect(ctx_) != 0) {
        // The destructor does not run for an object whose constructor throws, so the context has
        // to be freed here.
        modbus_free(ctx_);
        throw std::runtime_error(std::string("modbus_connect: ") + modbus_strerror(errno));
    }
}

LibmodbusMaster::~LibmodbusMaster()
{
    modbus_close(ctx_);
    modbus_free(ctx_);
}

void LibmodbusMaster::SetTimeout(int ms)
{
    // libmodbus takes seconds and microseconds apart: 1500 ms becomes 1 and 500000.
    modbus_set_response_timeout(ctx_, static_cast<std::uint32_t>(ms / 1000),
                                static_cast<std::uint32_t>((ms % 1000) * 1000));
}

RawMaster::RawMaster(const std::string& port)
{
    fd_ = ::open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error("cannot open " + port);
    termios tio{};
    tcgetattr(fd_, &tio);
    // Without raw mode the terminal layer could echo bytes, hold them until a line end or
    // translate CR and LF, which would corrupt binary frames.
    cfmakeraw(&tio);
    tcsetattr(fd_, TCSANOW, &tio);
    tcflush(fd_, TCIOFLUSH);
}

RawMaster::~RawMaster()
{
    ::close(fd_);
}

void RawMaster::Send(std::vector<std::uint8_t> frame, bool damageCrc)
{
    const std::uint16_t crc = ReferenceCrc(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    // XOR with 0xFF flips the whole high byte, so a damaged CRC differs from the right one
    // whatever the frame.
    frame.push_back(static_cast<std::uint8_t>((crc >> 8) ^ (damageCrc ? 0xFF : 0)));
    if (::write(fd_, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
        throw std::runtime_error("short write");
}

std::vector<std::uint8_t> RawMaster::Receive(std::size_t length, int timeoutMs)
{
    std::vector<std::uint8_t> reply;
    std::uint8_t buffer[300];
    while (reply.size() < length) {
        pollfd p{fd_, POLLIN, 0};
        // The timeout starts anew for each piece, so it limits the silence between pieces and not
        // the total time.
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        // Reads no more than is still missing; further bytes stay in the terminal for the next
        // call.
        const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, length - reply.size()));
        if (n <= 0)
            break;
        reply.insert(reply.end(), buffer, buffer + n);
    }
    return reply;
}

std::vector<std::uint8_t> RawMaster::Transact(std::vector<std::uint8_t> frame, std::size_t replyLength, int timeoutMs)
{
    Send(std::move(frame));
    return Receive(replyLength, timeoutMs);
}

SmallDevice::SmallDevice(SimulatorOptions options) : sim(SmallPmMap(), SmallDspMap(), options)
{
    sim.Start();
}

TempDir::TempDir()
{
    std::random_device random;
    // The random part keeps test processes that run at the same time out of each other's folders.
    path_ = std::filesystem::temp_directory_path() / ("devsim-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir()
{
    // With an error code remove_all reports a failure here instead of throwing a filesystem_error
    // out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace devsim::test
