/*
 * Builds two indexes over the sorted parameter list, one from register number to parameter and one
 * from name to parameter. Both hold positions in params_, so the list must not be reordered or
 * resized once they are built.
 */
#include "PmRegisterMap.h"

#include <algorithm>
#include <stdexcept>

namespace devsim {

PmRegisterMap::PmRegisterMap(std::vector<PmParamInfo> params) : params_(std::move(params))
{
    std::sort(params_.begin(), params_.end(),
              [](const PmParamInfo& a, const PmParamInfo& b) { return a.address < b.address; });
    // The highest end address sets the register count: a last float at 100 gives 102 registers, 0
    // to 101.
    std::uint32_t end = 0;
    for (const auto& p : params_)
        end = std::max(end, p.address + Width(p));
    owner_.assign(end, -1);
    for (std::size_t i = 0; i < params_.size(); ++i) {
        const auto& p = params_[i];
        for (std::uint32_t r = p.address; r < p.address + Width(p); ++r) {
            if (owner_[r] != -1)
                throw std::invalid_argument("register " + std::to_string(r) + " is owned twice");
            owner_[r] = static_cast<int>(i);
        }
        // If a name occurs twice, emplace keeps the entry with the lower address.
        byName_.emplace(p.name, i);
    }
}

const PmParamInfo* PmRegisterMap::Owner(std::uint32_t reg) const
{
    if (reg >= owner_.size() || owner_[reg] < 0)
        return nullptr;
    return &params_[static_cast<std::size_t>(owner_[reg])];
}

const PmParamInfo* PmRegisterMap::Find(const std::string& name) const
{
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &params_[it->second];
}

} // namespace devsim
