/*
 * Checks how text typed by a user becomes the raw 32-bit word of a parameter, and which texts are
 * refused. PmTextToRaw is driven with a type, a format and a text, MmTextToRaw with a type and a
 * text. Table rows expect either an exact word or a thrown Exception, whose message Refusal turns
 * into a string to compare. ParseDottedVersion is also called directly with texts it must refuse.
 */
#include "window/binding/TextToValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "device/Param.h"
#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"

namespace {
// Fills in only the name and the type code, so a row's result is set by its type, format and text.
tParam Param(std::uint32_t type)
{
    tParam param;
    std::strcpy(param.name, "P");
    param.type = type;
    return param;
}

// A refused row without a message passes on any Exception; with one, the text must match exactly.
struct Case {
    std::uint32_t type;
    const char* format;
    const char* text;
    std::optional<std::uint32_t> raw; // nullopt: refused
    const char* message = "";         // the refusal's text, when given
};

class TextToValue : public ::testing::Test {
protected:
    // The float rows expect 1,5 and 1.5 to give the same word, so the separators are set up before
    // any conversion.
    void SetUp() override { InitDecimalSeparators(); }

    // Returns "accepted" when nothing is thrown, so callers must first rule out that word. Only
    // Exception is caught; another type would escape and fail the test.
    static std::string Refusal(const std::function<void()>& convert)
    {
        try {
            convert();
        } catch (const Exception& e) {
            return e.what();
        }
        return "accepted";
    }
};

TEST_F(TextToValue, ProcessorModuleTextsByTypeAndFormat)
{
    const float oneAndHalf = 1.5f;
    std::uint32_t oneAndHalfBits = 0;
    // A float's word is its bit pattern, not its rounded number: 1.5 gives 0x3FC00000.
    std::memcpy(&oneAndHalfBits, &oneAndHalf, 4);
    // Characters pack with the first in the high byte: AB is 0x4142, a lone A is padded to 0x4120,
    // a third letter is dropped, and Ж or a tab turns into a space. With 20%02d the literal 20 is
    // matched and 07 read. The text 70000 fails differently by format: %04d stops after four
    // digits and leaves one over, while %d reads it whole and then meets the 16-bit bounds.
    const Case cases[] = {
        {PM_TYPE_FLOAT, "", "NaN", kNanPattern},
        {PM_TYPE_FLOAT, "", "nan", kNanPattern},
        {PM_TYPE_FLOAT, "0.00", "1,5", oneAndHalfBits},
        {PM_TYPE_FLOAT, "", "1.5", oneAndHalfBits},
        {PM_TYPE_FLOAT, "", "200000000", std::nullopt},
        {PM_TYPE_FLOAT, "", "abc", std::nullopt, "Недопустимое значение: abc"},
        {PM_TYPE_CHARS, "", "AB", 0x4142},
        {PM_TYPE_CHARS, "", "A", 0x4120},
        {PM_TYPE_CHARS, "", "ABC", 0x4142},
        {PM_TYPE_CHARS, "", "Жx", 0x2078},
        {PM_TYPE_CHARS, "", "\tB", 0x2042},
        {PM_TYPE_UINT16, "0x%04X", "0x1A2B", 6699},
        {PM_TYPE_UINT16, "0x%04X", "1A2B", std::nullopt, "Строка 1A2B не является числом в формате 0x%04X"},
        {PM_TYPE_UINT16, "20%02d", "2007", 7},
        {PM_TYPE_UINT16, "%04d", "-5", 0xFFFB},
        {PM_TYPE_UINT16, "%04d", "70000", std::nullopt, "Строка 70000 не является числом в формате %04d"},
        {PM_TYPE_UINT16, "%d", "70000", std::nullopt, "70000 выходит за пределы допустимых значений: -32768..65535"},
        {PM_TYPE_UINT16, "%s", "12", 12}, // a refused format reads as none
        {PM_TYPE_UINT16, "", "65535", 65535},
        {PM_TYPE_UINT16, "", "-1", 0xFFFF},
        {PM_TYPE_UINT16, "", "70000", std::nullopt, "70000 выходит за пределы допустимых значений: -32768..65535"},
        {PM_TYPE_UINT16, "", "12,5", std::nullopt, "Недопустимое значение: 12,5"},
        {PM_TYPE_INT32, "", "2147483647", 2147483647},
        {PM_TYPE_INT32, "", "-2147483647", 0x80000001},
        {PM_TYPE_INT32, "", "-2147483648", std::nullopt},
        {PM_TYPE_INT32, "0x%04X", "0xFFFFFFFF", std::nullopt}, // four digits read, four dropped
        {PM_TYPE_INT32, "0x%X", "0xFFFFFFFF", 0xFFFFFFFF},
        {PM_TYPE_INT32, "%d", "-2147483648", 0x80000000},                 // a format sets no bounds
        {PM_TYPE_INT32, "%u", "4294967296", std::nullopt},                // but never wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.format);
        std::string text = c.text;
        const tParam param = Param(c.type);
        // Tests whether a word is given, not whether it is nonzero, so an expected 0 is still
        // compared.
        if (c.raw) {
            EXPECT_EQ(PmTextToRaw(param, c.format, text).word, *c.raw);
        } else {
            const std::string message = Refusal([&] { PmTextToRaw(param, c.format, text); });
            EXPECT_NE(message, "accepted");
            if (*c.message) {
                EXPECT_EQ(message, c.message);
            }
        }
    }
    // The edit then shows what was written.
    std::string text = "A";
    // The text is passed by reference and rewritten to the padded form, matching the stored
    // 0x4120.
    PmTextToRaw(Param(PM_TYPE_CHARS), "", text);
    EXPECT_EQ(text, "A ");
}

TEST_F(TextToValue, MeasuringModuleBoundsPerTypeCode)
{
    // Negative 16-bit values stay sign-extended here: -32768 gives 0xFFFF8000, whereas the
    // processor module's -5 gives 0xFFFB. A dotted text puts its first number in the low byte, the
    // second above it and the third as an ASCII digit: 1.2.3 gives 01, 02, then 0x33. Type 99 is
    // not refused; it yields 0.
    const Case cases[] = {
        {DSP_TYPE_FLOAT, "", "-100000000", 0xCCBEBC20},
        {DSP_TYPE_FLOAT, "", "1e9", std::nullopt},
        {DSP_TYPE_INT32, "", "-2000000000", static_cast<std::uint32_t>(-2000000000)},
        {DSP_TYPE_INT32, "", "2000000001", std::nullopt},
        {DSP_TYPE_UINT32, "", "3000000000", 3000000000u},
        {DSP_TYPE_UINT32, "", "4000000001", std::nullopt},
        {DSP_TYPE_UINT32, "", "-1", std::nullopt},
        {DSP_TYPE_UINT16, "", "65535", 65535},
        {DSP_TYPE_UINT16, "", "65536", std::nullopt, "65536 выходит за пределы допустимых значений: 0..65535"},
        {DSP_TYPE_INT16, "", "-32768", static_cast<std::uint32_t>(-32768)},
        {DSP_TYPE_INT16, "", "32768", std::nullopt},
        {DSP_TYPE_UINT8, "", "255", 255},
        {DSP_TYPE_UINT8, "", "256", std::nullopt},
        {DSP_TYPE_UINT8, "", "x", std::nullopt, "Недопустимое значение: x"},
        {DSP_TYPE_DOTTED, "", "1.2.3", 0x00330201},
        {DSP_TYPE_DOTTED, "", "255.255.9", 0x0039FFFF},
        {99, "", "123", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.type));
        std::string text = c.text;
        const tParam param = Param(c.type);
        if (c.raw) {
            EXPECT_EQ(MmTextToRaw(param, text).word, *c.raw);
        } else {
            const std::string message = Refusal([&] { MmTextToRaw(param, text); });
            EXPECT_NE(message, "accepted");
            if (*c.message) {
                EXPECT_EQ(message, c.message);
            }
        }
    }
}

TEST_F(TextToValue, DottedVersionsRefuseWhatDoesNotFitTheirBytes)
{
    // The third part is stored as one character, so 1.2.10 cannot fit, and 256 exceeds a byte. The
    // other texts have missing, extra, negative or non-numeric parts.
    for (const char* text : {"1.2", "1.2.10", "256.0.0", "1.-2.3", "a.b.c", "1..3", "1.2.3.4", ""})
        EXPECT_EQ(Refusal([text] { ParseDottedVersion(text); }), std::string("Недопустимое значение: ") + text)
            << text;
}
} // namespace
