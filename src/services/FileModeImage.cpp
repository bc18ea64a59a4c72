/*
 * Loads a configuration image into a value store and compares two readings of one. Both paths go
 * through SumMatches, which walks the described registers, adds up their words and compares the
 * total with the stored "CheckSum". LoadFileModeImage collects the values on the way, while
 * SameDeviceImage needs just the verdict and then compares the identity parameters.
 */
#include "services/FileModeImage.h"

#include <cstdint>
#include <exception>
#include <optional>

#include "device/AccessKey.h"
#include "device/ParametersDescription.h"
#include "platform/DialogService.h"
#include "platform/IniDocument.h"
#include "platform/IniValueText.h"
#include "platform/StringTable.h"

namespace {

constexpr const char* kRegisters = "UserRegs";
// Default for an absent "CheckSum". It lies above 0xFFFF, the largest 16-bit sum, so it can never
// match.
constexpr int kNoCheckSum = 0x1FFFF;

bool IsAccessKey(const tParam& param) { return std::string_view(param.name) == kAccessKeyParam; }

bool HasKey(const IniDocument& image, std::uint32_t reg)
{
    const std::string* value = image.FindValue(kRegisters, std::to_string(reg));
    return value != nullptr && !value->empty();
}

// Walks the described parameters in register order, summing their words and
// handing each value to `take`; throws the parameter-file exceptions.
template <typename Take>
std::uint16_t WalkImage(const IniDocument& image, const TParametersDescription& description, Take&& take)
{
    std::uint16_t sum = 0;
    for (auto it = description.Begin(); !it.IsEnd(); it.Next()) {
        const tParam* param = it.GetParam();
        if (param == nullptr || IsSectionHeaderType(param->type))
            continue;
        // A missing or empty access key is passed over instead of being read as a bad register. A
        // key that is present still counts in the sum, though LoadFileModeImage does not store it.
        if (IsAccessKey(*param) && !HasKey(image, param->address))
            continue;
        const std::uint32_t raw = ReadImageValue(image, *param);
        // Both 16-bit halves are added and the total wraps at 65536: a raw value of 0x00020003
        // adds 3 + 2 = 5, and 0xFFFF + 5 becomes 4.
        sum = static_cast<std::uint16_t>(sum + (raw & 0xFFFF) + (raw >> 16));
        take(*param, raw);
    }
    return sum;
}

// Whether "CheckSum" is the sum of the described registers; throws the
// parameter-file exceptions for a missing or bad one.
template <typename Take>
bool SumMatches(const IniDocument& image, const TParametersDescription& description, Take&& take)
{
    const std::uint16_t sum = WalkImage(image, description, take);
    const auto stored = static_cast<std::uint32_t>(ReadIniInteger(image, kRegisters, "CheckSum", kNoCheckSum));
    return stored < kNoCheckSum && stored == sum;
}

// What says which device an image is of and how its values are laid out.
constexpr const char* kIdentityParams[] = {"SerialNumberDevice", "HardWareVersion", "HardModification",
                                           "SoftRevision",       "RevisionDay",     "RevisionMonth",
                                           "RevisionYear",       "SoftPlus",        "ModbusMapMode",
                                           "FloatByteOrder"};

template <typename Take>
bool CheckAndTake(const IniDocument* image, const TParametersDescription& description, Take&& take)
{
    // No image is refused without a message, and so is a wrong sum; the message box appears just
    // for an exception.
    if (image == nullptr)
        return false;
    try {
        return SumMatches(*image, description, take);
    } catch (const std::exception& error) {
        Dialogs().MessageBox(error.what(), LoadStr(50), MB_OK | MB_ICONWARNING);
        return false;
    }
}

} // namespace

FileModeImageLoad LoadFileModeImage(const IniDocument* image, TParametersStorage& store)
{
    // Values arrive before the checksum is known, so they gather in a scratch store. The real one
    // is replaced in one assignment after the check, and a refused image leaves it as it was.
    TParametersStorage scratch{store.GetDescription()};
    const TDateTime now = NowAsDateTime();
    const bool sound = CheckAndTake(image, *store.GetDescription(), [&](const tParam& param, std::uint32_t raw) {
        if (IsAccessKey(param))
            return; // the key never enters a store
        scratch.SetValue(param.name, raw);
        scratch.SetTime(param.name, now);
    });
    if (!sound)
        return FileModeImageLoad::Refused;
    store = scratch;
    return FileModeImageLoad::Loaded;
}

bool SameDeviceImage(const IniDocument& read, const IniDocument& now, const TParametersDescription& description)
{
    try {
        // Only the later reading has its sum checked; the callback is empty because the values
        // themselves are not wanted.
        if (!SumMatches(now, description, [](const tParam&, std::uint32_t) {}))
            return false;
        for (const char* name : kIdentityParams) {
            const tParam* param = description.GetParamByName(name);
            // An identity parameter the map lacks is skipped. One differing value is enough to
            // call it another device or layout.
            if (param != nullptr && ReadImageValue(read, *param) != ReadImageValue(now, *param))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false; // a register missing or bad in either
    }
}

DateTime ImageLastChange(const IniDocument& image)
{
    const std::string* text = image.FindValue("Config", "DateTime");
    if (std::optional<DateTime> stored = text ? StrToDateTime(*text) : std::nullopt)
        return *stored;
    // With no date stored, or one that does not parse, the current time stands in, cut to the
    // minute: 14:05:37 becomes 14:05:00.
    DateTime now = DateTime::Now();
    now.second = 0;
    now.millisecond = 0;
    return now;
}
