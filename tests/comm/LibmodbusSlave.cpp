/*
 * Runs a libmodbus RTU slave on its own thread and lets a test shape when and how it answers. A
 * pass of Serve sends a copy that is due, or else a queued reply that is due, or else listens for
 * a request and queues it or answers it on the spot. Setters and counters run on the test's thread
 * and meet the loop at mutex_, which is free while the loop listens or sleeps. The test's
 * callbacks run with mutex_ held, so they must not call a method here that locks it.
 */
#include "LibmodbusSlave.h"

#include <unistd.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

#include "support/RealTimePriority.h"

// The context and both register tables are complete before the thread starts, since Serve uses
// them from its first pass.
LibmodbusSlave::LibmodbusSlave(int slaveId, int registers)
{
    // The device name is never opened: the context works on the pty's master.
    ctx_ = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
    mapping_ = modbus_mapping_new(0, 0, registers, 0);
    second_ = modbus_mapping_new(0, 0, registers, 0);
    if (ctx_ == nullptr || mapping_ == nullptr || second_ == nullptr)
        throw std::runtime_error("libmodbus context");
    modbus_set_socket(ctx_, pty_.Master());
    modbus_set_slave(ctx_, slaveId);
    thread_ = std::thread([this] { Serve(); });
    // A prompt slave answers within the link's wait; one left unscheduled
    // would pass for a late or silent one.
    RunAtRealTimePriority(thread_);
}

LibmodbusSlave::~LibmodbusSlave()
{
    // The join must come before the frees, because Serve may still be in a libmodbus call. With
    // nothing pending it notices the flag within about 50 ms; requests still queued then go
    // unanswered.
    stop_ = true;
    thread_.join();
    modbus_set_socket(ctx_, -1); // the pty closes its own descriptor
    modbus_free(ctx_);
    modbus_mapping_free(mapping_);
    modbus_mapping_free(second_);
}

