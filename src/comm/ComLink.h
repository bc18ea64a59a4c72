#pragma once
// The active link settings together with the port they opened. The GUI sets
// the settings and opens or closes the port while no plan runs; the worker
// holds the link for the whole of one transaction, and once in a while moves
// it to new settings after the device's own link parameters were written.
// Every use of the port and every change goes through one lock, so an open,
// close or change never overlaps a transaction; the settings alone are also
// read under a lock of their own, which no transaction holds, so no one
// reads them half-changed and the window never waits for a transaction.
#include <mutex>
#include <optional>
#include <string>

#include "comm/ComSetup.h"
#include "comm/SerialPort.h"

class ComLink {
public:
    // The settings and the port for one transaction; the link stays held
    // (no open, close or change) until the session ends.
    class Session {
    public:
        const ComSetup& Settings() const { return settings_; }
        // While no port is open, writes and reads move nothing.
        ISerialConnection& Port() const { return port_; }

    private:
        friend class ComLink;
        Session(std::unique_lock<std::mutex> lock, ComSetup settings, ISerialConnection& port)
            : lock_(std::move(lock)), settings_(std::move(settings)), port_(port) {}
        std::unique_lock<std::mutex> lock_;
        ComSetup settings_;
        ISerialConnection& port_;
    };

    // Never waits for a transaction: the window reads the answer wait at its
    // poll ticks while a cycle may hold the link for several waits (a line
    // that never falls quiet), and must neither freeze nor tell it late.
    ComSetup Settings() const;
    // Every field; the port stays as it is (it takes new settings at its next open).
    void SetSettings(const ComSetup& setup);
    void SetAddress(std::uint8_t address);
    void SetMapMode(std::uint8_t mapMode);

    // Opens the port named in the settings; an open port is closed first.
    SerialPortFailure OpenComPort();
    // False when no port was open.
    bool CloseComPort();
    bool IsOpen() const;

    // Any thread, without waiting for the link: the transfer under way ends at
    // once, and so does every one after it, moving nothing (the device seems
    // silent), until the port is next opened or closed. The worker keeps the
    // port; a connect given up goes off line without waiting out the answer
    // time-out.
    void CancelTransfers();
    bool TransfersCancelled() const;

    Session Acquire();

    // Worker, after a transaction that failed on a lost port: the name of a
    // port whose line failed under way (the port is closed by then), once per
    // failure; nullopt otherwise, and the failed request is counted.
    // Opening or closing the port ends the failure.
    std::optional<std::string> TakeLostPortNotice();

    // GUI, before it opens or closes the port: the lost port and how many
    // requests failed on it since it was lost, once; nullopt when none was lost.
    struct LostPortTally {
        std::string portName;
        unsigned failedRequests = 0;
    };
    std::optional<LostPortTally> TakeLostPortTally();

    // Between two transactions: new speed or parity, and the port reopened
    // with it. A reopen that fails leaves the port closed and lost, as an
    // unplugged adapter does (the following transactions give
    // MODBUS_PORT_LOST, journalled once), and says why; the settings keep the
    // new speed and parity, which the device now uses.
    SerialPortFailure ReopenWith(int baudRate, int parity);
    // True from a reopen that failed until the port is next opened or closed.
    bool ReopenFailed() const;

private:
    SerialPortFailure OpenLocked();

    mutable std::mutex mutex_; // the link, held for a whole transaction
    // The settings alone: changed with both held, read with either.
    mutable std::mutex settingsMutex_;
    ComSetup setup_;
    SerialPort port_;
    bool lossNoticed_ = false;
    bool reopenFailed_ = false;
    std::optional<LostPortTally> lost_;
};
