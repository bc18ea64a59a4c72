#pragma once
// A simulated flowmeter: a Modbus RTU slave on a pseudo-terminal, served by a
// thread of its own. Every member may be called from any thread while it serves.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FaultInjector.h"
#include "FlowmeterModel.h"
#include "FrameCounters.h"
#include "LiveValues.h"
#include "SimulatorOptions.h"

namespace devsim {

class PseudoTerminal;

class DeviceSimulator {
public:
    // The built-in description sets that `options` name. Throws
    // std::invalid_argument for a set outside 1 to 10 (DSP 1 to 7) and
    // std::runtime_error for an image that cannot be loaded.
    explicit DeviceSimulator(const SimulatorOptions& options);
    // Hand-made maps, for tests of the serving itself.
    DeviceSimulator(PmRegisterMap pm, DspParamMap dsp, const SimulatorOptions& options);
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // Opens a pseudo-terminal, links its slave end at `link` when given, and
    // starts serving. Throws when the terminal or the link cannot be made.
    void Start(const std::filesystem::path& link = {});
    // Stops serving, joins the thread and removes the link. Idempotent.
    void Stop();
    bool IsRunning() const;
    // The slave end the master opens ("/dev/pts/N"); empty before Start.
    std::string SlavePath() const;

    // Register access in stored form (a two-register value low word first).
    std::uint16_t ReadRegister(std::uint32_t reg) const;
    void WriteRegister(std::uint32_t reg, std::uint16_t word);
    std::uint32_t GetValue(const std::string& name) const;
    void SetValue(const std::string& name, std::uint32_t raw);
    float GetFloat(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    bool HasParam(const std::string& name) const;
    std::uint32_t RegisterCount() const;

    std::optional<std::uint32_t> GetDspValue(const std::string& name) const;
    void SetDspValue(const std::string& name, std::uint32_t raw);

    bool AccessOpen() const;
    LinkSettings Link() const;

    void InjectFault(const Fault& fault, int requests = 1);
    // A block that fails every time: each read covering `reg` gets `fault`
    // until ClearFaults; other requests are served as usual.
    void InjectFaultAt(std::uint32_t reg, const Fault& fault);
    // A function the device treats its own way: each request of `function`
    // that no queued fault takes gets `fault` until ClearFaults (a device that
    // refuses every read, or ignores a function it does not know).
    void InjectFaultForFunction(std::uint8_t function, const Fault& fault);
    void SetRandomFaults(const RandomFaults& random);
    void ClearFaults();

    FrameCounters Counters() const;
    // Also forgets the logged requests.
    void ResetCounters();
    // The request PDUs (function code onward, no address or CRC) this slave was
    // sent, oldest first; the last kRequestLogSize of them.
    std::vector<std::vector<std::uint8_t>> Requests() const;
    static constexpr std::size_t kRequestLogSize = 512;
    // Waits until `count` requests for this slave (broadcasts included) have
    // been handled to the end, their replies sent and written link settings
    // applied, or `bound` has passed; true when they have.
    bool WaitForHandled(std::uint64_t count, std::chrono::milliseconds bound) const;

    // Regenerates the kept samples at once; later recordings continue the same sines.
    void SetSignals(const SignalSettings& settings);
    // A healthy sensor, or one with a fault in every check family; the other
    // signal settings stay.
    void SetSignalHealth(SignalHealth health);
    // While moving, every served request rewrites mass flow, volume flow,
    // density, temperatures and frequency; stop them to set those by hand.
    void SetLiveValues(bool moving);

    void SaveImage(const std::filesystem::path& file) const;
    void LoadImage(const std::filesystem::path& file);

private:
    struct Outgoing;

    void Serve();
    void HandleFrame(const std::vector<std::uint8_t>& frame, std::chrono::steady_clock::time_point arrival);
    std::optional<Outgoing> Answer(const std::vector<std::uint8_t>& frame);
    void Send(const Outgoing& out, std::chrono::steady_clock::time_point arrival, std::size_t requestSize);

    SimulatorOptions options_;
    mutable std::mutex mutex_;
    FlowmeterModel model_;
    LiveValues live_;
    FaultInjector faults_;
    FrameCounters counters_;
    std::deque<std::vector<std::uint8_t>> requests_;
    mutable std::condition_variable handled_;
    bool liveMoving_ = true;

    std::unique_ptr<PseudoTerminal> pty_;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace devsim
