/*
 * Turns one built-in table into address-indexed slots, a name index and a section list in a single
 * pass. Header records open and close sections, and the records between them fill the slots and
 * names. The last record must hold the highest address, because it sets the slot count. Protected
 * sections are marked after the pass, once their indexes exist.
 */
#include "device/ParametersDescriptionLoader.h"

#include <cstring>

#include "lib/Assert.h"

TParametersDescriptionLoader::TParametersDescriptionLoader(const tParamTableSet& set, std::vector<tParam> spare)
    : slots(std::move(spare))
{
    // Drops the lent parameters but keeps their capacity, so nothing old survives the resize
    // below.
    slots.clear();
    KANTRELO_ASSERT(set.recordCount == set.textCount);
    if (set.recordCount == 0)
        return;
    // Records at addresses 0, 1 and 4 give five slots, and 2 and 3 stay default-constructed.
    slots.resize(set.records[set.recordCount - 1].address + 1);

    TSection working;
    bool open = false;
    bool firstPending = true;
    std::uint32_t lastSeen = 0;
    for (std::uint32_t i = 0; i < set.recordCount; ++i) {
        const tParamStaticRecord& record = set.records[i];
        const tParamTextRecord& text = set.texts[i];
        const bool header = IsSectionHeaderType(record.type);
        if (!header)
            KANTRELO_ASSERT(std::strcmp(text.name, record.name) == 0);
        if (header) {
            if (open) {
                working.lastAddress = lastSeen;
                sections.push_back(working);
                firstPending = true;
            }
            working.header.Assign(record, text);
            open = true;
        } else {
            // The sets' own rules keep every record below the slot count; a stray
            // one still must not write past the slots.
            KANTRELO_ASSERT(record.address < slots.size());
            tParam& param = slots[record.address];
            param.Assign(record, text);
            // emplace keeps the first address if a name comes twice.
            names.emplace(param.name, record.address);
            if (open && firstPending) {
                working.firstAddress = record.address;
                firstPending = false;
            }
        }
        lastSeen = record.address;
    }
    // No header follows the last section, so it is closed here.
    if (open) {
        working.lastAddress = lastSeen;
        sections.push_back(working);
    }
    for (std::uint32_t i = 0; i < set.sectionIndexCount; ++i) {
        const std::uint32_t psi = set.sectionIndexes[i];
        KANTRELO_ASSERT(psi < sections.size());
        sections[psi].listed = true;
    }
}
