/*
 * Checks the text shown for a stored value, through PmParamValueToText and MmParamValueToText. Two
 * register maps supply names, type codes and access; a case fills a fresh store, may prepare a
 * ValueService binding, and Check compares the result. Further tests feed in unusable formats,
 * counting the journal lines they cause, and check the float pattern with the fewest decimals that
 * the texts of writable floats also follow.
 */
#include "window/binding/ParamValueTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "binding/TestMap.h"
#include "device/ParametersStorage.h"
#include "lib/Journal.h"
#include "platform/FormatFloat.h"

namespace {

// The outer index is the language and the inner one the value: language 1, value 1 gives "one".
const TMenuStrings kTwoItems = {{"ноль", "один"}, {"zero", "one"}};
const TMenuStrings kNoLists;
const TMenuStrings kList = {{"нет", "да", "авто"}, {"no", "yes", "auto"}};
const TMenuStrings kMassUnits = {{"кг", "т"}, {"kg", "t"}};
// Only assignment 1 has a list, so an assignment of 0 exercises the missing key.
const tMenuCollection kUnitsByAssign = {{1, &kMassUnits}};
// Names the parameter whose value selects the list: the text of Unit depends on what is stored in
// Assign.
const TAdaptableMenu kUnitMenu("Assign", &kUnitsByAssign);

const TestMap& PmMap()
{
    // Type 3 is a float, 0 a 16-bit word, 1 a 32-bit word and 2 characters; 4 has no conversion
    // and shows dashes. Access 1 is read-only and 2 writable, which changes how many decimals a
    // float shows. The Sum rows are paired with their SumOverFlow rows by the cases below.
    static const TestMap map({
        {"Sum1", 3, 2, 10},       {"SumOverFlow1", 3, 1, 12}, {"Sum2", 3, 2, 14},  {"SumOverFlow2", 3, 1, 16},
        {"WFloat", 3, 2, 20},     {"RFloat", 3, 1, 22},       {"Word", 0, 2, 30},  {"Count", 1, 2, 31},
        {"Chars", 2, 2, 33},      {"Menu", 0, 2, 34},         {"Unit", 0, 2, 35},  {"Assign", 0, 2, 36},
        {"Odd", 4, 1, 37},
    });
    return map;
}

const TestMap& DspMap()
{
    // This module has its own codes: 0 is a date, 32 an 8-bit value, 64 and 96 signed and unsigned
    // 16-bit, 128 and 160 signed and unsigned 32-bit, and 192 a float. Code 99 is the one with no
    // conversion.
    static const TestMap map({
        {"ManufactureData", 0, 1, 1}, {"DriveMode", 32, 2, 2},  {"Short", 64, 2, 3},   {"UShort", 96, 2, 4},
        {"Long", 128, 2, 5},          {"ULong", 160, 2, 6},     {"R0", 192, 2, 7},     {"Odd", 99, 1, 8},
    });
    return map;
}

// A null store function leaves the parameter unset, which must read as 0 rather than fail.
struct Case {
    const char* what;
    const char* name;
    std::function<void(TParametersStorage&)> store;
    std::function<void(ValueService&)> bind; // null: the name has no binding
    unsigned flags;
    const char* expected;
    int language = 0;
};

void Float(TParametersStorage& s, const char* name, float x) { s.SetFloatValue(name, x); }
// The helpers capture by value, so the returned function stays usable after the helper returns;
// names and formats are literals, whose pointers remain valid.
auto F(const char* name, float x) { return [=](TParametersStorage& s) { Float(s, name, x); }; }
auto U(const char* name, std::uint32_t v) { return [=](TParametersStorage& s) { s.SetUIntValue(name, v); }; }
auto Fmt(const char* format) { return [=](ValueService& b) { b.format = format; }; }
auto Menu(const TMenuStrings* m) { return [=](ValueService& b) { b.menu = m; }; }
// Gives a binding with nothing set, which is a different input from no binding at all.
const auto kBound = [](ValueService&) {};

void Check(const TestMap& map, const Case& c, bool pm)
{
    TParametersStorage store(&map);
    if (c.store)
        c.store(store);
    ValueService binding;
    if (c.bind)
        c.bind(binding);
    // Keeps the two inputs apart: without a bind function the converter gets a null pointer, not
    // an empty binding.
    const ValueService* bound = c.bind ? &binding : nullptr;
    const std::string text = pm ? PmParamValueToText(map, &store, c.name, c.flags, bound, c.language)
                                : MmParamValueToText(map, &store, c.name, c.flags, bound, c.language);
    EXPECT_EQ(text, c.expected) << c.what;
}

class ValueTexts : public ::testing::Test {
protected:
    // Expected float texts are written with a comma, as in 5,500, so the separator is set before
    // each test.
    void SetUp() override { SetDecimalSeparator(','); }
};

// An item number past a plain menu shows as the number, but past an adaptable unit list it shows
// nothing. Where Assign is never stored it reads as 0, which has no list, so that text is empty
// too. With kTextNumberOnly the number appears in either case.
TEST_F(ValueTexts, ProcessorModule)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero keeps the fixed form, 0.0005 switches to an exponent, and so does ten million, while
    // 9999999 does not. A writable 0.12345 keeps all five decimals so that it can be read back, a
    // read-only one is cut to 0,123. An overflow count of 2 dominates a total of 5.5 and gives
    // 2,0000e+07, but only with kTextDisplay. NaN and infinity both show NaN, even when a pattern
    // is bound. A 16-bit word drops higher bits: 0x1FFFF shows 65535.
    const Case cases[] = {
        {"total with overflow", "Sum1", [](auto& s) { Float(s, "Sum1", 5.5f), Float(s, "SumOverFlow1", 2.0f); },
         kBound, kTextDisplay, "2,0000e+07"},
        {"total alone", "Sum1", [](auto& s) { Float(s, "Sum1", 5.5f), Float(s, "SumOverFlow1", 2.0f); }, kBound, 0,
         "5,500"},
        {"NaN overflow", "Sum2", [=](auto& s) { Float(s, "Sum2", 1.0f), Float(s, "SumOverFlow2", nan); }, nullptr,
         kTextDisplay, "NaN"},
        {"writable 0.1", "WFloat", F("WFloat", 0.1f), kBound, 4, "0,100"},
        {"writable 0.12345", "WFloat", F("WFloat", 0.12345f), kBound, 4, "0,12345"},
        {"writable 1/3", "WFloat", F("WFloat", 1.0f / 3.0f), kBound, 4, "0,33333334"},
        {"read-only 0.12345", "RFloat", F("RFloat", 0.12345f), kBound, 4, "0,123"},
        {"small", "RFloat", F("RFloat", 0.0005f), kBound, 4, "5,0000e-04"},
        {"zero", "RFloat", F("RFloat", 0.0f), nullptr, 4, "0,000"},
        {"negative zero", "RFloat", F("RFloat", -0.0f), nullptr, 4, "0,000"},
        {"ten million", "RFloat", F("RFloat", 10000000.0f), nullptr, 4, "1,0000e+07"},
        {"below ten million", "RFloat", F("RFloat", 9999999.0f), nullptr, 4, "9999999,000"},
        {"NaN", "RFloat", F("RFloat", nan), Fmt("0.00"), 4, "NaN"},
        {"infinity", "RFloat", F("RFloat", INFINITY), nullptr, 4, "NaN"},
        {"float pattern", "RFloat", F("RFloat", 1.5f), Fmt("0.00"), 4, "1,50"},
        {"float pattern with a word for zero", "RFloat", F("RFloat", 0.0f), Fmt("0.0;-0.0;'zero'"), 4, "zero"},
        {"hex format", "Word", U("Word", 255), Fmt("0x%04X"), 4, "0x00FF"},
        {"year format", "Word", U("Word", 7), Fmt("20%02d"), 4, "2007"},
        {"16-bit zero-extended", "Word", U("Word", 0xFFFF), Fmt("%d"), 4, "65535"},
        {"16-bit default", "Word", U("Word", 0x1FFFF), nullptr, 4, "65535"},
        {"32-bit unsigned", "Count", U("Count", 0xFFFFFFFF), kBound, 4, "4294967295"},
        {"32-bit with %d", "Count", U("Count", 0xFFFFFFFF), Fmt("%d"), 4, "-1"},
        {"characters", "Chars", U("Chars", 0x4142), Fmt("%d"), 4, "AB"},
        {"menu item", "Menu", U("Menu", 1), Menu(&kTwoItems), 4, "один"},
        {"menu item, English", "Menu", U("Menu", 1), Menu(&kTwoItems), 4, "one", 1},
        {"menu past its items", "Menu", U("Menu", 3), Menu(&kTwoItems), 4, "3"},
        {"menu, language past its lists", "Menu", U("Menu", 1), Menu(&kTwoItems), 4, "1", 2},
        {"menu, number only", "Menu", U("Menu", 1), Menu(&kTwoItems), kTextNumberOnly, "1"},
        {"skip menu, list used", "Menu", U("Menu", 2),
         [](ValueService& b) { b.menu = &kTwoItems, b.list = &kList; }, kTextSkipMenu, "авто"},
        {"menu without lists", "Menu", U("Menu", 2), Menu(&kNoLists), 4, "2"},
        {"unit of assignment 1", "Unit", [](auto& s) { s.SetUIntValue("Unit", 1), s.SetUIntValue("Assign", 1); },
         [](ValueService& b) { b.adaptableMenu = &kUnitMenu; }, 4, "т"},
        {"unit of an unused assignment", "Unit", U("Unit", 1), [](ValueService& b) { b.adaptableMenu = &kUnitMenu; },
         4, ""},
        {"unit past its list", "Unit", [](auto& s) { s.SetUIntValue("Unit", 5), s.SetUIntValue("Assign", 1); },
         [](ValueService& b) { b.adaptableMenu = &kUnitMenu; }, 4, ""},
        {"unit, number only", "Unit", U("Unit", 5), [](ValueService& b) { b.adaptableMenu = &kUnitMenu; },
         kTextNumberOnly, "5"},
        {"unknown type", "Odd", U("Odd", 5), kBound, 4, "-----"},
        {"undefined name", "Nothing", U("Nothing", 5), kBound, 4, ""},
        {"never stored", "Word", nullptr, nullptr, 4, "0"},
    };
    for (const Case& c : cases)
        Check(PmMap(), c, true);
}

