#include "comm/DeviceImage.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "device/AccessKey.h"
#include "lib/Exception.h"
#include "lib/ParamFileExceptions.h"
#include "platform/AtomicFile.h"
#include "platform/DateTime.h"
#include "platform/FileEncodingMemory.h"
#include "platform/IniDocument.h"
#include "platform/IniValueText.h"

namespace {

constexpr const char* kRegisters = "UserRegs";
constexpr const char* kCheckSum = "CheckSum";
constexpr const char* kConfig = "Config";
constexpr const char* kDateTime = "DateTime";
constexpr std::uint16_t kMissingValueMark = 2; // what a read leaves in a word the image lacks
constexpr long kChecksumModulus = 65536;

std::optional<int> RegisterValue(const IniDocument& image, unsigned reg)
{
    const std::string* text = image.FindValue(kRegisters, std::to_string(reg));
    return text ? ParseIniInteger(*text) : std::nullopt;
}

void RequireWordsFit(const CommunicationPlan& plan, unsigned i, const char* function)
{
    if (i >= kPlanRequests || plan.valueIndex[i] + plan.count[i] > kPlanValues)
        throw Exception(std::string("Values out of the plan! Function ") + function + "().");
}

} // namespace

DeviceImage::DeviceImage(std::filesystem::path file) : file_(std::move(file)) {}

DeviceImage::Hold::Hold(const DeviceImage& image) : image_(image)
{
    const std::lock_guard lock(image_.cacheMutex_);
    ++image_.holds_;
}

DeviceImage::Hold::~Hold()
{
    const std::lock_guard lock(image_.cacheMutex_);
    --image_.holds_;
}

bool DeviceImage::InOperation(const CommunicationPlan* plan) const
{
    if (holds_ > 0)
        return true;
    return plan != nullptr &&
           std::find(runs_.begin(), runs_.end(), std::pair{plan, plan->RunNumber()}) != runs_.end();
}

std::shared_ptr<const IniDocument> DeviceImage::Served(const CommunicationPlan* plan, bool forWrite) const
{
    const bool inOperation = InOperation(plan);
    if (plan != nullptr) {
        const auto run =
            std::find_if(runs_.begin(), runs_.end(), [plan](const auto& entry) { return entry.first == plan; });
        if (run == runs_.end())
            runs_.emplace_back(plan, plan->RunNumber());
        else
            run->second = plan->RunNumber();
    }
    if (document_ && inOperation && !forWrite)
        return document_;
    if (document_) {
        const std::optional<FileStamp> now = CurrentFileStamp(file_);
        if (now && now->SameFileState(stamp_) && (stamp_.settled || inOperation))
            return document_;
    }
    document_.reset();
    std::string bytes;
    if (ReadFileInto(file_, bytes, kMaxImageFileBytes, &stamp_) != 0)
        return nullptr;
    document_ = std::make_shared<const IniDocument>(IniDocument::Parse(bytes, KeptFileEncoding(file_, bytes)));
    return document_;
}

std::shared_ptr<const IniDocument> DeviceImage::Snapshot() const
{
    const std::lock_guard lock(cacheMutex_);
    return Served(nullptr, false);
}

bool DeviceImage::TakeChangeNotice() const
{
    const std::lock_guard lock(cacheMutex_);
    if (changeNoticed_ || !document_)
        return false;
    const std::optional<FileStamp> now = CurrentFileStamp(file_);
    if (now && now->SameFileState(stamp_))
        return false;
    changeNoticed_ = true;
    return true;
}

ModbusResult DeviceImage::Read(CommunicationPlan& plan, unsigned i, const IRegisterMap& map, TDateTime now) const
{
    RequireWordsFit(plan, i, "DeviceImage::Read");
    std::shared_ptr<const IniDocument> document;
    {
        const std::lock_guard lock(cacheMutex_);
        document = Served(&plan, false);
    }
    if (!document)
        return MODBUS_IMAGE_NO_DATA;
    const IniDocument& image = *document;
    const std::optional<std::uint16_t> keyRegister = map.AddressOf(kAccessKeyParam);
    const unsigned first = plan.address[i];
    const unsigned w = plan.valueIndex[i];
    bool missing = false;
    for (unsigned k = 0; k < plan.count[i]; ++k) {
        std::optional<int> value =
            first + k <= map.LastRegisterAddress() ? RegisterValue(image, first + k) : std::nullopt;
        if (first + k == keyRegister)
            value = 0;
        if (!value) {
            plan.values[w + k] = kMissingValueMark;
            missing = true;
            continue;
        }
        plan.values[w + k] = static_cast<std::uint16_t>(*value & 0xFFFF);
        plan.stamps[w + k] = now;
    }
    return missing ? MODBUS_IMAGE_NO_DATA : MODBUS_OK;
}

ModbusResult DeviceImage::Write(const CommunicationPlan& plan, unsigned i, const IRegisterMap& map,
                                const std::function<void(const std::string&)>& warn) const
{
    RequireWordsFit(plan, i, "DeviceImage::Write");
    try {
        const FileLock lock(file_); // keeps other writers of the image out of this read-modify-write
        std::shared_ptr<const IniDocument> document;
        {
            const std::lock_guard cacheLock(cacheMutex_);
            document = Served(&plan, true);
        }
        if (!document)
            return MODBUS_IMAGE_NO_DATA;
        IniDocument image = *document;

        const std::string* checkSumText = image.FindValue(kRegisters, kCheckSum);
        const std::optional<int> checkSum = checkSumText ? ParseIniInteger(*checkSumText) : std::nullopt;
        if (!checkSum || *checkSum < 0)
            return MODBUS_BAD_CRC;

        const std::optional<std::uint16_t> keyRegister = map.AddressOf(kAccessKeyParam);
        const unsigned first = plan.address[i];
        const unsigned w = plan.valueIndex[i];
        long difference = 0;
        bool changed = false;
        for (unsigned k = 0; k < plan.count[i]; ++k) {
            const std::optional<int> old = RegisterValue(image, first + k);
            if (first + k == keyRegister) {
                if (old.value_or(0) != 0) { // a key an older writer left
                    image.SetValue(kRegisters, std::to_string(first + k), "0");
                    difference -= *old;
                    changed = true;
                }
                continue;
            }
            if (!old) {
                warn(ParamNotFoundException.what());
                return MODBUS_IMAGE_NO_DATA;
            }
            const std::uint16_t value = plan.values[w + k];
            image.SetValue(kRegisters, std::to_string(first + k), std::to_string(value));
            difference += static_cast<long>(value) - *old;
            changed = true;
        }
        if (!changed)
            return MODBUS_OK; // only the key: nothing to store
        // Always 0 to 65535: a negative sum would read as "no checksum" next time.
        const long sum = ((*checkSum + difference) % kChecksumModulus + kChecksumModulus) % kChecksumModulus;
        image.DeleteKey(kRegisters, kCheckSum);
        image.SetValue(kRegisters, kCheckSum, std::to_string(sum));
        image.SetValue(kConfig, kDateTime, DateTimeToStr(DateTime::Now()));
        WriteFileAtomically(file_, image.Serialize());
        // Still under the file's lock: the stamp is the one of what was just
        // written, so the operation goes on from it and no change is told.
        const std::lock_guard cacheLock(cacheMutex_);
        document_ = std::make_shared<const IniDocument>(std::move(image));
        stamp_ = CurrentFileStamp(file_).value_or(FileStamp{});
        return MODBUS_OK;
    } catch (const std::runtime_error& error) { // the lock or the file could not be written
        warn(error.what());
        return MODBUS_IMAGE_NO_DATA;
    }
}
