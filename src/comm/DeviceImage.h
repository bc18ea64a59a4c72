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
// One operation reads the file once, whatever its stamp does meanwhile, and
// is served from that one read to its end: a run of a plan is served from the
// parse its first request found, and so is everything while a Hold lasts
// (entering file mode: the identification's runs and the entry check; a page
// read back after its save). A file still being copied would otherwise be read
// again for every request, and one that never stops changing would never be
// done with. A new operation reads the file again unless it is still as read
// (FileStamp). TakeChangeNotice tells once when the file no longer is what was
// served. Only a regular file of at most kMaxImageFileBytes is read: no real
// image comes near that size.
//
// A write of registers reaches the disk as one whole new file (temporary file
// and rename, under the file's advisory lock), so an interrupted write leaves
// the old image and never one whose checksum no longer fits its registers. It
// changes the parse its operation read, so it is refused while the file is no
// longer as read: the change someone else made meanwhile is kept, and the file
// is not read a second time for it.
//
// A write also answers to what its values were made from: the last run of its
// plan that read the image (the page the user edited). When the file changed
// since that read, the run's writes go ahead only if none of the registers the
// plan writes changed and the file is still the same image (`SameImage`, when
// given); otherwise every write of the run is refused before anything is
// written. Another program's change to other registers stays in the file.
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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
    // Whether `now` is still the image `read` was, beyond the registers a write
    // covers: its owner's judgement (a sound image of the same device).
    using SameImage = std::function<bool(const IniDocument& read, const IniDocument& now)>;

    explicit DeviceImage(std::filesystem::path file, SameImage sameImage = {});
    const std::filesystem::path& FileName() const { return file_; }

    // While one lives, every run and Snapshot that starts meanwhile is served
    // from one parse of the file: the first of them reads it (or finds the
    // parse in hand still as read).
    class Hold {
    public:
        explicit Hold(const DeviceImage& image);
        // Goes on with the operation of `plan`'s run just ended: the hold's
        // parse is the one that run was served from, as its writes left it.
        // The plan must be idle.
        Hold(const DeviceImage& image, const CommunicationPlan& plan);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        const DeviceImage& image_;
    };

    // The hold's parse while a Hold lasts; else the parse in hand, read again
    // when the file is no longer as read. Null when the file cannot be read or
    // is larger than kMaxImageFileBytes.
    std::shared_ptr<const IniDocument> Snapshot() const;

    // True once, the first time the file on disk is found to differ from the
    // parse last served (it changed, or went, while it was being worked on);
    // false ever after, and before anything was read.
    bool TakeChangeNotice() const;

    // Request `i` (function 3): each register up to the map's last one that has
    // a key gives its value, stamped `now` (the access key's register 0); a
    // missing one sets its word to 2 and keeps its stamp. 0 when none was
    // missing, else 132.
    ModbusResult Read(CommunicationPlan& plan, unsigned i, const IRegisterMap& map, TDateTime now) const;

    // Request `i` (function 16): 131 without a valid "CheckSum"; 132 when a
    // register has no key (nothing is written, `warn` gets the reason), when
    // the file is no longer as its operation read it or changed against the
    // last read of the plan as said above (nothing is written; `warn` gets
    // text 3308 once per run) or when the file cannot be written
    // (`warn` gets the system's reason); else the registers, the checksum
    // (kept the last key of [UserRegs]) and the date go to disk together and
    // the result is 0. The access key's register (found
    // in `map`) needs no key in the image and is never stored.
    ModbusResult Write(const CommunicationPlan& plan, unsigned i, const IRegisterMap& map,
                       const std::function<void(const std::string&)>& warn) const;

    // Whether the run of `plan` just ended had writes refused because the file
    // changed (text 3308): the plan must be idle.
    bool WritesRefused(const CommunicationPlan& plan) const;

private:
    // What one read (or one write) left: the parse and the stamp of its bytes.
    struct Parse;
    using ParsePtr = std::shared_ptr<const Parse>;
    // The run of a plan that has been served, and what from.
    struct Run {
        const CommunicationPlan* plan = nullptr;
        std::uint64_t number = 0;
        ParsePtr parse;
        bool read = false;     // it read registers: its parse is what the plan's next writes are made from
        ParsePtr readBasis;    // the parse of the plan's last run that read
        bool judged = false;   // its writes were held against readBasis
        bool refused = false;  // a write of it was refused (told once)
    };

    // All of these with cacheMutex_ held.
    // The parse in hand while the file is still as read, else a new read.
    ParsePtr Fresh() const;
    // The parse of the operation a request of `plan` (null: a snapshot)
    // belongs to, read when that operation has none yet.
    ParsePtr Served(const CommunicationPlan* plan) const;
    Run& RunOf(const CommunicationPlan& plan) const;
    // Without the lock: whether the file as `now` holds it may take the writes
    // of `plan` that were made from `read`.
    bool KeptSinceRead(const Parse& read, const Parse& now, const CommunicationPlan& plan,
                       const IRegisterMap& map) const;

    std::filesystem::path file_;
    SameImage sameImage_;
    mutable std::mutex cacheMutex_;
    mutable ParsePtr latest_; // the last read, or what the last write left
    mutable int holds_ = 0;
    mutable ParsePtr held_;   // while holds_ > 0: the hold's parse, once it has one
    mutable ParsePtr lastServed_;
    mutable std::vector<Run> runs_; // one per plan served
    mutable bool changeNoticed_ = false;
};
