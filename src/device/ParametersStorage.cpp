#include "device/ParametersStorage.h"

#include <chrono>
#include <ctime>
#include <exception>

#include "device/ParametersDescription.h"
#include "lib/ParamFileExceptions.h"
#include "platform/DialogService.h"
#include "platform/IniDocument.h"
#include "platform/IniFile.h"
#include "platform/IniValueText.h"
#include "platform/StringTable.h"

namespace {

// Days from 30 December 1899 to 1 January 1970.
constexpr double kUnixEpochAsDateTime = 25569.0;

// What a register read gives for a key that is absent or not a number.
constexpr int kMissingRegister = 0x10000;

std::uint32_t ReadRegister(const IniDocument& image, std::uint32_t address)
{
    return static_cast<std::uint32_t>(ReadIniInteger(image, "UserRegs", std::to_string(address), kMissingRegister));
}

} // namespace

std::uint32_t ReadImageValue(const IniDocument& image, const tParam& param)
{
    if (IsTwoRegisterType(param.type)) {
        const std::uint32_t low = ReadRegister(image, param.address);
        const std::uint32_t high = ReadRegister(image, param.address + 1);
        if (low < 0x10000 && high < 0x10000)
            return low | (high << 16);
        if (low == 0x10000 && high == 0x10000)
            throw ParamNotFoundException;
        throw IncorrectParamValueException; // one register missing, or one out of range
    }
    const std::uint32_t word = ReadRegister(image, param.address);
    if (word < 0x10000)
        return word;
    if (word == 0x10000)
        throw ParamNotFoundException;
    throw IncorrectParamValueException;
}

namespace {

// The program's title in the current language, the caption of every message box.
std::string MessageBoxCaption()
{
    return LoadStr(50);
}

} // namespace

TDateTime NowAsDateTime()
{
    // Sub-second: a store takes an answer only when it is newer than the
    // stored one, so whole seconds would drop every second answer of a fast poll.
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const std::time_t now = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    std::tm local{};
    localtime_r(&now, &local);
    // The VCL date-time counts local days, so the zone offset goes into the count.
    const double seconds = std::chrono::duration<double>(since).count() + static_cast<double>(local.tm_gmtoff);
    return kUnixEpochAsDateTime + seconds / 86400.0;
}

TParametersStorage::TParametersStorage(const TParametersDescription* description) : description_(description)
{
    Clear();
}

void TParametersStorage::Clear()
{
    values_.clear();
}

tRawValue TParametersStorage::GetValue(const std::string& name) const
{
    auto it = values_.find(name);
    return it == values_.end() ? tRawValue{} : it->second.value;
}

TDateTime TParametersStorage::GetTime(const std::string& name) const
{
    auto it = values_.find(name);
    return it == values_.end() ? 0.0 : it->second.time;
}

void TParametersStorage::SetValue(const std::string& name, tRawValue value)
{
    values_[name].value = value;
}

void TParametersStorage::SetUShortValue(const std::string& name, std::uint16_t value)
{
    SetValue(name, tRawValue(value));
}

void TParametersStorage::SetShortValue(const std::string& name, std::int16_t value)
{
    SetValue(name, tRawValue::FromShort(value));
}

void TParametersStorage::SetUIntValue(const std::string& name, std::uint32_t value)
{
    SetValue(name, tRawValue(value));
}

void TParametersStorage::SetIntValue(const std::string& name, std::int32_t value)
{
    SetValue(name, tRawValue(static_cast<std::uint32_t>(value)));
}

void TParametersStorage::SetFloatValue(const std::string& name, float value)
{
    SetValue(name, tRawValue::FromFloat(value));
}

void TParametersStorage::SetTime(const std::string& name, TDateTime time)
{
    values_[name].time = time;
}

bool TParametersStorage::LoadFromDeviceImage(const IniFile* image)
{
    if (image == nullptr)
        return false;
    const std::shared_ptr<const IniDocument> document = image->Snapshot(); // one state of the file for every value
    try {
        for (auto it = description_->Begin(); !it.IsEnd(); it.Next()) {
            const tParam* param = it.GetParam();
            if (param == nullptr)
                continue;
            SetValue(param->name, ReadImageValue(*document, *param));
            SetTime(param->name, NowAsDateTime());
        }
        return true;
    } catch (const std::exception& e) {
        Dialogs().MessageBox(e.what(), MessageBoxCaption(), MB_OK);
        return false;
    }
}

std::vector<std::string> TParametersStorage::GetNames() const
{
    std::vector<std::string> names;
    names.reserve(values_.size());
    for (const auto& entry : values_)
        names.push_back(entry.first);
    return names;
}