void LibmodbusSlave::Serve()
{
    using Clock = std::chrono::steady_clock;
    struct Queued {
        std::vector<std::uint8_t> query;
        Clock::time_point arrived;
        std::optional<Clock::time_point> due; // set once its turn has come
    };
    std::deque<Queued> queue; // requests of the queued mode, in the order they came
    Clock::time_point free{}; // when the last queued reply went out
    struct Copy {
        std::vector<std::uint8_t> query;
        Clock::time_point due;
        bool second = false;
    };
    std::vector<Copy> copies; // answers to send again, by due time
    const auto scheduleCopy = [&](const std::uint8_t* q, int length) {
        // Under the mutex.
        if (!copyLag_)
            return;
        const std::optional<std::chrono::microseconds> lag = copyLag_();
        if (!lag)
            return;
        Copy copy{std::vector<std::uint8_t>(q, q + length), Clock::now() + *lag, copyFromSecond_};
        // upper_bound puts a copy behind those with the same due time, so equal ones go out in the
        // order they were scheduled.
        const auto at = std::upper_bound(copies.begin(), copies.end(), copy.due,
                                         [](Clock::time_point due, const Copy& c) { return due < c.due; });
        copies.insert(at, std::move(copy));
    };
    const auto lineBytes = [this](const LineBytes& bytes, const std::uint8_t* q, int length) {
        // Under the mutex.
        if (!bytes)
            return;
        const std::vector<std::uint8_t> line = bytes(std::vector<std::uint8_t>(q, q + length));
        if (!line.empty() && ::write(pty_.Master(), line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("pty write failed");
    };
    const auto reply = [&](const std::uint8_t* q, int length) {
        // Under the mutex.
        lineBytes(ahead_, q, length);
        modbus_reply(ctx_, q, length, mapping_);
    };
    std::uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    const auto delayOf = [this](const std::uint8_t* q, int length) {
        const std::lock_guard lock(mutex_);
        // A request 17, 3, 0, 100, 0, 9 asks for function 3, address 100, count 9. The mutex is
        // taken here, so callers must not hold it yet.
        return delay_ && length >= 6 ? delay_(q[1], q[2] << 8 | q[3], q[4] << 8 | q[5]) : std::chrono::microseconds(0);
    };
    while (!stop_) {
        auto listen = std::chrono::microseconds(50000); // wakes up to see the stop flag
        if (!copies.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(copies.front().due - Clock::now());
            if (left.count() <= 0) {
                const std::lock_guard lock(mutex_);
                const Copy& copy = copies.front();
                // modbus_reply carries the request out again, so a copy shows the registers as
                // they are now, and a repeated write writes again, into the second table if that
                // one answers.
                modbus_reply(ctx_, copy.query.data(), static_cast<int>(copy.query.size()), copy.second ? second_ : mapping_);
                ++copiesSent_;
                copies.erase(copies.begin());
                continue;
            }
            listen = std::min(listen, left);
        }
        if (!queue.empty()) {
            Queued& next = queue.front();
            // Fixed once, so the delay callback is asked a single time per request. With delays of
            // 30 ms, requests arriving at 0 and 10 ms are due at 30 and 60 ms, since the second's
            // turn starts at the first's reply.
            if (!next.due)
                next.due = std::max(next.arrived, free) + delayOf(next.query.data(), static_cast<int>(next.query.size()));
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(*next.due - Clock::now());
            if (left.count() <= 0) {
                const std::lock_guard lock(mutex_);
                reply(next.query.data(), static_cast<int>(next.query.size()));
                scheduleCopy(next.query.data(), static_cast<int>(next.query.size()));
                ++served_;
                ++servedByFunction_[next.query[1] & 0x7F];
                free = Clock::now();
                queue.pop_front();
                continue;
            }
            listen = std::min(listen, left);
        }
        // To libmodbus a timeout of zero means waiting without limit, which would hide both the
        // stop flag and due answers; hence at least 1 microsecond.
        modbus_set_indication_timeout(ctx_, 0, static_cast<std::uint32_t>(std::max<long>(listen.count(), 1)));
        const int length = modbus_receive(ctx_, query);
        if (length <= 0)
            continue; // time-out, or a frame for another slave
        const auto arrived = Clock::now();
        bool queued = false;
        {
            const std::lock_guard lock(mutex_);
            queued = queued_;
            ++receivedByFunction_[query[1] & 0x7F];
            lineBytes(echo_, query, length);
        }
        if (queued) {
            queue.push_back({std::vector<std::uint8_t>(query, query + length), arrived, std::nullopt});
            continue;
        }
        const std::chrono::microseconds delay = delayOf(query, length);
        if (delay.count() > 0) {
            std::this_thread::sleep_until(arrived + delay);
            // With a delay of 20 ms, a wake-up at 21.5 ms sends nothing; the request then counts
            // as received but not as served.
            if (std::chrono::steady_clock::now() > arrived + delay + std::chrono::milliseconds(1))
                continue;
        }
        const std::lock_guard lock(mutex_);
        reply(query, length);
        scheduleCopy(query, length);
        ++served_;
        ++servedByFunction_[query[1] & 0x7F];
    }
}

void LibmodbusSlave::SetQueuedReplyDelay(ReplyDelay delay)
{
    // SetReplyDelay takes the mutex itself and clears queued_, so it has to run before the lock
    // and the flag below.
    SetReplyDelay(std::move(delay));
    const std::lock_guard lock(mutex_);
    queued_ = true;
}

void LibmodbusSlave::SetReplyDelay(ReplyDelay delay)
{
    {
        const std::lock_guard lock(mutex_);
        delay_ = std::move(delay);
        queued_ = false;
    }
}

void LibmodbusSlave::SendAgain(CopyLag lag, bool secondDevice)
{
    const std::lock_guard lock(mutex_);
    copyLag_ = std::move(lag);
    copyFromSecond_ = secondDevice;
}

void LibmodbusSlave::SetLineBytes(LineBytes echo, LineBytes ahead)
{
    const std::lock_guard lock(mutex_);
    echo_ = std::move(echo);
    ahead_ = std::move(ahead);
}

void LibmodbusSlave::SetSecondRegister(int address, std::uint16_t value)
{
    const std::lock_guard lock(mutex_);
    // The address is a plain index, so it must lie from 0 to one below the constructor's register
    // count.
    second_->tab_registers[address] = value;
}

int LibmodbusSlave::Served(int function)
{
    const std::lock_guard lock(mutex_);
    // The mask keeps the index within the 128 counters; 0x10 counts in slot 16.
    return servedByFunction_[function & 0x7F];
}

int LibmodbusSlave::Received(int function)
{
    const std::lock_guard lock(mutex_);
    return receivedByFunction_[function & 0x7F];
}

void LibmodbusSlave::SetRegister(int address, std::uint16_t value)
{
    const std::lock_guard lock(mutex_);
    mapping_->tab_registers[address] = value;
}

std::uint16_t LibmodbusSlave::Register(int address)
{
    const std::lock_guard lock(mutex_);
    // Replies are made under the same mutex, so a write being carried out is finished before this
    // reads.
    return mapping_->tab_registers[address];
}
