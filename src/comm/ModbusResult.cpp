/*
 * Turns a transaction's result code into display text by scanning a fixed table of string ids,
 * with a hex fallback for codes the table lacks.
 */
#include "comm/ModbusResult.h"

#include <cstdio>

#include "platform/StringTable.h"

namespace {

struct ResultText {
    ModbusResult result;
    int stringId;
};

// The ids are not in code order: 6, 7, 8 and 10 were added to the table later.
constexpr ResultText kResultTexts[] = {
    {1, 800},   {2, 801},   {3, 802},   {4, 803},   {5, 804},   {6, 811},   {7, 812},   {8, 813},
    {9, 805},   {10, 814},  {128, 806}, {129, 807}, {130, 808}, {131, 809}, {132, 810},
    {133, 827}, {134, 828}, {135, 829}, {136, 831}, {137, 832}, {138, 833},
    {139, 834}, {140, 835}, {141, 836}, {142, 837}, {143, 838},
};

} // namespace

// MODBUS_OK has no entry either, so passing 0 yields "Unknown error code 0x00"; callers test for
// success first if they want other wording.
std::string GetModbusErrorText(ModbusResult result)
{
    for (const ResultText& entry : kResultTexts)
        if (entry.result == result)
            return LoadStr(entry.stringId);
    // The code is one byte, so two digits and the terminator fit; 11 gives "0B".
    char code[8];
    std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(result));
    return std::string("Unknown error code 0x") + code;
}
