#pragma once
// libmodbus's own RTU slave on the master side of a pseudo-terminal: a Modbus
// implementation that nobody here wrote, to check our frames against.
#include <modbus/modbus.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "PtyPair.h"

class LibmodbusSlave {
public:
    explicit LibmodbusSlave(int slaveId, int registers = 300);
    ~LibmodbusSlave();
    LibmodbusSlave(const LibmodbusSlave&) = delete;
    LibmodbusSlave& operator=(const LibmodbusSlave&) = delete;

    const std::string& PortPath() const { return pty_.SlavePath(); }
    void SetRegister(int address, std::uint16_t value);
    std::uint16_t Register(int address);
    int RequestsServed() const { return served_.load(); }
    // The requests of one function code it carried out (a write, say), and
    // those it received, carried out or not (yet).
    int Served(int function);
    int Received(int function);
    // How long after a request (function, first register, count) has arrived
    // the slave answers it; at once by default. The slave serves one request
    // at a time, so requests sent meanwhile wait their turn, as on a slow
    // device. The serving thread runs at real-time priority, so that a
    // loaded machine keeps its timing where the system grants that; a reply
    // that would still go out more than a millisecond after its time is not
    // sent at all: the slave keeps to its delays or stays silent.
    using ReplyDelay = std::function<std::chrono::microseconds(int function, int address, int count)>;
    void SetReplyDelay(ReplyDelay delay);
    // Another slow device: it answers every request it received, in order,
    // however late. It works on one request at a time: a request's turn comes
    // when it has arrived and the reply before it has gone out, and its reply
    // goes out `delay` (asked for when its turn comes) after that; requests
    // that come meanwhile wait their turn, none is dropped.
    void SetQueuedReplyDelay(ReplyDelay delay);

    // Answers that go out again, as from a repeater that repeats what it
    // hears: after each reply `lag` tells when its copy follows (nullopt:
    // none). With `secondDevice` the later answer is a second device's at the
    // address, from registers of its own (SetSecondRegister). A copy waits
    // for a request that is coming in to end; requests are served meanwhile.
    using CopyLag = std::function<std::optional<std::chrono::microseconds>()>;
    void SendAgain(CopyLag lag, bool secondDevice = false);
    void SetSecondRegister(int address, std::uint16_t value);
    int CopiesSent() const { return copiesSent_.load(); }

    // What the line brings the master besides the answers, given the request:
    // `echo` as soon as a request has come (a two-wire adapter without echo
    // suppression hears its own frame back), `ahead` just ahead of each reply
    // (noise of a driver switching on). Null, or nothing given: none.
    using LineBytes = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& request)>;
    void SetLineBytes(LineBytes echo, LineBytes ahead);

private:
    void Serve();

    PtyPair pty_;
    modbus_t* ctx_ = nullptr;
    modbus_mapping_t* mapping_ = nullptr;
    modbus_mapping_t* second_ = nullptr; // the second device's registers
    CopyLag copyLag_;                    // under the mutex
    LineBytes echo_;                     // under the mutex
    LineBytes ahead_;                    // under the mutex
    bool copyFromSecond_ = false;
    std::atomic<int> copiesSent_{0};
    std::mutex mutex_; // the mapping and the delay, between the test and the serving thread
    ReplyDelay delay_;
    bool queued_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> served_{0};
    int servedByFunction_[128] = {};   // under the mutex
    int receivedByFunction_[128] = {}; // under the mutex
    std::thread thread_;
};
