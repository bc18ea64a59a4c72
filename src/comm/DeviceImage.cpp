#include "comm/DeviceImage.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "device/AccessKey.h"
#include "lib/Exception.h"
#include "lib/ParamFileExceptions.h"
#include "platform/AtomicFile.h"
#include "platform/DateTime.h"
#include "platform/FileEncodingMemory.h"
#include "platform/IniDocument.h"
#include "platform/IniValueText.h"
#include "platform/StringTable.h"

namespace {

constexpr const char* kRegisters = "UserRegs";
constexpr const char* kCheckSum = "CheckSum";
constexpr const char* kConfig = "Config";
constexpr const char* kDateTime = "DateTime";
constexpr std::uint16_t kMissingValueMark = 2; // what a read leaves in a word the image lacks
constexpr long kChecksumModulus = 65536;
constexpr int kChangedBeforeWriteText = 3308; // the file's name follows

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

struct DeviceImage::Parse {
    IniDocument document;
    FileStamp stamp;
};

DeviceImage::DeviceImage(std::filesystem::path file, SameImage sameImage)
    : file_(std::move(file)), sameImage_(std::move(sameImage))
{
}

DeviceImage::Hold::Hold(const DeviceImage& image) : image_(image)
{
    const std::lock_guard lock(image_.cacheMutex_);
    ++image_.holds_;
}

DeviceImage::Hold::Hold(const DeviceImage& image, const CommunicationPlan& plan) : Hold(image)
{
    const std::lock_guard lock(image_.cacheMutex_);
    if (image_.held_)
        return; // an enclosing hold has its parse already
    const auto run = std::find_if(image_.runs_.begin(), image_.runs_.end(),
                                  [&plan](const Run& entry) { return entry.plan == &plan; });
    // Only the run just ended: an older one's parse may be out of date.
    if (run != image_.runs_.end() && run->number == plan.RunNumber())
        image_.held_ = run->parse;
}

DeviceImage::Hold::~Hold()
{
    const std::lock_guard lock(image_.cacheMutex_);
    if (--image_.holds_ == 0)
        image_.held_.reset();
}

DeviceImage::ParsePtr DeviceImage::Fresh() const
{
    if (latest_) {
        const std::optional<FileStamp> now = CurrentFileStamp(file_);
        if (now && now->SameFileState(latest_->stamp) && latest_->stamp.settled)
            return latest_;
    }
    latest_.reset(); // not kept through the read: two big parses at once are one too many
    std::string bytes;
    FileStamp stamp;
    if (ReadFileInto(file_, bytes, kMaxImageFileBytes, &stamp) != 0)
        return nullptr;
    latest_ = std::make_shared<const Parse>(Parse{IniDocument::Parse(bytes, KeptFileEncoding(file_, bytes)), stamp});
    return latest_;
}

DeviceImage::Run& DeviceImage::RunOf(const CommunicationPlan& plan) const
{
    auto run = std::find_if(runs_.begin(), runs_.end(), [&plan](const Run& entry) { return entry.plan == &plan; });
    if (run == runs_.end()) {
        runs_.push_back(Run{&plan, plan.RunNumber(), nullptr, false, nullptr, false, false});
        return runs_.back();
    }
    if (run->number != plan.RunNumber()) {
        // A run that only wrote leaves the plan's writes made from the same read.
        ParsePtr basis = run->read && run->parse ? run->parse : run->readBasis;
        *run = Run{&plan, plan.RunNumber(), nullptr, false, std::move(basis), false, false};
    }
    return *run;
}

DeviceImage::ParsePtr DeviceImage::Served(const CommunicationPlan* plan) const
{
    Run* run = plan != nullptr ? &RunOf(*plan) : nullptr;
    // A run goes on from its own parse even when a hold began under it.
    ParsePtr parse = run != nullptr && run->parse ? run->parse : holds_ > 0 && held_ ? held_ : Fresh();
    if (!parse)
        return nullptr;
    if (run != nullptr)
        run->parse = parse;
    if (holds_ > 0 && !held_)
        held_ = parse;
    lastServed_ = parse;
    return parse;
}

bool DeviceImage::KeptSinceRead(const Parse& read, const Parse& now, const CommunicationPlan& plan,
                                const IRegisterMap& map) const
{
    const std::optional<std::uint16_t> keyRegister = map.AddressOf(kAccessKeyParam);
    bool writesRegisters = false;
    for (unsigned i = 0; i < plan.requestCount && i < kPlanRequests; ++i) {
        if (plan.command[i] != CMD_WRITE_REGISTERS)
            continue;
        for (unsigned k = 0; k < plan.count[i]; ++k) {
            const unsigned reg = plan.address[i] + k;
            if (reg == keyRegister)
                continue; // never stored
            writesRegisters = true;
            if (RegisterValue(read.document, reg) != RegisterValue(now.document, reg))
                return false;
        }
    }
    return !writesRegisters || !sameImage_ || sameImage_(read.document, now.document);
}

bool DeviceImage::WritesRefused(const CommunicationPlan& plan) const
{
    const std::lock_guard lock(cacheMutex_);
    return std::any_of(runs_.begin(), runs_.end(), [&plan](const Run& run) {
        return run.plan == &plan && run.number == plan.RunNumber() && run.refused;
    });
}

std::shared_ptr<const IniDocument> DeviceImage::Snapshot() const
{
    const std::lock_guard lock(cacheMutex_);
    const ParsePtr parse = Served(nullptr);
    return parse ? std::shared_ptr<const IniDocument>(parse, &parse->document) : nullptr;
}

bool DeviceImage::TakeChangeNotice() const
{
    const std::lock_guard lock(cacheMutex_);
    if (changeNoticed_ || !lastServed_)
        return false;
    const std::optional<FileStamp> now = CurrentFileStamp(file_);
    if (now && now->SameFileState(lastServed_->stamp))
        return false;
    changeNoticed_ = true;
    return true;
}

ModbusResult DeviceImage::Read(CommunicationPlan& plan, unsigned i, const IRegisterMap& map, TDateTime now) const
{
    RequireWordsFit(plan, i, "DeviceImage::Read");
    ParsePtr parse;
    {
        const std::lock_guard lock(cacheMutex_);
        parse = Served(&plan);
        RunOf(plan).read = true;
    }
    if (!parse)
        return MODBUS_IMAGE_NO_DATA;
    const IniDocument& image = parse->document;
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
        ParsePtr parse;
        {
            const std::lock_guard cacheLock(cacheMutex_);
            parse = Served(&plan);
        }
        if (!parse)
            return MODBUS_IMAGE_NO_DATA;
        // Writing what the operation read over a file changed since would lose
        // that change, and reading it again would read it once more for every
        // request while it keeps changing.
        const auto stillAsRead = [&] {
            const std::optional<FileStamp> now = CurrentFileStamp(file_);
            return now && now->SameFileState(parse->stamp);
        };
        const auto refuse = [&] {
            bool tell = false;
            {
                const std::lock_guard cacheLock(cacheMutex_);
                tell = !std::exchange(RunOf(plan).refused, true);
            }
            if (tell)
                warn(LoadStr(kChangedBeforeWriteText) + file_.string());
            return MODBUS_IMAGE_NO_DATA;
        };
        if (!stillAsRead())
            return refuse();
        // The first write of a run judges them all, so that a refused save
        // leaves nothing of it in the file.
        ParsePtr basis;
        bool refused = false;
        {
            const std::lock_guard cacheLock(cacheMutex_);
            Run& run = RunOf(plan);
            refused = run.refused;
            if (!std::exchange(run.judged, true))
                basis = run.readBasis;
        }
        if (refused || (basis && basis != parse && !KeptSinceRead(*basis, *parse, plan, map)))
            return refuse();
        IniDocument image = parse->document;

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
        std::string bytes = image.Serialize();
        // A program that takes no lock (a copy under way) may have changed it
        // while a big image was being edited.
        if (!stillAsRead())
            return refuse();
        WriteFileAtomically(file_, bytes);
        // Still under the file's lock: the stamp is the one of what was just
        // written, so the operation goes on from it and no change is told.
        const auto written = std::make_shared<const Parse>(
            Parse{std::move(image), CurrentFileStamp(file_).value_or(FileStamp{})});
        const std::lock_guard cacheLock(cacheMutex_);
        latest_ = written;
        RunOf(plan).parse = written;
        if (holds_ > 0)
            held_ = written;
        lastServed_ = written;
        return MODBUS_OK;
    } catch (const std::runtime_error& error) { // the lock or the file could not be written
        warn(error.what());
        return MODBUS_IMAGE_NO_DATA;
    }
}
