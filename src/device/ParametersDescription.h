#pragma once
// The register map of one device module: named parameters by register address,
// with their sections. Lookups never throw: absence is null, false or End().
// Pointers and iterators are valid until the next LoadDescription.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device/Param.h"
#include "device/ParamIterator.h"
#include "device/Section.h"

#ifndef KANTRELO_ACCESS_LEVEL
#define KANTRELO_ACCESS_LEVEL 3
#endif

class TParametersDescription {
public:
    using NameIndex = std::map<std::string, std::uint32_t>;

    virtual ~TParametersDescription() = default;
    // Replaces the name index, the slots and the sections with the set of `key`.
    virtual void LoadDescription(unsigned key) = 0;

    const tParam* GetParamByName(std::string name) const;
    const tParam* GetParamByAddress(std::uint32_t address) const;
    bool IsParamDefined(const std::string& name) const;
    // The highest register used: the last parameter's address, plus 1 for a
    // two-register type. 0 for a description without slots.
    std::uint32_t GetLastRegisterAddress() const;
    const tParam* GetFirstSlot() const;
    const tParam* GetLastParam() const;

    tParamIterator Begin() const;
    tParamIterator End() const;
    tParamIterator Find(const std::string& name) const;
    tParamIterator FindByAddress(std::uint32_t address) const;

    std::size_t GetSectionsCount() const { return sections_.size(); }
    const TSection* GetSection(std::size_t index) const;
    tParamIterator GetSectionBegin(std::size_t index) const;
    tParamIterator GetSectionEnd(std::size_t index) const;

    // The first parameter after `name` in address order that is writable at
    // `userLevel`; null when none or when the name is unknown.
    const tParam* GetNextWritableParam(int userLevel, const std::string& name) const;
    // Visibility at a user level (the program passes its AccessLevel); false for an unknown name.
    bool IsParamVisible(const std::string& name, int userLevel = KANTRELO_ACCESS_LEVEL) const;

    // Read access for tests and tools; the slots are indexed by address.
    const std::vector<tParam>& Slots() const { return slots_; }
    const std::vector<TSection>& Sections() const { return sections_; }
    const NameIndex& Names() const { return names_; }

    // range-for over the used slots
    tParamIterator begin() const { return Begin(); }
    tParamIterator end() const { return End(); }

protected:
    TParametersDescription() = default;
    void Install(NameIndex names, std::vector<tParam> slots, std::vector<TSection> sections);
    // The storage of the slots replaced by the last Install, for the next loader.
    std::vector<tParam> TakeSpareSlots() { return std::move(spareSlots_); }

private:
    NameIndex names_;
    std::vector<tParam> slots_;
    std::vector<TSection> sections_;
    std::vector<tParam> spareSlots_;
};
