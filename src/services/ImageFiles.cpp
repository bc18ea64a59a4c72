/*
 * Turns a parameter store into the text of a ".mbr" or ".dsp" image and reads such a file back
 * into a store. Saving walks the store's description, sums 16-bit words along the way and hands
 * the finished text to an atomic write. Loading looks at the file first, parses it, gathers the
 * values in a staging list with a running sum, and commits the list only once the sum fits. Both
 * formats share LoadImage and differ in the per-parameter reader and the sum test they pass to it.
 * The store's description decides which keys are written and looked for.
 */
#include "services/ImageFiles.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "comm/DeviceImage.h"
#include "device/AccessKey.h"
#include "lib/Exception.h"
#include "platform/AtomicFile.h"
#include "platform/IniDocument.h"
#include "platform/IniValueText.h"
#include "platform/StringTable.h"

namespace {

constexpr const char* kRegisterSection = "UserRegs";
constexpr const char* kDspSection = "DspEeprom";
constexpr const char* kCheckSum = "CheckSum";
constexpr int kNotARegularFileText = 3301;
constexpr int kTooLargeText = 3302;
constexpr int kDumpNamePrefixText = 3310; // "№" before the serial number

// Visits the parameters in description order, which is therefore the order of the lines written
// and of the values staged. Null entries and section headers are skipped. There is no early exit,
// so a callback that has failed must itself ignore the calls that follow.
template <typename Fn>
void ForEachParam(const TParametersDescription& description, Fn&& fn)
{
    for (auto it = description.Begin(); !it.IsEnd(); it.Next()) {
        const tParam* param = it.GetParam();
        if (param != nullptr && !IsSectionHeaderType(param->type))
            fn(*param);
    }
}

// The names are compared as text, not as pointers.
bool IsAccessKey(const tParam& param) { return std::string_view(param.name) == kAccessKeyParam; }

// `lines` must already end in CR LF, and "CheckSum" must stay ahead of [Config] to belong to
// `section`. Lines "10=5" and "11=7" with sum 12 are followed by "CheckSum=12".
std::string ImageText(const char* section, const std::string& lines, std::uint16_t sum, const std::string& dateTime)
{
    return std::string("[") + section + "]\r\n" + lines + kCheckSum + "=" + std::to_string(sum) +
           "\r\n[Config]\r\nDateTime=" + dateTime + "\r\n";
}

FileWriteResult Save(const std::filesystem::path& file, const std::string& text)
{
    // A std::runtime_error becomes a failed result with its text; exceptions of other kinds go on
    // to the caller.
    try {
        WriteFileAtomically(file, text);
        return {};
    } catch (const std::runtime_error& error) {
        return FileWriteResult::Failed(error.what());
    }
}

// The parsed file, or the reason it could not be read.
struct ImageDocument {
    // Empty exactly when `failure` holds the reason; otherwise `failure` keeps its default status,
    // Loaded.
    std::optional<IniDocument> document;
    ImageLoadResult failure;
};

ImageDocument ReadImage(const std::filesystem::path& file)
{
    // This has to come before the read, which opens the file and could block on a FIFO.
    if (std::optional<std::string> refusal = ImageFileRefusal(file))
        return {std::nullopt, {ImageLoadStatus::Unreadable, std::move(*refusal)}};
    std::string bytes;
    if (ReadFileInto(file, bytes, kMaxImageFileBytes) != 0)
        return {std::nullopt, {ImageLoadStatus::Unreadable, "Cannot read file " + file.string() + "!"}};
    return {IniDocument::Parse(bytes), {}};
}

// One key's integer: nullopt with `failure` set when absent or not a number.
std::optional<int> KeyValue(const IniDocument& image, const char* section, std::uint32_t reg,
                            const std::string& missingName, ImageLoadResult& failure)
{
    const std::string key = std::to_string(reg);
    const std::string* text = image.FindValue(section, key);
    if (text == nullptr) {
        // `missingName` may differ from the key: the register loader passes the parameter's first
        // register, the ".dsp" loader the parameter's name.
        failure = {ImageLoadStatus::MissingKey, "Parameter " + missingName + " is not found in file!"};
        return std::nullopt;
    }
    const std::optional<int> value = ParseIniInteger(*text);
    if (!value)
        failure = {ImageLoadStatus::NotANumber, "Value '" + *text + "' of key " + key + " in file is not a number!"};
    return value;
}

// The checksum: nullopt when absent or not a number.
std::optional<int> StoredCheckSum(const IniDocument& image, const char* section)
{
    const std::string* text = image.FindValue(section, kCheckSum);
    return text != nullptr ? ParseIniInteger(*text) : std::nullopt;
}

using StagedValues = std::vector<std::pair<std::string, std::uint32_t>>;

void Commit(const StagedValues& values, TParametersStorage& store)
{
    for (const auto& [name, value] : values)
        store.SetValue(name, value);
}

// One result serves all three check sum failures; its message is the bare key name, not a
// sentence.
const ImageLoadResult kBadCheckSum{ImageLoadStatus::BadCheckSum, "CheckSum"};

// Reads every parameter of the store's description with `readParam` (false:
// the file is refused with its failure), then checks the sum; only a whole,
// sound file reaches the store.
template <typename ReadParam, typename SumFits>
ImageLoadResult LoadImage(const std::filesystem::path& file, const char* section, TParametersStorage& store,
                          ReadParam&& readParam, SumFits&& sumFits)
{
    ImageDocument image = ReadImage(file);
    if (!image.document)
        return image.failure;
    ImageLoadResult failure;
    StagedValues staged;
    std::uint16_t sum = 0;
    bool complete = true;
    // The && stops calling readParam after the first failure, so `failure` keeps the first
    // problem's message although the walk goes on.
    ForEachParam(*store.GetDescription(), [&](const tParam& param) {
        complete = complete && readParam(*image.document, param, staged, sum, failure);
    });
    if (!complete)
        return failure;
    // `sum` is complete only after the whole walk, so a missing key or a bad value is reported
    // ahead of a wrong sum.
    const std::optional<int> checkSum = StoredCheckSum(*image.document, section);
    if (!checkSum || !sumFits(*checkSum, sum))
        return kBadCheckSum;
    // The first change to the store's values: every return above leaves them as they were.
    Commit(staged, store);
    return {};
}

} // namespace

