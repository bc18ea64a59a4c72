#pragma once
// The measuring module's parameters, addressed by number through device command 172.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devsim {

struct DspParamInfo {
    std::string name;
    std::uint8_t number = 0;
    std::uint8_t type = 0;   // bits 5 to 7 of the type-and-length byte
    std::uint8_t length = 0; // value bytes, 1 to 4
};

class DspParamMap {
public:
    DspParamMap() = default;
    explicit DspParamMap(std::vector<DspParamInfo> params);

    const DspParamInfo* ByNumber(std::uint8_t number) const;
    const DspParamInfo* Find(const std::string& name) const;
    const std::vector<DspParamInfo>& Params() const { return params_; }

private:
    std::vector<DspParamInfo> params_;
    std::map<std::uint8_t, std::size_t> byNumber_;
    std::map<std::string, std::size_t> byName_;
};

} // namespace devsim
