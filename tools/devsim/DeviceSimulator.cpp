/*
 * Runs the simulated slave on a thread of its own. Serve collects bytes from the pseudo-terminal
 * into frames, HandleFrame has Answer build the reply from the model and the fault plan, and Send
 * puts it on the wire. One mutex guards the model, faults, counters and request log, which the
 * public methods share with that thread; it is held while an answer is made but not while it is
 * sent. Stop ends the loop through a flag and a pipe, and joins the thread before the terminal is
 * closed.
 */
#include "DeviceSimulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "Crc16.h"
#include "DescriptionMaps.h"
#include "FactoryDefaults.h"
#include "PseudoTerminal.h"
#include "RegisterImage.h"
#include "RequestDispatcher.h"
#include "RtuFramer.h"
#include "WireWriter.h"

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;

// A frame ends at a silence of 3.5 characters; on a pseudo-terminal bytes come
// in bursts, so never less than a few milliseconds.
Clock::duration SilenceGap(const LinkSettings& link)
{
    // Multiplying first keeps the half: 7 / 2 alone would be 3. A 2 ms character gives 7 ms, which
    // stands, while a 1 ms character ends up at the 5 ms floor.
    const auto gap = link.CharacterTime() * 7 / 2;
    return std::max<Clock::duration>(gap, std::chrono::milliseconds(5));
}

// The registers override the built-in defaults, and the options override the registers. A register
// value out of range is ignored, so an image with DevAddr 0 leaves the default address in place.
LinkSettings StartingLink(const FlowmeterModel& model, const SimulatorOptions& options)
{
    LinkSettings link;
    if (model.Has("DevAddr")) {
        const auto address = model.Value("DevAddr");
        if (address >= 1 && address <= 247)
            link.address = static_cast<std::uint8_t>(address);
    }
    if (model.Has("BaudIndex") && model.Value("BaudIndex") < kBaudRates.size())
        link.baudRate = kBaudRates[model.Value("BaudIndex")];
    if (model.Has("Parity") && model.Value("Parity") <= 2)
        link.parity = static_cast<std::uint8_t>(model.Value("Parity"));
    if (options.address)
        link.address = *options.address;
    if (options.baudRate)
        link.baudRate = *options.baudRate;
    return link;
}

} // namespace

// Holds all that Send needs, copied while the mutex is held, so that sending can go on without it.
struct DeviceSimulator::Outgoing {
    std::vector<std::uint8_t> frame; // empty: stay silent
    Fault fault;
    // The settings in force when the request came; they set the pace of the reply even if the
    // request changes them.
    LinkSettings link;
    bool pace = false;
};

DeviceSimulator::DeviceSimulator(PmRegisterMap pm, DspParamMap dsp, const SimulatorOptions& options)
    : options_(options), model_(std::move(pm), std::move(dsp), options.accessSecret), live_(options.live),
      liveMoving_(options.liveValues)
{
    if (options_.address && (*options_.address < 1 || *options_.address > 247))
        throw std::invalid_argument("the slave address must be 1 to 247");
    if (options_.baudRate && !BaudIndexOf(*options_.baudRate))
        throw std::invalid_argument("the baud rate must be one of 1200 to 115200 of the device's list");
    // The order matters: the image is loaded over the defaults, and the starting link is then read
    // from the registers that result.
    ApplyFactoryDefaults(model_, options_);
    if (!options_.image.empty())
        LoadRegisterImage(model_, options_.image);
    model_.SetLink(StartingLink(model_, options_));
    model_.SetSignalSettings(options_.signals);
    // One step now, so that the moving values are in the registers before the first request.
    if (liveMoving_)
        live_.Advance(model_);
}

DeviceSimulator::DeviceSimulator(const SimulatorOptions& options)
    : DeviceSimulator(PmMapOfSet(options.set), DspMapOfSet(options.dspSet), options)
{
}

DeviceSimulator::~DeviceSimulator()
{
    Stop();
}

void DeviceSimulator::Start(const std::filesystem::path& link)
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        throw std::logic_error("the simulator is already serving");
    // The terminal is held in a local until the link and the pipe exist, so a failure up to there
    // leaves pty_ unchanged.
    auto pty = std::make_unique<PseudoTerminal>();
    if (!link.empty())
        pty->LinkSlaveAt(link);
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe");
    pty_ = std::move(pty);
    stop_.store(false, std::memory_order_release);
    // The thread starts last because Serve reads pty_ and the pipe without taking the mutex.
    thread_ = std::thread([this] { Serve(); });
}

