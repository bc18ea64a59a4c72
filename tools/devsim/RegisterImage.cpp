/*
 * Converts between the model's registers and the INI text of an image. Saving walks the parameters
 * in address order, writing and summing each word. Loading parses the file into a key map, walks
 * the same parameters to collect and sum their words, and compares the sum with the stored one.
 * Only then does it write to the model, so every failure it detects itself leaves the registers as
 * they were.
 */
#include "RegisterImage.h"

#include <cctype>
#include <charconv>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "FlowmeterModel.h"
#include "platform/AtomicFile.h"

namespace devsim {
namespace {

// Left out when an image is loaded, though its word still counts in the checksum.
constexpr const char* kAccessKey = "SensorData_AccessKey";

std::string Trim(const std::string& text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    // The cast is needed because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Keys of section "UserRegs", lower-cased, with their texts.
std::map<std::string, std::string> ReadUserRegs(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read register image " + file.string());
    std::map<std::string, std::string> keys;
    std::string line;
    bool inUserRegs = false;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so getline leaves the CR of each line end; Trim takes
        // it off.
        line = Trim(line);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[') {
            // Any other section header turns collecting off, so keys of "Config" never mix with
            // the registers.
            inUserRegs = Lower(line) == "[userregs]";
            continue;
        }
        const auto eq = line.find('=');
        // The first of several equal keys wins, as emplace does not overwrite.
        if (inUserRegs && eq != std::string::npos)
            keys.emplace(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
    }
    return keys;
}

std::optional<long long> ParseInteger(const std::string& text)
{
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "12a" and an empty text are both refused.
    if (ec != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string NowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return text;
}

} // namespace

std::string RegisterImageText(const FlowmeterModel& model, const std::string& dateTime)
{
    std::ostringstream out;
    out << "[UserRegs]\r\n";
    std::uint16_t sum = 0;
    // Gaps between parameters have no owner, so they are neither written nor summed.
    for (const PmParamInfo& p : model.Pm().Params()) {
        for (std::uint32_t reg = p.address; reg < p.address + PmRegisterMap::Width(p); ++reg) {
            const std::uint16_t word = model.ReadableWord(reg);
            // The cast back to 16 bits gives the modulo 65536 sum: 65535 + 2 becomes 1.
            sum = static_cast<std::uint16_t>(sum + word);
            out << reg << '=' << word << "\r\n";
        }
    }
    out << "CheckSum=" << sum << "\r\n[Config]\r\nDateTime=" << dateTime << "\r\n";
    return out.str();
}

void SaveRegisterImage(const FlowmeterModel& model, const std::filesystem::path& file)
{
    WriteFileAtomically(file, RegisterImageText(model, NowText()));
}

void LoadRegisterImage(FlowmeterModel& model, const std::filesystem::path& file)
{
    const auto keys = ReadUserRegs(file);
    // Holds the words until the checksum has passed; writing them in the loop below could leave
    // the model half loaded.
    std::vector<std::pair<std::uint32_t, std::uint16_t>> words;
    std::uint16_t sum = 0;
    for (const PmParamInfo& p : model.Pm().Params()) {
        for (std::uint32_t reg = p.address; reg < p.address + PmRegisterMap::Width(p); ++reg) {
            // Keys match as plain decimal text, so a key "007" does not stand for register 7.
            // Numeric keys outside the map are ignored and stay out of the sum.
            const auto it = keys.find(std::to_string(reg));
            if (it == keys.end())
                throw std::runtime_error(file.string() + ": register " + std::to_string(reg) + " (" + p.name +
                                         ") is missing");
            const auto value = ParseInteger(it->second);
            if (!value)
                throw std::runtime_error(file.string() + ": register " + std::to_string(reg) + " is not a number");
            const auto word = static_cast<std::uint16_t>(*value);
            sum = static_cast<std::uint16_t>(sum + word);
            if (p.name != kAccessKey)
                words.emplace_back(reg, word);
        }
    }
    const auto check = keys.find("checksum");
    const auto stored = check == keys.end() ? std::nullopt : ParseInteger(check->second);
    // The stored number is compared at full width: 70000 does not match a sum of 4464, although
    // the two are equal modulo 65536.
    if (!stored || *stored != sum)
        throw std::runtime_error(file.string() + ": the checksum does not match the registers");
    for (const auto& [reg, word] : words)
        model.SetRegister(reg, word);
}

} // namespace devsim
