/*
 * Checks TParametersStorage, which keeps a raw 32-bit value and a time stamp under each parameter
 * name, and its loading from a device image in INI form. The load follows the parameter
 * description, reads registers by address from the image and stores the joined values by name.
 * SmallMap keeps the description to three parameters so that the sums can be followed by hand. A
 * bad register ends the load with false and a message through the global dialog service, which
 * ImageLoad swaps for a scripted one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "device/ParametersDescriptionLoader.h"
#include "device/ParametersStorage.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"

namespace {

// A small map: a float at 100 and 101, a 16-bit word at 102, a 32-bit integer at 103 and 104.
class SmallMap : public TParametersDescription {
public:
    SmallMap() { LoadDescription(1); }
    // The key is ignored because there is just one set. The constructor's call runs this version,
    // as the object is already a SmallMap by then.
    void LoadDescription(unsigned) override
    {
        static const tParamStaticRecord records[] = {
            Record("Head", PM_TYPE_SECTION, 105), Record("Pair", PM_TYPE_FLOAT, 100),
            Record("Word", PM_TYPE_UINT16, 102), Record("Count", PM_TYPE_INT32, 103)};
        // One text for each record, in the same order; the counts passed to the loader must match
        // both arrays.
        static const tParamTextRecord texts[] = {{"-- Head --"}, {"Pair"}, {"Word"}, {"Count"}};
        TParametersDescriptionLoader loader({records, 4, texts, 4, nullptr, 0});
        // The loader's containers are moved out, so it must not be used for anything after this.
        Install(std::move(loader.names), std::move(loader.slots), std::move(loader.sections));
    }

private:
    static tParamStaticRecord Record(const char* name, std::uint32_t type, std::uint32_t address)
    {
        tParamStaticRecord r;
        // The name must fit the fixed array in the record, as strcpy checks no length.
        std::strcpy(r.name, name);
        r.type = type;
        r.access = 1;
        r.address = address;
        return r;
    }
};

class ValueStore : public ::testing::Test {
protected:
    // Declared before the store, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the map outlives the store.
    SmallMap map;
    TParametersStorage store{&map};
};

TEST_F(ValueStore, ReadsOfUnknownNamesCreateNothing)
{
    EXPECT_EQ(store.GetValue("Word"), tRawValue{});
    EXPECT_EQ(store.GetTime("Word"), 0.0);
    // Reading must not insert the name, as operator[] of a std::map would.
    EXPECT_TRUE(store.GetNames().empty());
    EXPECT_EQ(store.GetDescription(), &map);
}

TEST_F(ValueStore, ValueAndTimeAreSetApart)
{
    // Either setter creates the record with the other half at zero. The name need not be in the
    // description: "Stamped" is not part of SmallMap.
    store.SetTime("Stamped", 45000.5);
    EXPECT_EQ(store.GetValue("Stamped").AsUInt(), 0u); // a record with value 0
    store.SetValue("Stamped", 7);
    EXPECT_EQ(store.GetTime("Stamped"), 45000.5); // the stamp stays
    store.SetTime("Stamped", 45001.0);
    EXPECT_EQ(store.GetValue("Stamped").AsUInt(), 7u); // the value stays
    store.SetValue("Fresh", 9);
    EXPECT_EQ(store.GetTime("Fresh"), 0.0);
    store.Clear();
    EXPECT_TRUE(store.GetNames().empty());
}

TEST_F(ValueStore, TypedSettersKeepTheBitPattern)
{
    // 16-bit values are widened with zeros and not with the sign: -2 is stored as 65534, not
    // 0xFFFFFFFE. A float keeps its bits, so 1.0f is 0x3F800000, or 1065353216.
    store.SetShortValue("a", -2);
    store.SetUShortValue("b", 65534);
    store.SetFloatValue("c", 1.0f);
    store.SetIntValue("d", -1);
    store.SetUIntValue("e", 0x12345678u);
    store.SetShortValue("f", -1);
    EXPECT_EQ(store.GetValue("a").AsUInt(), 65534u);
    EXPECT_EQ(store.GetValue("b").AsUInt(), 65534u);
    EXPECT_EQ(store.GetValue("a").AsShort(), -2);
    EXPECT_EQ(store.GetValue("c").AsUInt(), 1065353216u);
    EXPECT_EQ(store.GetValue("c").AsFloat(), 1.0f);
    EXPECT_EQ(store.GetValue("d").AsUInt(), 0xFFFFFFFFu);
    EXPECT_EQ(store.GetValue("d").AsInt(), -1);
    EXPECT_EQ(store.GetValue("e").AsUInt(), 0x12345678u);
    EXPECT_EQ(store.GetValue("f").AsUInt(), 65535u);
}

TEST_F(ValueStore, NamesComeInByteOrder)
{
    for (const char* name : {"Плотность", "PFSf_Mode", "DevAddr", "abState", "PFS1_Mode", "BaudIndex"})
        store.SetValue(name, 1);
    // Digits sort before letters and capitals before small letters, so "PFS1_Mode" precedes
    // "PFSf_Mode" and "abState" follows both. Cyrillic bytes are above 0x7F and come last.
    const std::vector<std::string> expected{"BaudIndex", "DevAddr", "PFS1_Mode", "PFSf_Mode", "abState", "Плотность"};
    EXPECT_EQ(store.GetNames(), expected);
}

// Installs a scripted dialog service for one test and puts the previous one back.
class ImageLoad : public ValueStore {
protected:
    void SetUp() override
    {
        previous = &Dialogs();
        SetDialogService(&dialogs);
    }
    // This runs before the members are destroyed, so the global service never points to a dead
    // `dialogs`.
    void TearDown() override { SetDialogService(previous); }

    IniFile Image(const std::string& userRegs)
    {
        const auto path = folder / "device.mbr";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before IniFile opens the path. A further call overwrites the same file.
        std::ofstream(path, std::ios::binary) << "[Config]\r\nDateTime=01.02.2024 10:00:00\r\n[UserRegs]\r\n"
                                              << userRegs << "CheckSum=0\r\n";
        return IniFile(path);
    }

    TempFolder folder;
    ScriptedDialogService dialogs;
    IDialogService* previous = nullptr;
};

TEST_F(ImageLoad, FillsEveryParameterWithAStamp)
{
    // The first register of a pair is the low half: "Pair" is 3 * 65536 + 5 = 196613. Hexadecimal
    // is accepted too, so "Count" is 65536 + 16 = 0x10010.
    const IniFile image = Image("100=5\r\n101=3\r\n102=65535\r\n103=0x10\r\n104=1\r\n");
    const TDateTime before = NowAsDateTime();
    ASSERT_TRUE(store.LoadFromDeviceImage(&image));
    EXPECT_EQ(store.GetValue("Pair").AsUInt(), 3u * 65536u + 5u);
    EXPECT_EQ(store.GetValue("Word").AsUInt(), 65535u);
    EXPECT_EQ(store.GetValue("Count").AsUInt(), 0x10010u);
    EXPECT_GE(store.GetTime("Word"), before);
    // Time stamps count in days, so 1.0 / 24 allows one hour.
    EXPECT_LT(store.GetTime("Word") - before, 1.0 / 24);
    EXPECT_EQ(store.GetNames().size(), 3u);
    EXPECT_TRUE(dialogs.TakeShown().empty());
}

TEST_F(ImageLoad, ANullImageIsRefusedQuietly)
{
    EXPECT_FALSE(store.LoadFromDeviceImage(nullptr));
    EXPECT_TRUE(dialogs.TakeShown().empty());
    EXPECT_TRUE(store.GetNames().empty());
}

TEST_F(ImageLoad, ABadRegisterStopsTheLoadWithAMessage)
{
    const char* notFound = "Parameter not found in the file!";
    const char* incorrect = "Incorrected parameter value in the file!";
    const struct {
        const char* pairAndWord; // registers 100 to 102; "Count" is always there
        const char* message;
        bool pairLoaded;
    } cases[] = {
        {"100=1\r\n101=2\r\n102=65536\r\n", notFound, true},
        {"100=1\r\n101=2\r\n102=65537\r\n", incorrect, true},
        {"100=1\r\n101=2\r\n102=-1\r\n", incorrect, true},
        {"100=1\r\n101=2\r\n102=twelve\r\n", notFound, true},
        {"100=1\r\n101=2\r\n", notFound, true},
        {"100=1\r\n102=7\r\n", incorrect, false}, // only the first register of the pair
        {"101=1\r\n102=7\r\n", incorrect, false},
        {"100=70000\r\n101=1\r\n102=7\r\n", incorrect, false},
        {"102=7\r\n", notFound, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairAndWord);
        // Without this, a "Pair" loaded by an earlier case would still be there and hide a failure
        // in the later ones.
        store.Clear();
        const IniFile image = Image(std::string(c.pairAndWord) + "103=1\r\n104=2\r\n");
        EXPECT_FALSE(store.LoadFromDeviceImage(&image));
        // Taking the messages also empties the list; otherwise the second case would find two.
        const auto shown = dialogs.TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].flags, static_cast<unsigned>(MB_OK)); // no icon
        EXPECT_EQ(shown[0].caption, LoadStr(50));                  // the program's title
        // What came before the bad register stays; nothing after it is read.
        EXPECT_EQ(!store.GetNames().empty(), c.pairLoaded);
        // Registers 103 and 104 are good in every case, so a zero here shows that the load stopped
        // before reaching them.
        EXPECT_EQ(store.GetValue("Count").AsUInt(), 0u);
    }
}

} // namespace