void DeviceSimulator::Stop()
{
    std::unique_lock lock(mutex_);
    if (!thread_.joinable())
        return;
    // The flag is set before the byte is written, so it is already up when poll wakes. The byte is
    // needed because an idle poll waits without a time limit.
    stop_.store(true, std::memory_order_release);
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(wake_[1], &byte, 1);
    std::thread thread = std::move(thread_);
    // The serving thread takes this mutex in HandleFrame; joining with it held could leave both
    // waiting for each other.
    lock.unlock();
    thread.join();
    lock.lock();
    pty_.reset();
    for (int& fd : wake_) {
        ::close(fd);
        fd = -1;
    }
}

bool DeviceSimulator::IsRunning() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

std::string DeviceSimulator::SlavePath() const
{
    std::lock_guard lock(mutex_);
    return pty_ ? pty_->SlavePath() : std::string{};
}

void DeviceSimulator::Serve()
{
    // The wire's pace is in tens of microseconds; the default slack of a
    // sleep (50 us) would make every paced reply late.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    const int master = pty_->MasterFd();
    RtuFramer framer;
    std::size_t droppedCounted = 0;
    // The framer's count is a running total, so only the growth is added: at 7 dropped bytes with
    // 4 counted, 3 are added. That way bytes counted before ResetCounters do not come back.
    const auto countDropped = [&] {
        std::lock_guard lock(mutex_);
        counters_.droppedBytes += framer.DroppedBytes() - droppedCounted;
        droppedCounted = framer.DroppedBytes();
    };
    Clock::time_point firstByte{};
    Clock::time_point lastByte{};
    std::uint8_t buffer[512];
    while (!stop_.load(std::memory_order_acquire)) {
        // With no partial frame there is no silence to time, so poll waits until something
        // arrives.
        int timeoutMs = -1;
        if (framer.HasPartialFrame()) {
            Clock::duration gap;
            {
                std::lock_guard lock(mutex_);
                gap = SilenceGap(model_.Link());
            }
            // Rounded up, because a wait rounded down would end before the gap has passed: 4.2 ms
            // left becomes 5. A gap already over gives 0, and poll returns at once.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(lastByte + gap - Clock::now());
            timeoutMs = static_cast<int>(std::max<long long>(0, left.count()));
        }
        pollfd fds[2] = {{master, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        // A signal only interrupts the wait; the loop goes round and works out the time left
        // again.
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                const auto now = Clock::now();
                // Only bytes that begin a new frame set the arrival time, from which a paced reply
                // is scheduled.
                if (!framer.HasPartialFrame())
                    firstByte = now;
                lastByte = now;
                for (auto& frame : framer.Feed({buffer, static_cast<std::size_t>(n)}))
                    HandleFrame(frame, firstByte);
                if (framer.DroppedBytes() != droppedCounted)
                    countDropped();
                if (!framer.HasPartialFrame())
                    continue;
            }
        } else if (ready == 0 && framer.HasPartialFrame()) {
            // Silence ends the partial frame. If the framer yields none, the bytes it gave up are
            // counted below.
            if (auto frame = framer.OnSilence())
                HandleFrame(*frame, firstByte);
            countDropped();
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // No client has the slave end open; wait for one without spinning.
            SleepUntil(Clock::now() + std::chrono::milliseconds(20), stop_);
        }
    }
}

// The mutex is released while sending, since a paced or delayed reply can take long and would
// block every caller of the public methods.
void DeviceSimulator::HandleFrame(const std::vector<std::uint8_t>& frame, Clock::time_point arrival)
{
    std::optional<Outgoing> out;
    {
        std::lock_guard lock(mutex_);
        out = Answer(frame);
    }
    if (out && !out->frame.empty())
        Send(*out, arrival, frame.size());
    std::lock_guard lock(mutex_);
    // The device answers with its old settings and changes them afterwards.
    if (model_.ApplyWrittenLink())
        ++counters_.linkChanges;
    // Broadcasts and requests met with silence count as handled too; damaged frames and those for
    // other slaves do not. Waiters are told last, after the reply and the link change.
    if (out) {
        ++counters_.handled;
        handled_.notify_all();
    }
}

