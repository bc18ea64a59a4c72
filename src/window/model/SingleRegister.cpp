/*
 * Builds the texts shown beside a register's value from the parameter and the caller's level; it
 * keeps no state and sends nothing to the device.
 */
#include "window/model/SingleRegister.h"

#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

std::string RegisterResultLine(const DateTime& time, const std::string& name, const std::string& outcome)
{
    std::string line = FormatDateTime("hh:nn:ss", time) + " --> ";
    if (!name.empty())
        line += name + " : ";
    return line + outcome;
}

std::string AccessText(const tParam& param, int accessLevel)
{
    return LoadStr(IsParamWritable(param, accessLevel) ? kTextReadWrite : kTextReadOnly);
}

std::string AddressText(const tParam& param, bool dspMap)
{
    std::string text = std::to_string(param.address);
    // The second number is the address plus one, since a two-register value occupies consecutive
    // registers.
    if (!dspMap && IsTwoRegisterType(param.type))
        text += ", " + std::to_string(param.address + 1);
    return text;
}