std::optional<std::string> ImageFileRefusal(const std::filesystem::path& file)
{
    // Looked at without opening: opening a FIFO could block.
    std::error_code error;
    // status() follows links, so a link to a regular file passes. A failure lands in `error`
    // instead of being thrown.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status))
        return std::nullopt; // the read says why
    if (!std::filesystem::is_regular_file(status))
        return LoadStr(kNotARegularFileText) + file.string();
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // On failure file_size returns the largest uintmax_t, so without the test of `error` such a
    // file would be called too large. A file of exactly kMaxImageFileBytes passes.
    if (!error && size > kMaxImageFileBytes)
        return LoadStr(kTooLargeText) + file.string();
    return std::nullopt;
}

std::string RegisterImageText(const TParametersStorage& store, const std::string& dateTime)
{
    std::string lines;
    std::uint16_t sum = 0;
    ForEachParam(*store.GetDescription(), [&](const tParam& param) {
        // The access key's value stays out of the file, but its line is still written, as 0, which
        // leaves the sum unaffected.
        const std::uint32_t raw = IsAccessKey(param) ? 0 : store.GetValue(param.name).AsUInt();
        const unsigned words = IsTwoRegisterType(param.type) ? 2 : 1;
        for (unsigned k = 0; k < words; ++k) {
            // Low word first: 0x00012345 at address 10 gives "10=9029" and "11=1" and adds 9030 to
            // the sum. The cast below wraps the sum at 65536, so 65535 + 2 becomes 1.
            const auto word = static_cast<std::uint16_t>(raw >> (16 * k));
            sum = static_cast<std::uint16_t>(sum + word);
            lines += std::to_string(param.address + k) + "=" + std::to_string(word) + "\r\n";
        }
    });
    return ImageText(kRegisterSection, lines, sum, dateTime);
}

FileWriteResult SaveRegisterImage(const std::filesystem::path& file, const TParametersStorage& store)
{
    return Save(file, RegisterImageText(store, DateTimeToStr(DateTime::Now())));
}

