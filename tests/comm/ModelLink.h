#pragma once
// The master on a line to the seeded device model (DeviceModel.h): the link
// settings the model's tests share (the device's address, a wait of 120 ms for
// a block of nine registers at 115200 baud), the master timed by the model's
// clock, and a plan to run. The worker may stall after each frame it writes
// (a busy machine wakes it late): the device goes on meanwhile.
#include <chrono>

#include "DeviceModel.h"
#include "comm/ComSetup.h"
#include "comm/ModbusMaster.h"
#include "comm/PlanStep.h"

namespace devicemodel {

// The line as the worker sees it: the model's, with the worker's stalls.
class StallingPort : public ISerialConnection {
public:
    explicit StallingPort(DeviceModel& device) : device_(device) {}
    void SetStall(microseconds stall) { stall_ = stall; }
    microseconds Stall() const { return stall_; }
    // The worker stalls before its next listen.
    void StallNow()
    {
        if (stall_ > microseconds::zero())
            device_.Idle(stall_);
    }
    void PurgeInput() override { device_.PurgeInput(); }
    std::size_t Write(std::span<const std::uint8_t> bytes, milliseconds timeout) override
    {
        const std::size_t written = device_.Write(bytes, timeout);
        StallNow();
        return written;
    }
    std::size_t Read(std::span<std::uint8_t> buffer, milliseconds timeout) override
    {
        return device_.Read(buffer, timeout);
    }

private:
    DeviceModel& device_;
    microseconds stall_{};
};

struct ModelLink {
    ModelLink(const Behaviour& behaviour, std::uint64_t seed)
        : device(behaviour, seed, [this](std::size_t bytes) { return WaitFor(bytes); })
    {
        link.address = behaviour.slave;
        link.baudRate = 115200;
        link.timeUnit = 1;
        link.answerTimeout = 74;
        master.SetTimeSource([this] { return device.ReadClock(); });
        master.SetClock([] { return TDateTime{1.0}; });
    }

    // The master's wait for an answer of this many bytes.
    microseconds WaitFor(std::size_t bytes) const { return microseconds(TransferTimeout(link, bytes)); }

    // Makes the plan one request of `count` registers from `address`.
    void PlanOne(std::uint8_t command, std::uint16_t address, std::uint16_t count)
    {
        ResetPlan(&plan);
        plan.requestCount = 1;
        plan.command[0] = command;
        plan.address[0] = address;
        plan.count[0] = count;
        plan.valueIndex[1] = count;
    }
    // Appends a read of `count` registers from `address` to the plan.
    unsigned AddRead(std::uint16_t address, std::uint16_t count)
    {
        const unsigned n = plan.requestCount++;
        plan.command[n] = CMD_READ_REGISTERS;
        plan.address[n] = address;
        plan.count[n] = count;
        plan.valueIndex[n + 1] = static_cast<std::uint16_t>(plan.valueIndex[n] + count);
        return n;
    }
    ModbusResult Perform(unsigned index = 0) { return master.Perform(plan, index, port, link); }
    // A line of `baud`: the device's bytes take their time, the waits are the link's at that rate.
    void SetBaud(int baud)
    {
        link.baudRate = baud;
        link.timeUnit = TimeUnitFor(baud);
        device.Ways().byteTime = microseconds(10'000'000 / baud);
    }

    ComSetup link;
    DeviceModel device;
    StallingPort port{device};
    ModbusMaster master;
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
};

} // namespace devicemodel