TEST_F(ValueTexts, MeasuringModule)
{
    // A date takes the day from the low byte, then the month, then the year after a literal 20;
    // the top byte is ignored. So 0xAB030201 gives 01.02.2003, and year byte 0x7B, which is 123,
    // gives 20123. In %04d the minus sign counts towards the width, hence -005. A signed value
    // past its menu shows 0 here, not its own number as in the processor module.
    const Case cases[] = {
        {"date", "ManufactureData", U("ManufactureData", 0xAB030201), nullptr, 0, "01.02.2003"},
        {"date ignores formats", "ManufactureData", U("ManufactureData", 0x0C0C05), Fmt("%d"), 0, "05.12.2012"},
        {"three-digit year", "ManufactureData", U("ManufactureData", 0x7B0101), nullptr, 0, "01.01.20123"},
        {"signed 16", "Short", U("Short", 0xFFFF), nullptr, 0, "-1"},
        {"unsigned 16", "UShort", U("UShort", 0xFFFF), nullptr, 0, "65535"},
        {"signed 32 with format", "Long", U("Long", static_cast<std::uint32_t>(-5)), Fmt("%04d"), 0, "-005"},
        {"unsigned 32", "ULong", U("ULong", 0xFFFFFFFF), kBound, 0, "4294967295"},
        {"8-bit keeps the low byte", "DriveMode", U("DriveMode", 0x1FF), nullptr, 0, "255"},
        {"drive mode item", "DriveMode", U("DriveMode", 1), Menu(&kTwoItems), 0, "one", 1},
        {"drive mode number only", "DriveMode", U("DriveMode", 1), Menu(&kTwoItems), kTextNumberOnly, "1"},
        {"signed past its menu", "Long", U("Long", 7), Menu(&kTwoItems), 0, "0"},
        {"NaN with a format", "R0", F("R0", NAN), Fmt("0.00"), 0, "NaN"},
        {"writable float", "R0", F("R0", 0.1f), nullptr, 0, "0,100"},
        {"code outside the table", "Odd", nullptr, nullptr, 0, "-----"},
        {"undefined", "Nothing", nullptr, nullptr, 0, ""},
    };
    for (const Case& c : cases)
        Check(DspMap(), c, false);
}