ImageLoadResult LoadRegisterImage(const std::filesystem::path& file, TParametersStorage& store)
{
    const auto readParam = [](const IniDocument& image, const tParam& param, StagedValues& staged,
                              std::uint16_t& sum, ImageLoadResult& failure) {
        const unsigned words = IsTwoRegisterType(param.type) ? 2 : 1;
        std::uint32_t raw = 0;
        for (unsigned k = 0; k < words; ++k) {
            const std::uint32_t reg = param.address + k;
            // Only an absent key is passed over: an access key that is present must be a number
            // and counts in the sum, though it is not staged.
            if (IsAccessKey(param) && image.FindValue(kRegisterSection, std::to_string(reg)) == nullptr)
                continue; // images leave the key out or write 0; either way it is not taken
            // A missing second register names the first, the parameter's own.
            const std::optional<int> value =
                KeyValue(image, kRegisterSection, reg, std::to_string(param.address), failure);
            if (!value)
                return false;
            // 65537 counts as 1 and -1 as 65535, in the sum as well as in the value.
            const auto word = static_cast<std::uint16_t>(*value);
            sum = static_cast<std::uint16_t>(sum + word);
            // Reverses the split made in RegisterImageText: words 9029 and 1 join to 0x00012345.
            raw |= static_cast<std::uint32_t>(word) << (16 * k);
        }
        if (!IsAccessKey(param))
            staged.emplace_back(param.name, raw);
        return true;
    };
    // Only the low 16 bits of a value count, but the sum must be below 65536.
    return LoadImage(file, kRegisterSection, store, readParam, [](int checkSum, std::uint16_t sum) {
        // Compared as whole integers, so with a sum of 4 a stored 65540 is refused although its
        // low 16 bits match.
        return checkSum == sum;
    });
}

std::string DspImageText(const TParametersStorage& store, const std::string& dateTime)
{
    std::string lines;
    std::uint16_t sum = 0;
    ForEachParam(*store.GetDescription(), [&](const tParam& param) {
        const std::uint32_t raw = store.GetValue(param.name).AsUInt();
        // Both halves are added: -1 is 0xFFFFFFFF, and 65535 + 65535 = 131070 wraps to 65534. The
        // line itself keeps the sign and ends in "=-1".
        sum = static_cast<std::uint16_t>(sum + (raw & 0xFFFF) + (raw >> 16));
        lines += std::to_string(param.address) + "=" + std::to_string(static_cast<std::int32_t>(raw)) + "\r\n";
    });
    return ImageText(kDspSection, lines, sum, dateTime);
}

FileWriteResult SaveDspImage(const std::filesystem::path& file, const TParametersStorage& store)
{
    return Save(file, DspImageText(store, DateTimeToStr(DateTime::Now())));
}

ImageLoadResult LoadDspImage(const std::filesystem::path& file, TParametersStorage& store)
{
    const auto readParam = [](const IniDocument& image, const tParam& param, StagedValues& staged,
                              std::uint16_t& sum, ImageLoadResult& failure) {
        const std::optional<int> value = KeyValue(image, kDspSection, param.address, param.name, failure);
        if (!value)
            return false;
        // The cast undoes the signed text: "-1" becomes 0xFFFFFFFF again, so the sum comes out as
        // DspImageText computed it.
        const auto raw = static_cast<std::uint32_t>(*value);
        sum = static_cast<std::uint16_t>(sum + (raw & 0xFFFF) + (raw >> 16));
        staged.emplace_back(param.name, raw);
        return true;
    };
    return LoadImage(file, kDspSection, store, readParam, [](int checkSum, std::uint16_t sum) {
        // With a sum of 65534 both 65534 and 131070 pass, since 131070 & 0xFFFF is 65534.
        return (static_cast<unsigned>(checkSum) & 0xFFFF) == sum;
    });
}

std::string ProposedDumpFileName(const TParametersStorage& pmStore, const DateTime& today)
{
    if (!pmStore.GetDescription()->IsParamDefined("SerialNumberDevice"))
        throw Exception("Parameter is not determined; Function SaveToFile");
    // Only the low 16 bits go into the name: a stored 70000 appears as 4464.
    return LoadStr(kDumpNamePrefixText) + std::to_string(pmStore.GetValue("SerialNumberDevice").AsUShort()) + "_" +
           FormatDateTime("dd.mm.yyyy", today);
}