// Called with the mutex held. No value means the frame was not for this slave; an empty frame
// means it was handled but gets no reply.
std::optional<DeviceSimulator::Outgoing> DeviceSimulator::Answer(const std::vector<std::uint8_t>& frame)
{
    // Four bytes are an address, a function code and the CRC, so pdu[0] below exists.
    if (frame.size() < 4 || !HasValidCrc(frame)) {
        ++counters_.badCrcFrames;
        return std::nullopt;
    }
    ++counters_.frames;
    const std::uint8_t address = frame[0];
    const LinkSettings link = model_.Link();
    if (address != 0 && address != link.address) {
        ++counters_.forOtherSlaves;
        return std::nullopt;
    }
    // Leaves out the address and the CRC: an 8-byte frame has a 5-byte PDU.
    const std::span<const std::uint8_t> pdu(frame.data() + 1, frame.size() - 3);
    ++counters_.byFunction[pdu[0]];
    requests_.emplace_back(pdu.begin(), pdu.end());
    if (requests_.size() > kRequestLogSize)
        requests_.pop_front();
    if (liveMoving_)
        live_.Advance(model_);
    // A broadcast is carried out but never answered, and it uses up no queued fault.
    if (address == 0) {
        ++counters_.broadcasts;
        ServeRequest(model_, pdu);
        return Outgoing{};
    }

    Outgoing out{{}, faults_.Next(pdu), link, options_.pace};
    ServedReply reply;
    // An injected exception replaces the request, so a write has no effect on the model. With the
    // other faults the request is served first and only the reply suffers.
    if (out.fault.kind == FaultKind::Exception)
        reply = {ExceptionReply(pdu[0], out.fault.exceptionCode), true};
    else
        reply = ServeRequest(model_, pdu);
    ++counters_.served;
    if (reply.isException)
        ++counters_.exceptions;
    if (out.fault.kind != FaultKind::None)
        ++counters_.faults;
    if (out.fault.kind == FaultKind::Silence)
        return out;

    out.frame.push_back(link.address);
    out.frame.insert(out.frame.end(), reply.pdu.begin(), reply.pdu.end());
    // The result stays within 1 to 247 and is never the slave's own address: 1 becomes 2, and 247
    // becomes 1. It is changed before the CRC is added, so the frame itself remains valid.
    if (out.fault.kind == FaultKind::OtherAddress)
        out.frame[0] = static_cast<std::uint8_t>(link.address % 247 + 1);
    AppendCrc(out.frame);
    // Done after the CRC is in place; XOR with a value other than zero is sure to change the byte.
    if (out.fault.kind == FaultKind::BadCrc)
        out.frame.back() ^= 0x5A;
    if (out.fault.kind == FaultKind::Truncated)
        out.frame.pop_back();
    ++counters_.replies;
    return out;
}

void DeviceSimulator::Send(const Outgoing& out, Clock::time_point arrival, std::size_t requestSize)
{
    const int master = pty_->MasterFd();
    if (out.fault.kind == FaultKind::Again) {
        // Requests that come meanwhile wait for the copy, as on a line
        // that the repeater holds.
        Outgoing once = out;
        // Without this the call below would enter this branch again and never end.
        once.fault = {};
        Send(once, arrival, requestSize);
        SleepUntil(Clock::now() + out.fault.delay, stop_);
        WriteReply(master, out.frame, stop_);
        return;
    }
    // An injected delay counts from the moment the answer is ready, not from the arrival of the
    // request.
    const auto delayed = Clock::now() + out.fault.delay;
    if (!out.pace) {
        SleepUntil(delayed, stop_);
        WriteReply(master, out.frame, stop_);
        return;
    }
    // On a wire the reply cannot begin before the request has been sent and
    // the line has been quiet for 3.5 characters. The schedule counts from
    // that moment, not from when this thread happens to wake up after it.
    const auto character = out.link.CharacterTime();
    // For an 8-byte request this is 11.5 characters after its first byte came in. The reply starts
    // then or when the injected delay is over, whichever is later.
    const auto quietFrom = arrival + character * static_cast<long>(requestSize) + character * 7 / 2;
    WriteReplyPaced(master, out.frame, std::max(quietFrom, delayed), character, stop_);
}

std::uint16_t DeviceSimulator::ReadRegister(std::uint32_t reg) const
{
    std::lock_guard lock(mutex_);
    return model_.Register(reg);
}

void DeviceSimulator::WriteRegister(std::uint32_t reg, std::uint16_t word)
{
    std::lock_guard lock(mutex_);
    model_.SetRegister(reg, word);
}

