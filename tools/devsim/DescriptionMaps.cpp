/*
 * Builds the simulator's two register maps by loading a numbered description set and copying each
 * filled slot into the map's own, narrower record. Both functions check the set number before they
 * load anything.
 */
#include "DescriptionMaps.h"

#include <stdexcept>
#include <string>

#include "device/DspParametersDescription.h"
#include "device/ParamTableSet.h"
#include "device/TavrinParametersDescription.h"

namespace devsim {
namespace {

// Both ends of a section belong to it. An unlisted section is passed over, but the address still
// counts if a listed one also covers it.
bool InListedSection(const TParametersDescription& description, std::uint32_t address)
{
    for (const TSection& section : description.Sections())
        if (section.listed && address >= section.firstAddress && address <= section.lastAddress)
            return true;
    return false;
}

} // namespace

PmRegisterMap PmMapOfSet(unsigned set)
{
    if (set < 1 || set > kPmSetCount)
        throw std::invalid_argument("the description set must be 1 to " + std::to_string(kPmSetCount));
    TTavrinParametersDescription description;
    description.LoadDescription(set);
    std::vector<PmParamInfo> params;
    for (const tParam& p : description.Slots()) {
        if (p.IsEmpty())
            continue;
        // The last two fields are flags: whether the parameter can be written, and whether its
        // address lies in a listed section.
        params.push_back({p.name, static_cast<std::uint16_t>(p.address), static_cast<std::uint8_t>(p.type),
                          p.access == ACCESS_WRITE, InListedSection(description, p.address)});
    }
    return PmRegisterMap(std::move(params));
}

DspParamMap DspMapOfSet(unsigned set)
{
    if (set < 1 || set > kDspSetCount)
        throw std::invalid_argument("the DSP description set must be 1 to " + std::to_string(kDspSetCount));
    TDspParametersDescription description;
    description.LoadDescription(set);
    std::vector<DspParamInfo> params;
    for (const tParam& p : description.Slots()) {
        if (p.IsEmpty())
            continue;
        // A DSP parameter is known by a one-byte number, and its record carries a length in place
        // of the two flags.
        params.push_back({p.name, static_cast<std::uint8_t>(p.address), static_cast<std::uint8_t>(p.type),
                          static_cast<std::uint8_t>(p.length)});
    }
    return DspParamMap(std::move(params));
}

} // namespace devsim
