#pragma once
// The two device image files of the dump forms, written whole and read back
// all-or-nothing:
//  - ".mbr", the processor module's registers: section "UserRegs" with one key
//    per register of every parameter in register order (a two-register value
//    low word first), the words in unsigned decimal, then "CheckSum" (the sum
//    of the words modulo 65536); section "Config" with "DateTime";
//  - ".dsp", the measuring module's parameters: section "DspEeprom" with one
//    key per parameter holding its whole 32-bit value in signed decimal, and a
//    "CheckSum" over the low and high halves of every value.
// Both are CR LF texts. File mode reads and writes the same ".mbr" layout.
//
// A load checks the whole file before the store sees any of it, so a damaged
// image changes nothing. The access key's register is written as 0 and never
// taken into a store.
#include <filesystem>
#include <optional>
#include <string>

#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"
#include "lib/FileWriteResult.h"
#include "platform/DateTime.h"

enum class ImageLoadStatus {
    Loaded,
    Unreadable,  // the file cannot be opened or read
    MissingKey,  // a parameter's key is absent: `message` names it
    NotANumber,  // a value is not an integer: `message` names the key
    BadCheckSum, // absent, not a number or not the sum: text 705
};

struct ImageLoadResult {
    ImageLoadStatus status = ImageLoadStatus::Loaded;
    std::string message; // empty when loaded

    bool Loaded() const { return status == ImageLoadStatus::Loaded; }
};

// Why `file` cannot be a device image, for the user: not a regular file (a
// device such as /dev/zero, a FIFO, a folder) or more than kMaxImageFileBytes.
// nullopt when it may be one (or cannot be looked at: reading it tells why).
// The file is not opened.
std::optional<std::string> ImageFileRefusal(const std::filesystem::path& file);

// The ".mbr" text of every parameter of `store`'s description; a parameter
// without a stored value gives 0.
std::string RegisterImageText(const TParametersStorage& store, const std::string& dateTime);
FileWriteResult SaveRegisterImage(const std::filesystem::path& file, const TParametersStorage& store);
// Every register key of the description must be there (the access key's may be
// absent); keys of other registers are ignored; only the low 16 bits of a value count.
ImageLoadResult LoadRegisterImage(const std::filesystem::path& file, TParametersStorage& store);

std::string DspImageText(const TParametersStorage& store, const std::string& dateTime);
FileWriteResult SaveDspImage(const std::filesystem::path& file, const TParametersStorage& store);
// A "CheckSum" above 65535 passes when its low 16 bits match, as the device's
// own tools write it.
ImageLoadResult LoadDspImage(const std::filesystem::path& file, TParametersStorage& store);

// "№<serial>_<dd.mm.yyyy>" ("No" in English), the serial the low 16 bits of the stored
// "SerialNumberDevice". Throws Exception when the map has no such parameter.
std::string ProposedDumpFileName(const TParametersStorage& pmStore, const DateTime& today);