std::uint32_t DeviceSimulator::GetValue(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return model_.Value(name);
}

void DeviceSimulator::SetValue(const std::string& name, std::uint32_t raw)
{
    std::lock_guard lock(mutex_);
    model_.SetValue(name, raw);
}

// Takes no lock itself: GetValue does, and std::mutex must not be locked twice by one thread. The
// float is the register value's bit pattern, so 0x3F800000 reads as 1.0.
float DeviceSimulator::GetFloat(const std::string& name) const
{
    return std::bit_cast<float>(GetValue(name));
}

void DeviceSimulator::SetFloat(const std::string& name, float value)
{
    SetValue(name, std::bit_cast<std::uint32_t>(value));
}

bool DeviceSimulator::HasParam(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    return model_.Has(name);
}

std::uint32_t DeviceSimulator::RegisterCount() const
{
    std::lock_guard lock(mutex_);
    return model_.Pm().RegisterCount();
}

// An unknown name gives no value here, while SetDspValue throws for one.
std::optional<std::uint32_t> DeviceSimulator::GetDspValue(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    const DspParamInfo* p = model_.Dsp().Find(name);
    return p ? model_.DspValue(p->number) : std::nullopt;
}

void DeviceSimulator::SetDspValue(const std::string& name, std::uint32_t raw)
{
    std::lock_guard lock(mutex_);
    const DspParamInfo* p = model_.Dsp().Find(name);
    if (!p)
        throw std::invalid_argument("no DSP parameter " + name);
    model_.SetDspValue(p->number, raw);
}

bool DeviceSimulator::AccessOpen() const
{
    std::lock_guard lock(mutex_);
    return model_.AccessOpen();
}

LinkSettings DeviceSimulator::Link() const
{
    std::lock_guard lock(mutex_);
    return model_.Link();
}

void DeviceSimulator::InjectFault(const Fault& fault, int requests)
{
    std::lock_guard lock(mutex_);
    faults_.Queue(fault, requests);
}

void DeviceSimulator::InjectFaultAt(std::uint32_t reg, const Fault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.SetForRegister(reg, fault);
}

void DeviceSimulator::InjectFaultForFunction(std::uint8_t function, const Fault& fault)
{
    std::lock_guard lock(mutex_);
    faults_.SetForFunction(function, fault);
}

void DeviceSimulator::SetRandomFaults(const RandomFaults& random)
{
    std::lock_guard lock(mutex_);
    faults_.SetRandom(random);
}

void DeviceSimulator::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.Clear();
}

FrameCounters DeviceSimulator::Counters() const
{
    std::lock_guard lock(mutex_);
    return counters_;
}

void DeviceSimulator::ResetCounters()
{
    std::lock_guard lock(mutex_);
    counters_ = {};
    requests_.clear();
}

std::vector<std::vector<std::uint8_t>> DeviceSimulator::Requests() const
{
    std::lock_guard lock(mutex_);
    return {requests_.begin(), requests_.end()};
}

// The wait releases the mutex, so serving goes on meanwhile. The count starts again from zero at
// ResetCounters, so `count` is relative to the last reset.
bool DeviceSimulator::WaitForHandled(std::uint64_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(mutex_);
    return handled_.wait_for(lock, bound, [&] { return counters_.handled >= count; });
}

void DeviceSimulator::SetSignals(const SignalSettings& settings)
{
    std::lock_guard lock(mutex_);
    model_.SetSignalSettings(settings);
}

// Reads and writes the settings under one lock, so a change made by another thread in between
// cannot be lost.
void DeviceSimulator::SetSignalHealth(SignalHealth health)
{
    std::lock_guard lock(mutex_);
    SignalSettings settings = model_.Signals().Settings();
    settings.health = health;
    model_.SetSignalSettings(settings);
}

// Changes no register itself; the next request is the first to see the difference.
void DeviceSimulator::SetLiveValues(bool moving)
{
    std::lock_guard lock(mutex_);
    liveMoving_ = moving;
}

// The mutex is held for the whole save, so the image shows one moment of the model, and requests
// wait until it is written.
void DeviceSimulator::SaveImage(const std::filesystem::path& file) const
{
    std::lock_guard lock(mutex_);
    SaveRegisterImage(model_, file);
}

void DeviceSimulator::LoadImage(const std::filesystem::path& file)
{
    std::lock_guard lock(mutex_);
    LoadRegisterImage(model_, file);
}

} // namespace devsim
