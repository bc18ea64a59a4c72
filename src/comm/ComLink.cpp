/*
 * Guards one port and its settings with two mutexes. Code that changes the settings takes mutex_
 * first and settingsMutex_ second; the reverse order anywhere could deadlock. Settings takes just
 * the second, while Acquire hands the first to the Session it returns. The loss of a port is
 * followed under mutex_: TakeLostPortNotice reports and counts it, and TakeLostPortTally hands the
 * count over and empties it.
 */
#include "comm/ComLink.h"

#include "comm/MainThreadLock.h"

#include <utility>

ComSetup ComLink::Settings() const
{
    const std::lock_guard lock(settingsMutex_);
    return setup_;
}

void ComLink::SetSettings(const ComSetup& setup)
{
    const auto lock = LockServingMainThread(mutex_);
    const std::lock_guard settings(settingsMutex_);
    setup_ = setup;
}

void ComLink::SetAddress(std::uint8_t address)
{
    const auto lock = LockServingMainThread(mutex_);
    const std::lock_guard settings(settingsMutex_);
    setup_.address = address;
}

void ComLink::SetMapMode(std::uint8_t mapMode)
{
    const auto lock = LockServingMainThread(mutex_);
    const std::lock_guard settings(settingsMutex_);
    setup_.mapMode = mapMode;
}

SerialPortFailure ComLink::OpenComPort()
{
    const auto lock = LockServingMainThread(mutex_);
    // Cleared here and not in OpenLocked, because ReopenWith shares that function and makes no
    // ClearCancel call of its own.
    port_.ClearCancel();
    return OpenLocked();
}

SerialPortFailure ComLink::OpenLocked()
{
    lossNoticed_ = false;
    reopenFailed_ = false;
    SerialLineSettings line;
    line.baudRate = setup_.baudRate;
    line.stopBits = setup_.stopBits;
    line.parity = setup_.parity;
    return port_.Open(setup_.portName, line);
}

bool ComLink::CloseComPort()
{
    const auto lock = LockServingMainThread(mutex_);
    lossNoticed_ = false;
    reopenFailed_ = false;
    port_.ClearCancel();
    return port_.Close();
}

bool ComLink::IsOpen() const
{
    const std::lock_guard lock(mutex_);
    return port_.IsOpen();
}

ComLink::Session ComLink::Acquire()
{
    std::unique_lock lock(mutex_);
    // Reading setup_ under mutex_ alone is enough, since a change needs both locks. The session
    // gets its own copy.
    return Session(std::move(lock), setup_, port_);
}

std::optional<std::string> ComLink::TakeLostPortNotice()
{
    const std::lock_guard lock(mutex_);
    if (!port_.LineLost())
        return std::nullopt;
    if (lossNoticed_) {
        // Empty once the GUI has taken the tally; later failures of the same loss are then not
        // counted. Three failed requests before that give the port's name once, then nullopt
        // twice, and a tally of 3.
        if (lost_)
            ++lost_->failedRequests;
        return std::nullopt;
    }
    lossNoticed_ = true;
    lost_ = LostPortTally{setup_.portName, 1};
    return setup_.portName;
}

std::optional<ComLink::LostPortTally> ComLink::TakeLostPortTally()
{
    const auto lock = LockServingMainThread(mutex_);
    return std::exchange(lost_, std::nullopt);
}

SerialPortFailure ComLink::ReopenWith(int baudRate, int parity)
{
    const auto lock = LockServingMainThread(mutex_);
    port_.Close();
    {
        // Held just for the two assignments, so that Settings does not wait while the port opens.
        const std::lock_guard settings(settingsMutex_);
        setup_.baudRate = baudRate;
        setup_.parity = parity;
    }
    const SerialPortFailure failure = OpenLocked();
    if (failure.error != SerialPortError::None) {
        // Left merely closed, the port would pass for a silent device.
        port_.LoseLine();
        // Set after OpenLocked, which resets the flag at its start.
        reopenFailed_ = true;
    }
    return failure;
}

bool ComLink::ReopenFailed() const
{
    const std::lock_guard lock(mutex_);
    return reopenFailed_;
}

void ComLink::CancelTransfers() { port_.Cancel(); }

bool ComLink::TransfersCancelled() const { return port_.Cancelled(); }
