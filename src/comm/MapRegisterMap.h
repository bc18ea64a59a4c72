/*
 * Add fills two tables, address to type and name to address; each lookup reads one of them and
 * gives nullopt for what was never added.
 */
#pragma once
// A register map from a plain table: for the fuzzer, benchmarks and tests
// that need a few typed registers without a whole device description.
#include <map>
#include <string>

#include "comm/RegisterMap.h"

class MapRegisterMap : public IRegisterMap {
public:
    struct Entry {
        std::string name;
        std::uint16_t address;
        std::uint32_t type;
    };
    MapRegisterMap() = default;
    MapRegisterMap(std::initializer_list<Entry> entries)
    {
        for (const Entry& e : entries)
            Add(e.name, e.address, e.type);
    }
    // An address added again takes the new type, and its earlier name still leads to it; a name
    // added again moves, but its old address stays typed.
    void Add(const std::string& name, std::uint16_t address, std::uint32_t type)
    {
        byAddress_[address] = type;
        byName_[name] = address;
    }

    std::optional<std::uint32_t> TypeAt(std::uint16_t reg) const override
    {
        const auto it = byAddress_.find(reg);
        return it == byAddress_.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::uint16_t> AddressOf(const std::string& name) const override
    {
        const auto it = byName_.find(name);
        return it == byName_.end() ? std::nullopt : std::optional(it->second);
    }
    std::uint32_t LastRegisterAddress() const override
    {
        // An empty map gives 0, as does a lone one-register entry at 0.
        if (byAddress_.empty())
            return 0;
        const auto& [address, type] = *byAddress_.rbegin();
        // The last key is the highest; REG_TYPE_FLOAT at 10 gives 11, its second register.
        return address + (type == REG_TYPE_INT32 || type == REG_TYPE_FLOAT ? 1u : 0u);
    }

private:
    std::map<std::uint16_t, std::uint32_t> byAddress_;
    std::map<std::string, std::uint16_t> byName_;
};
