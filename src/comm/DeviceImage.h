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
// The image is read and parsed once and kept while the file stays as it was
// read (FileStamp), so a plan of many requests costs one read of a big image.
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

#include "comm/CommunicationPlan.h"
#include "comm/ModbusResult.h"
#include "comm/RegisterMap.h"
#include "platform/AtomicFile.h"

class IniDocument;

// Far beyond any real image (a full one is well under a megabyte).
constexpr std::uint64_t kMaxImageFileBytes = 64u << 20;

class DeviceImage {
public:
    explicit DeviceImage(std::filesystem::path file);
    const std::filesystem::path& FileName() const { return file_; }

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
    // The parsed image, read again when the file changed; null when it cannot be read.
    std::shared_ptr<const IniDocument> Document() const;

    std::filesystem::path file_;
    mutable std::mutex cacheMutex_;
    mutable FileStamp stamp_;
    mutable std::shared_ptr<const IniDocument> document_;
};
