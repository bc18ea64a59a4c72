#pragma once
// The processor module's holding registers as the device sees them: which
// parameter owns each register, its type, whether it may be written at all and
// whether it lies in a protected section.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace devsim {

struct PmParamInfo {
    std::string name;
    std::uint16_t address = 0;
    std::uint8_t type = 0;      // 0 word, 1 32-bit integer, 2 two characters, 3 float
    bool writable = false;      // access 2
    bool isProtected = false;   // in one of the protected sections
};

class PmRegisterMap {
public:
    PmRegisterMap() = default;
    // `params` in any order; addresses must not overlap.
    explicit PmRegisterMap(std::vector<PmParamInfo> params);

    // Registers 0 to RegisterCount() - 1 exist; the gaps between parameters read as 0.
    std::uint32_t RegisterCount() const { return static_cast<std::uint32_t>(owner_.size()); }
    // The parameter that owns the register (either of a two-register pair); null in a gap.
    const PmParamInfo* Owner(std::uint32_t reg) const;
    const PmParamInfo* Find(const std::string& name) const;
    // In ascending address order.
    const std::vector<PmParamInfo>& Params() const { return params_; }

    static std::uint32_t Width(const PmParamInfo& p) { return (p.type == 1 || p.type == 3) ? 2 : 1; }

private:
    std::vector<PmParamInfo> params_;
    std::vector<int> owner_; // index into params_, -1 for a gap
    std::map<std::string, std::size_t> byName_;
};

} // namespace devsim
