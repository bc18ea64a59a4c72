#pragma once
// The short synchronous transactions of going on line: read or write a few
// processor-module registers through the operation plan and wait for the
// answer. Each works only on line or in file mode (otherwise false at once,
// nothing sent or journalled), and not once the user gave the connect up (the
// link's transfers cancelled: false, and the failure is not journalled, since
// the device was never asked to the end); a parameter the loaded map lacks throws
// Exception before anything is sent. Main thread only.
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "device/SoftwareVersion.h"

class CommunicationPlan;
class ModbusMaster;
class PlanWaiter;
class ProgramObjects;
enum class WorkMode : std::uint8_t;

class DeviceRoutines {
public:
    // The program's objects (their operation plan, composers, processor-module
    // map and store, and link), the waiter and the master must outlive it.
    DeviceRoutines(ProgramObjects& program, const PlanWaiter& waiter, ModbusMaster& master, WorkMode mode)
        : program_(program), waiter_(waiter), master_(master), mode_(mode)
    {
    }

    // A map mode 0 or 1 read into the link's settings.
    bool ReadModbusMapMode();
    // The device took the mode; on failure the store gets its earlier value back.
    bool WriteModbusMapMode(std::uint8_t mode);
    // A byte order 0 to 3 read, stored and applied to the master.
    bool UpdateFloatByteOrder();
    bool ReadPmSoftwareVersion(tSoftwareVersion* version);
    bool ReadMmSoftwareVersion(tSoftwareVersion* version);
    // ids[0], ids[1]: the processor-module and interface boards; ids[2]: the
    // measuring module.
    bool ReadBoardsId(std::uint16_t ids[3]);
    bool ReadMmBoardId(std::uint16_t ids[3]);
    // The first register of a named parameter; nullopt when it was not read.
    std::optional<std::uint16_t> ReadWord(const char* name);

private:
    bool Usable() const;
    bool Cancelled() const;
    // Throws Exception with `text` when the loaded map lacks one of the names.
    void Require(std::initializer_list<const char*> names, const char* text) const;
    // One run on the operation plan; true when it ended in time and every
    // request was answered. A run that does not end is stopped, so nothing of
    // it arrives later.
    template <typename Compose>
    bool Run(Compose compose);
    // Stores `n` words of the plan from value 0 under the names, whole.
    void StoreWords(const char* const* names, unsigned n);

    ProgramObjects& program_;
    const PlanWaiter& waiter_;
    ModbusMaster& master_;
    WorkMode mode_;
};
