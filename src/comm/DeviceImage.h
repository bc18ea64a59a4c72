#pragma once
// The device register image (".mbr") that file mode works on in place of the
// device: an INI text whose section [UserRegs] holds one key per register
// (its decimal address) with the 16-bit value, and "CheckSum", the sum of the
// values modulo 65536; [Config] "DateTime" tells when it last changed.
//
// The access key's register holds no key in an image, as the device keeps none
// readable: a read of it gives 0, a write of it is taken and not stored (an
// older image's stored key is cleared, the checksum following), so no key
// stays on disk when a protected run stops before its closing write.
//
// One operation reads the file once, whatever its stamp does meanwhile: a run
// of a plan is served from the parse its first request found, and so is
// everything while a Hold lasts (entering file mode: the identification's runs
// and the entry check). A file still being copied would otherwise be read again
// for every request, and one that never stops changing would never be done
// with. A new run reads the file again unless it is still as read (FileStamp).
// TakeChangeNotice tells once when the file no longer is what was served.
// Only a regular file of at most kMaxImageFileBytes is read: no real image comes
// near that size.
//
// A write of registers reaches the disk as one whole new file (temporary file
// and rename, under the file's advisory lock), so an interrupted write leaves
// the old image and never one whose checksum no longer fits its registers.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "comm/CommunicationPlan.h"
#include "comm/ModbusResult.h"
#include "comm/RegisterMap.h"
#include "platform/AtomicFile.h"

class IniDocument;

// Far beyond any real image (a full one is well under a megabyte): the one
// bound of every reader of image files.
constexpr std::uint64_t kMaxImageFileBytes = 64u << 20;

class DeviceImage {
public:
    explicit DeviceImage(std::filesystem::path file);
    const std::filesystem::path& FileName() const { return file_; }

    // While one lives, every request and Snapshot use one parse of the file.
    class Hold {
    public:
        explicit Hold(const DeviceImage& image);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        const DeviceImage& image_;
    };

    // The parse that requests are served from now, read when there is none or
    // (outside a Hold) when the file is no longer as read; null when the file
    // cannot be read or is larger than kMaxImageFileBytes.
    std::shared_ptr<const IniDocument> Snapshot() const;

    // True once, the first time the file on disk is found to differ from the
    // parse in hand (it changed, or went, while it was being worked on);
    // false ever after, and before anything was read.
    bool TakeChangeNotice() const;

    // Request `i` (function 3): each register up to the map's last one that has
    // a key gives its value, stamped `now` (the access key's register 0); a
    // missing one sets its word to 2 and keeps its stamp. 0 when none was
    // missing, else 132.
    ModbusResult Read(CommunicationPlan& plan, unsigned i, const IRegisterMap& map, TDateTime now) const;

    // Request `i` (function 16): 131 without a valid "CheckSum"; 132 when a
    // register has no key (nothing is written, `warn` gets the reason) or the
    // file cannot be written (`warn` gets the system's reason); else the
    // registers, the checksum (kept the last key of [UserRegs]) and the date go
    // to disk together and the result is 0. The access key's register (found
    // in `map`) needs no key in the image and is never stored.
    ModbusResult Write(const CommunicationPlan& plan, unsigned i, const IRegisterMap& map,
                       const std::function<void(const std::string&)>& warn) const;

private:
    // The parse for a request of `plan` (null: no plan), read when the
    // operation it belongs to has none yet; call with cacheMutex_ held. A write
    // keeps it only while the file is as read, so another writer's change is never lost.
    std::shared_ptr<const IniDocument> Served(const CommunicationPlan* plan, bool forWrite) const;
    bool InOperation(const CommunicationPlan* plan) const;

    std::filesystem::path file_;
    mutable std::mutex cacheMutex_;
    mutable FileStamp stamp_; // of the bytes in document_, or of the file as last written
    mutable std::shared_ptr<const IniDocument> document_;
    mutable int holds_ = 0;
    // The run of each plan that has been served, so it is served on from the same parse.
    mutable std::vector<std::pair<const CommunicationPlan*, std::uint64_t>> runs_;
    mutable bool changeNoticed_ = false;
};
