/*
 * Answers lookups over one loaded parameter map: slots indexed by address, an index from names to
 * addresses, and a list of sections. A search by name goes through the index and then the slots,
 * so Install replaces them together. Iterators hold just this object and an address, and a failed
 * search gives End().
 */
#include "device/ParametersDescription.h"

void TParametersDescription::Install(NameIndex names, std::vector<tParam> slots, std::vector<TSection> sections)
{
    names_ = std::move(names);
    // Must run before slots_ is overwritten: the replaced slots live on here until the next
    // Install, so pointers into them outlast one reload.
    spareSlots_ = std::move(slots_);
    slots_ = std::move(slots);
    sections_ = std::move(sections);
}

const tParam* TParametersDescription::GetParamByName(std::string name) const
{
    if (name.empty())
        return nullptr;
    auto it = names_.find(name);
    return it == names_.end() ? nullptr : GetParamByAddress(it->second);
}

const tParam* TParametersDescription::GetParamByAddress(std::uint32_t address) const
{
    if (address >= slots_.size() || slots_[address].IsEmpty())
        return nullptr;
    return &slots_[address];
}

bool TParametersDescription::IsParamDefined(const std::string& name) const
{
    return GetParamByName(name) != nullptr;
}

std::uint32_t TParametersDescription::GetLastRegisterAddress() const
{
    const tParam* last = GetLastParam();
    if (last == nullptr)
        return 0;
    // A two-register value ends one further: a float at 100 gives 101.
    return last->address + (IsTwoRegisterType(last->type) ? 1 : 0);
}

const tParam* TParametersDescription::GetFirstSlot() const
{
    return slots_.empty() ? nullptr : &slots_.front();
}

const tParam* TParametersDescription::GetLastParam() const
{
    return slots_.empty() ? nullptr : &slots_.back();
}

tParamIterator TParametersDescription::Begin() const
{
    return slots_.empty() ? End() : tParamIterator{this, 0};
}

tParamIterator TParametersDescription::End() const
{
    const tParam* last = GetLastParam();
    // One past the last address is also where Next leaves the last parameter, so a loop can
    // compare against End().
    return tParamIterator{this, last == nullptr ? 0 : last->address + 1};
}

tParamIterator TParametersDescription::Find(const std::string& name) const
{
    const tParam* param = GetParamByName(name);
    return param == nullptr ? End() : tParamIterator{this, param->address};
}

tParamIterator TParametersDescription::FindByAddress(std::uint32_t address) const
{
    const tParam* param = GetParamByAddress(address);
    return param == nullptr ? End() : tParamIterator{this, address};
}

const TSection* TParametersDescription::GetSection(std::size_t index) const
{
    return index < sections_.size() ? &sections_[index] : nullptr;
}

tParamIterator TParametersDescription::GetSectionBegin(std::size_t index) const
{
    const TSection* section = GetSection(index);
    return section == nullptr ? End() : FindByAddress(section->firstAddress);
}

tParamIterator TParametersDescription::GetSectionEnd(std::size_t index) const
{
    const TSection* section = GetSection(index);
    if (section == nullptr)
        return End();
    // The section's last address is inclusive, so one step further gives the exclusive end; if
    // that slot is empty, the search already gives End() and Next changes nothing.
    tParamIterator it = FindByAddress(section->lastAddress);
    it.Next();
    return it;
}

const tParam* TParametersDescription::GetNextWritableParam(int userLevel, const std::string& name) const
{
    tParamIterator it = Find(name);
    // Starts after the named parameter; an unknown name starts at End(), so the result is null.
    for (it.Next(); !it.IsEnd(); it.Next()) {
        const tParam* param = it.GetParam();
        if (param != nullptr && IsParamWritable(*param, userLevel))
            return param;
    }
    return nullptr;
}

bool TParametersDescription::IsParamVisible(const std::string& name, int userLevel) const
{
    const tParam* param = GetParamByName(name);
    return param != nullptr && IsParamVisibleAt(*param, userLevel);
}
