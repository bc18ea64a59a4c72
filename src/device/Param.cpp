/*
 * Fills a parameter from its static and text records, then judges by user level whether it may be
 * shown or written, taking the rights of levels 2 and 3 from the text record's flags.
 */
#include "device/Param.h"

#include <algorithm>
#include <iterator>

void tParam::Assign(const tParamStaticRecord& record, const tParamTextRecord& textRecord)
{
    std::copy(std::begin(record.name), std::end(record.name), std::begin(name));
    // Keeps the name terminated whatever the record holds, since later readers scan up to the zero
    // byte.
    name[kParamNameSize - 1] = '\0';
    length = record.length;
    type = record.type;
    access = record.access;
    address = record.address;
    text = textRecord;
}

namespace {
// With flags 0x0201, level 2 gets 2 and level 3 gets 1.
unsigned RightAt(const tParam& param, int userLevel)
{
    switch (userLevel) {
    case 2: return (param.text.flags >> 8) & 0xFF;
    case 3: return param.text.flags & 0xFF;
    default: return 0;
    }
}
} // namespace

bool IsFactoryOnlyParam(const tParam& param)
{
    const std::string_view name(param.name);
    return std::find(std::begin(kFactoryOnlyParams), std::end(kFactoryOnlyParams), name) != std::end(kFactoryOnlyParams);
}

bool IsParamWritable(const tParam& param, int userLevel)
{
    if (userLevel == 2 || userLevel == 3)
        return RightAt(param, userLevel) == 2 && !IsFactoryOnlyParam(param);
    return param.access == ACCESS_WRITE;
}

bool IsParamVisibleAt(const tParam& param, int userLevel)
{
    if (userLevel == 1)
        return true;
    if (userLevel == 2 || userLevel == 3)
        return RightAt(param, userLevel) >= 1;
    return false;
}
