#pragma once
// The last known value of every parameter of one register map, by name, each
// with the moment it was stored. Values are raw words; the description tells
// readers how to take them. Main thread only.
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class IniDocument;
class IniFile;
class TParametersDescription;
struct tParam;

// TDateTime: days since 30 December 1899, the fraction the time of day.
using TDateTime = double;
TDateTime NowAsDateTime();

// The raw value of one parameter in the section "UserRegs" of a device image
// (a two-register value low word first). Throws exception_param_not_found when
// its register(s) are absent or not a number, exception_incorrect_param_value
// when one is out of 0..65535 or only one of a pair is there.
std::uint32_t ReadImageValue(const IniDocument& image, const tParam& param);

// The raw 32-bit word of one parameter. A 16-bit register sits in the low half;
// a two-register value holds the register at its address in the low half and
// the next one in the high half; a float is its IEEE-754 bit pattern.
struct tRawValue {
    std::uint32_t word = 0;

    constexpr tRawValue() = default;
    constexpr tRawValue(std::uint32_t value) : word(value) {} // NOLINT: a word is a raw value

    static constexpr tRawValue FromFloat(float value) { return tRawValue(std::bit_cast<std::uint32_t>(value)); }
    static constexpr tRawValue FromShort(std::int16_t value)
    {
        return tRawValue(static_cast<std::uint16_t>(value)); // zero-extended, not sign-extended
    }

    constexpr std::uint16_t AsUShort() const { return static_cast<std::uint16_t>(word); }
    constexpr std::int16_t AsShort() const { return static_cast<std::int16_t>(static_cast<std::uint16_t>(word)); }
    constexpr std::uint32_t AsUInt() const { return word; }
    constexpr std::int32_t AsInt() const { return static_cast<std::int32_t>(word); }
    constexpr float AsFloat() const { return std::bit_cast<float>(word); }

    friend constexpr bool operator==(const tRawValue&, const tRawValue&) = default;
};

struct tParameterValues {
    tRawValue value;
    TDateTime time = 0.0;
};

class TParametersStorage {
public:
    // The store does not own the description, which must outlive it.
    explicit TParametersStorage(const TParametersDescription* description);

    void Clear();
    const TParametersDescription* GetDescription() const { return description_; }

    // Reads of a name without a record give 0 and create nothing.
    tRawValue GetValue(const std::string& name) const;
    TDateTime GetTime(const std::string& name) const;

    // An existing record keeps its time; a new one gets time 0.
    void SetValue(const std::string& name, tRawValue value);
    void SetUShortValue(const std::string& name, std::uint16_t value);
    void SetShortValue(const std::string& name, std::int16_t value); // zero-extended: -1 is 65535
    void SetUIntValue(const std::string& name, std::uint32_t value);
    void SetIntValue(const std::string& name, std::int32_t value);
    void SetFloatValue(const std::string& name, float value); // the bit pattern, no conversion
    // An existing record keeps its value; a new one gets value 0.
    void SetTime(const std::string& name, TDateTime time);

    // Fills the store from the section "UserRegs" of a device image, every
    // parameter of the description in address order. A missing or out-of-range
    // register is shown in a message box and gives false; the parameters loaded
    // before it stay. A null image gives false without a message.
    bool LoadFromDeviceImage(const IniFile* image);

    // Every name with a record, in ascending byte order.
    std::vector<std::string> GetNames() const;

private:
    const TParametersDescription* description_;
    std::map<std::string, tParameterValues> values_; // std::string compares bytes as unsigned
};
