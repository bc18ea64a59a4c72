/*
 * Checks the conversion of typed text to a register's raw value: the parameter's type decides how
 * the text is read, and text that does not fit throws.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "device/Param.h"
#include "lib/Exception.h"
#include "pages/model/SingleRegisterRun.h"

namespace {
// Sets just the name and the type, which is what these conversions are tested on.
tParam Param(std::uint32_t type)
{
    tParam param;
    std::strcpy(param.name, "P");
    param.type = type;
    return param;
}
} // namespace

TEST(RegisterText, TypedTextsBecomeRawValuesByType)
{
    struct Case {
        std::uint32_t type;
        const char* text;
        std::uint32_t raw;
    };
    // Negative numbers become two's complement in the register's own width: -2 is 0xFFFE in 16
    // bits. Characters fill the high byte first, and a single one is padded with a space, so A
    // gives 0x4120. Floats keep their bit pattern and accept either separator.
    for (const Case& c : {Case{PM_TYPE_UINT16, "430", 430}, Case{PM_TYPE_UINT16, "-1", 0xFFFF},
                          Case{PM_TYPE_INT32, "-2", 0xFFFFFFFEu}, Case{PM_TYPE_CHARS, "AB", 0x4142},
                          Case{PM_TYPE_CHARS, "A", 0x4120}, Case{PM_TYPE_FLOAT, "1.5", std::bit_cast<std::uint32_t>(1.5f)},
                          Case{PM_TYPE_FLOAT, "1,5", std::bit_cast<std::uint32_t>(1.5f)},
                          Case{DSP_TYPE_UINT8, "255", 255}, Case{DSP_TYPE_INT16, "-2", 0xFFFE},
                          Case{DSP_TYPE_UINT32, "4000000000", 4000000000u}}) {
        std::string text = c.text;
        EXPECT_EQ(PlainRegisterTextToRaw(Param(c.type), text).AsUInt(), c.raw) << c.type << " " << c.text;
    }
}

TEST(RegisterText, TextsOutsideTheRegisterAreRefused)
{
    struct Case {
        std::uint32_t type;
        const char* text;
    };
    // 65536, 256 and 40000 lie beyond their types' limits. 1e9 would fit a float, yet it is
    // refused too.
    for (const Case& c : {Case{PM_TYPE_UINT16, "65536"}, Case{PM_TYPE_UINT16, "12x"}, Case{PM_TYPE_UINT16, ""},
                          Case{PM_TYPE_FLOAT, "abc"}, Case{PM_TYPE_FLOAT, "1e9"}, Case{DSP_TYPE_UINT8, "256"},
                          Case{DSP_TYPE_INT16, "40000"}, Case{PM_TYPE_SECTION, "1"}}) {
        std::string text = c.text;
        EXPECT_THROW(PlainRegisterTextToRaw(Param(c.type), text), Exception) << c.type << " " << c.text;
    }
}
