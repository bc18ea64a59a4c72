// The ten processor-module description sets and their registry.
#include "device/ParamRows.h"

namespace {

constexpr std::uint32_t kAllSets = 0x7FE; // sets 1 to 10

constexpr std::uint32_t SetsFrom(std::uint32_t first)
{
    return kAllSets & ~((std::uint32_t{1} << first) - 1);
}

constexpr std::uint32_t SetsUpTo(std::uint32_t last)
{
    return kAllSets & ((std::uint32_t{1} << (last + 1)) - 1);
}

constexpr tParamRow Row(const char* name, std::uint32_t type, std::uint32_t access, std::uint32_t address,
                        std::uint32_t flags, std::uint32_t sets, const char* ruName, const char* ruHint,
                        const char* enName, const char* enHint)
{
    return tParamRow{name, name, type, access, address, 0, flags, sets, ruName, ruHint, enName, enHint};
}

// A processor-module header keeps its short title as its name and a long
// title framed by dashes in its text record; its short names and hints are empty.
constexpr tParamRow Header(const char* title, const char* longTitle, std::uint32_t flags, std::uint32_t sets)
{
    return tParamRow{title, longTitle, PM_TYPE_SECTION, ACCESS_READ, 0, 0, flags, sets};
}

#include "device/PmParamRows.inc"

// Every set lists the protected sensor data and the protected flow-correction points.
constexpr std::uint32_t kProtectedSections[] = {0, 1};

template <std::uint32_t Key>
constexpr tParamTableSet PmSet()
{
    return MakeParamTableSet<kPmParamRows, Key>(kProtectedSections, 2);
}

// Sets 1 to 4 and sets 5 and 6 have the same parameters; the keys still
// differ in their event and menu lists.
constexpr tParamTableSet kSet1 = PmSet<1>();
constexpr tParamTableSet kSet5 = PmSet<5>();
constexpr tParamTableSet kSet7 = PmSet<7>();
constexpr tParamTableSet kSet8 = PmSet<8>();
constexpr tParamTableSet kSet9 = PmSet<9>();
constexpr tParamTableSet kSet10 = PmSet<10>();

constexpr tRegRecord kRegistry[kPmSetCount] = {
    {1, &kSet1}, {2, &kSet1}, {3, &kSet1}, {4, &kSet1}, {5, &kSet5},
    {6, &kSet5}, {7, &kSet7}, {8, &kSet8}, {9, &kSet9}, {10, &kSet10},
};

} // namespace

const tRegRecord* FindRegRecord(std::uint32_t key)
{
    for (const tRegRecord& record : kRegistry)
        if (record.key == key)
            return &record;
    return nullptr;
}

const tParamTableSet* PmParamTableSet(std::uint32_t key)
{
    const tRegRecord* record = FindRegRecord(key);
    return record == nullptr ? nullptr : record->paramSet;
}