// A format that is not one integer conversion never reaches a formatter that
// could read past the one value: the default text shows, and the journal says
// so once per format and name.
TEST_F(ValueTexts, RefusedFormatsShowTheDefaultTextAndAreJournalledOnce)
{
    // Collects the journal's lines in memory so that the test can count them.
    struct Sink : IJournalSink {
        std::vector<std::string> lines;
        void ShowLine(const std::string& line) override { lines.push_back(line); }
    } sink;
    Journal().SetSink(&sink);
    Journal().SetLevel(2);
    // With a single integer argument, %s and %ls would take it for a pointer, %n would write
    // through it, and %d%d and %*d would fetch an argument that was not passed. The width in
    // %99999d would produce a huge text.
    for (const char* format : {"%s", "%n", "%d%d", "%*d", "%s%s%s%s%s%s%s%s", "%99999d", "%ls"}) {
        const std::size_t before = sink.lines.size();
        // Repeating the same checks shows that the journal is not flooded: nine conversions may
        // add only three lines.
        for (int poll = 0; poll < 3; ++poll) {
            Check(PmMap(), {format, "Word", U("Word", 42), Fmt(format), 4, "42"}, true);
            Check(PmMap(), {format, "Count", U("Count", 0xFFFFFFFF), Fmt(format), 4, "4294967295"}, true);
            Check(DspMap(), {format, "Long", U("Long", static_cast<std::uint32_t>(-5)), Fmt(format), 0, "-5"}, false);
        }
        ASSERT_EQ(sink.lines.size(), before + 3) << format; // once for each of the three names
        // The line must quote the refused format, so that a reader can find the binding to
        // correct.
        EXPECT_NE(sink.lines.back().find(format), std::string::npos);
    }
    // A float pattern of literals alone would show itself in place of the value.
    for (const char* format : {"%s%n", "'0.0'", "0.0;'minus'", "abc;;0.0"}) {
        const std::size_t before = sink.lines.size();
        for (int poll = 0; poll < 3; ++poll) {
            // The refusal concerns the whole pattern, not just the section the value picks:
            // 0.0;'minus' is also refused for the positive 0.25 below. A word in the zero section
            // alone is accepted, as the 'zero' case above shows.
            Check(PmMap(), {format, "RFloat", F("RFloat", -1.5f), Fmt(format), 4, "-1,500"}, true);
            Check(DspMap(), {format, "R0", F("R0", 0.25f), Fmt(format), 0, "0,250"}, false);
        }
        // Two names are polled three times each, so six conversions add two lines.
        ASSERT_EQ(sink.lines.size(), before + 2) << format;
        EXPECT_NE(sink.lines.back().find(format), std::string::npos);
    }
    Journal().SetSink(nullptr);
    Journal().SetLevel(0);
}

// The result is a pattern, not the number's text, hence the point rather than a comma. Three
// decimals are the minimum, even for 1.5; one third needs eight, since 0.33333334 is the shortest
// form that reads back as the same float.
TEST(FloatMinDecimals, FewestDecimalsThatGiveTheFloatBack)
{
    EXPECT_EQ(FormatFloatMinDecimals(0.1f), "0.000");
    EXPECT_EQ(FormatFloatMinDecimals(1.5f), "0.000");
    EXPECT_EQ(FormatFloatMinDecimals(0.1234f), "0.0000");
    EXPECT_EQ(FormatFloatMinDecimals(0.12345f), "0.00000");
    EXPECT_EQ(FormatFloatMinDecimals(1.0f / 3.0f), "0.00000000");
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int.
    EXPECT_EQ(ToStdString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(ToStdString(15), "15");
}

} // namespace
