/*
 * Indexes the parameters by number and by name as positions in the vector, which stay valid when
 * the map is copied; lookups return pointers into that vector, or null.
 */
#include "DspParamMap.h"

namespace devsim {

DspParamMap::DspParamMap(std::vector<DspParamInfo> params) : params_(std::move(params))
{
    for (std::size_t i = 0; i < params_.size(); ++i) {
        // emplace keeps the first entry when a number or name repeats.
        byNumber_.emplace(params_[i].number, i);
        byName_.emplace(params_[i].name, i);
    }
}

const DspParamInfo* DspParamMap::ByNumber(std::uint8_t number) const
{
    const auto it = byNumber_.find(number);
    return it == byNumber_.end() ? nullptr : &params_[it->second];
}

const DspParamInfo* DspParamMap::Find(const std::string& name) const
{
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &params_[it->second];
}

} // namespace devsim
