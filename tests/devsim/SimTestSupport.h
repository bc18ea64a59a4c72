#pragma once
// Peers and fixtures for the simulator's tests: libmodbus as an independent
// master for functions 3 and 16, and a bare client with its own CRC for the
// device commands libmodbus does not speak.
#include <modbus/modbus.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DeviceSimulator.h"

namespace devsim::test {

// A small processor-module map shaped like the built-in ones: protected
// sensor data at 0, the access key at 201, floats, a 32-bit integer and the
// link parameters at their usual registers.
PmRegisterMap SmallPmMap();
DspParamMap SmallDspMap();

// CRC-16/MODBUS computed bit by bit, independent of the simulator's table.
std::uint16_t ReferenceCrc(const std::vector<std::uint8_t>& bytes);

class LibmodbusMaster {
public:
    LibmodbusMaster(const std::string& port, int slave, int timeoutMs = 1000);
    ~LibmodbusMaster();
    LibmodbusMaster(const LibmodbusMaster&) = delete;
    LibmodbusMaster& operator=(const LibmodbusMaster&) = delete;

    modbus_t* operator*() const { return ctx_; }
    void SetSlave(int slave) { modbus_set_slave(ctx_, slave); }
    void SetTimeout(int ms);

private:
    modbus_t* ctx_ = nullptr;
};

// Sends frames with the CRC appended and reads a reply of an expected length.
class RawMaster {
public:
    explicit RawMaster(const std::string& port);
    ~RawMaster();
    RawMaster(const RawMaster&) = delete;
    RawMaster& operator=(const RawMaster&) = delete;

    void Send(std::vector<std::uint8_t> frameWithoutCrc, bool damageCrc = false);
    // Up to `length` bytes; fewer when nothing more came within `timeoutMs`.
    std::vector<std::uint8_t> Receive(std::size_t length, int timeoutMs = 1000);
    std::vector<std::uint8_t> Transact(std::vector<std::uint8_t> frameWithoutCrc, std::size_t replyLength,
                                       int timeoutMs = 1000);

private:
    int fd_ = -1;
};

// True when the reply's last two bytes are its CRC.
bool ReplyCrcOk(const std::vector<std::uint8_t>& reply);

// A simulator over the small maps, serving on a fresh pty.
struct SmallDevice {
    explicit SmallDevice(SimulatorOptions options = {});
    DeviceSimulator sim;
};

// A folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace devsim::test
