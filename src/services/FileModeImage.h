#pragma once
// The entry check of file mode: a ".mbr" register image proves complete and
// unchanged before any of its values reach the processor module's store.
//
// Every described register must be present and within 0..65535 (the access
// key's register may be absent, as image writers leave it out or write 0),
// and "CheckSum" of [UserRegs] must equal the 16-bit wrapping sum of them. A
// missing register or a bad value is shown in a message box with the
// exception's text; a wrong or absent check sum is only reported by the
// result, so the caller's journal line is the one report.
//
// Both work on one parse of the image, the one the worker serves file mode
// from (DeviceImage::Snapshot), so that the entry reads the file once.
#include "device/ParametersStorage.h"
#include "platform/DateTime.h"

class TParametersDescription;

class IniDocument;

enum class FileModeImageLoad {
    Loaded,
    Refused, // a register missing or out of range, or the check sum: text 125
};

// The check (a null image fails it), then every described value but the access key into `store`,
// stamped now. The values are gathered in a scratch store and replace the
// store's records only when the whole image passed, so a refused image
// changes nothing.
FileModeImageLoad LoadFileModeImage(const IniDocument* image, TParametersStorage& store);

// Whether `now` is still the image `read` was, for a write made from `read`:
// it passes the entry's check (silently) and names the same device with its
// values laid out the same way (serial number, firmware versions, register map
// and float byte order). An image that no longer does was broken or replaced.
bool SameDeviceImage(const IniDocument& read, const IniDocument& now, const TParametersDescription& description);

// "DateTime" of [Config] in the form the image writers write it; the present
// time to the minute when absent or unreadable.
DateTime ImageLastChange(const IniDocument& image);
