#pragma once
// The built-in maps are authored as one table per module: one row per
// parameter (or section header) with the sets it belongs to. Each set's
// records and text records are derived from that table at compile time, so
// nothing is parsed or assembled at run time.
#include <array>
#include <cstddef>
#include <cstdint>

#include "device/Param.h"
#include "device/ParamTableSet.h"

struct tParamRow {
    const char* name = "";     // parameter name, or a header's short title
    const char* textName = ""; // the text record's name: the name again, or a header's long title
    std::uint32_t type = 0;
    std::uint32_t access = 0;
    std::uint32_t address = 0; // ignored for a header: each set gives its headers the first address past its map
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::uint32_t sets = 0;    // bit k: the row belongs to set k
    const char* ruName = "";
    const char* ruHint = "";
    const char* enName = "";
    const char* enHint = "";
    std::uint32_t altFlagsSets = 0; // sets in which the row has `altFlags` instead of `flags`
    std::uint32_t altFlags = 0;
};

template <typename... Keys>
constexpr std::uint32_t Sets(Keys... keys)
{
    return ((std::uint32_t{1} << keys) | ...);
}

constexpr bool RowInSet(const tParamRow& row, std::uint32_t key)
{
    return (row.sets >> key) & 1U;
}

namespace param_rows_detail {

template <std::size_t N>
constexpr std::size_t CountRows(const tParamRow (&rows)[N], std::uint32_t key)
{
    std::size_t count = 0;
    for (const tParamRow& row : rows)
        count += RowInSet(row, key) ? 1 : 0;
    return count;
}

// The first address past the map: the last parameter's register(s) plus one.
template <std::size_t N>
constexpr std::uint32_t PastTheMap(const tParamRow (&rows)[N], std::uint32_t key)
{
    std::uint32_t past = 0;
    for (const tParamRow& row : rows)
        if (RowInSet(row, key) && !IsSectionHeaderType(row.type))
            past = row.address + (IsTwoRegisterType(row.type) ? 2 : 1);
    return past;
}

constexpr void CopyName(char (&to)[kParamNameSize], const char* from)
{
    std::size_t i = 0;
    for (; from[i] != '\0'; ++i) {
        if (i + 1 >= kParamNameSize)
            throw "a parameter name is longer than its field"; // stops the compilation
        to[i] = from[i];
    }
    to[i] = '\0';
}

} // namespace param_rows_detail

// The records and text records of set `Key` of the table `Rows`, in table order.
template <const auto& Rows, std::uint32_t Key>
struct DerivedParamSet {
    static constexpr std::size_t count = param_rows_detail::CountRows(Rows, Key);

    static constexpr std::array<tParamStaticRecord, count> BuildRecords()
    {
        std::array<tParamStaticRecord, count> out{};
        const std::uint32_t past = param_rows_detail::PastTheMap(Rows, Key);
        std::size_t i = 0;
        for (const tParamRow& row : Rows) {
            if (!RowInSet(row, Key))
                continue;
            tParamStaticRecord& record = out[i++];
            param_rows_detail::CopyName(record.name, row.name);
            record.length = row.length;
            record.type = row.type;
            record.access = row.access;
            record.address = IsSectionHeaderType(row.type) ? past : row.address;
        }
        return out;
    }

    static constexpr std::array<tParamTextRecord, count> BuildTexts()
    {
        std::array<tParamTextRecord, count> out{};
        std::size_t i = 0;
        for (const tParamRow& row : Rows) {
            if (!RowInSet(row, Key))
                continue;
            const bool alt = (row.altFlagsSets >> Key) & 1U;
            out[i++] = tParamTextRecord{row.textName, alt ? row.altFlags : row.flags,
                                        row.ruName, row.ruHint, row.enName, row.enHint};
        }
        return out;
    }

    static constexpr std::array<tParamStaticRecord, count> records = BuildRecords();
    static constexpr std::array<tParamTextRecord, count> texts = BuildTexts();
};

template <const auto& Rows, std::uint32_t Key>
constexpr tParamTableSet MakeParamTableSet(const std::uint32_t* sectionIndexes, std::uint32_t sectionIndexCount)
{
    using Set = DerivedParamSet<Rows, Key>;
    return tParamTableSet{Set::records.data(), static_cast<std::uint32_t>(Set::records.size()),
                          Set::texts.data(), static_cast<std::uint32_t>(Set::texts.size()),
                          sectionIndexes, sectionIndexCount};
}
