#include "LibmodbusSlave.h"

#include <pthread.h>
#include <sched.h>

#include <stdexcept>

LibmodbusSlave::LibmodbusSlave(int slaveId, int registers)
{
    // The device name is never opened: the context works on the pty's master.
    ctx_ = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
    mapping_ = modbus_mapping_new(0, 0, registers, 0);
    if (ctx_ == nullptr || mapping_ == nullptr)
        throw std::runtime_error("libmodbus context");
    modbus_set_socket(ctx_, pty_.Master());
    modbus_set_slave(ctx_, slaveId);
    modbus_set_indication_timeout(ctx_, 0, 50000); // wakes up to see the stop flag
    thread_ = std::thread([this] { Serve(); });
}

LibmodbusSlave::~LibmodbusSlave()
{
    stop_ = true;
    thread_.join();
    modbus_set_socket(ctx_, -1); // the pty closes its own descriptor
    modbus_free(ctx_);
    modbus_mapping_free(mapping_);
}

void LibmodbusSlave::Serve()
{
    std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (!stop_) {
        const int length = modbus_receive(ctx_, query);
        if (length <= 0)
            continue; // time-out, or a frame for another slave
        const auto arrived = std::chrono::steady_clock::now();
        std::chrono::microseconds delay{0};
        {
            const std::lock_guard lock(mutex_);
            if (delay_ && length >= 6)
                delay = delay_(query[1], query[2] << 8 | query[3], query[4] << 8 | query[5]);
        }
        if (delay.count() > 0) {
            std::this_thread::sleep_until(arrived + delay);
            if (std::chrono::steady_clock::now() > arrived + delay + std::chrono::milliseconds(1))
                continue;
        }
        const std::lock_guard lock(mutex_);
        modbus_reply(ctx_, query, length, mapping_);
        ++served_;
    }
}

void LibmodbusSlave::SetReplyDelay(ReplyDelay delay)
{
    {
        const std::lock_guard lock(mutex_);
        delay_ = std::move(delay);
    }
    sched_param priority{};
    priority.sched_priority = 10;
    pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &priority); // refused: ordinary timing
}

void LibmodbusSlave::SetRegister(int address, std::uint16_t value)
{
    const std::lock_guard lock(mutex_);
    mapping_->tab_registers[address] = value;
}

std::uint16_t LibmodbusSlave::Register(int address)
{
    const std::lock_guard lock(mutex_);
    return mapping_->tab_registers[address];
}
