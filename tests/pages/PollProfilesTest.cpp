/*
 * Checks how poll profiles are named, stored in the ini file and read back. A profile is a section
 * of its own holding numbered parameter names and two curve indexes, while the Profiles section
 * lists the profile names by number. Saving first passes the name rules, which keep a profile from
 * overwriting the program's own sections in the same file. Loading sorts the names by whether the
 * device's map knows them and brings the indexes into range.
 */
#include <gtest/gtest.h>

#include "../platform/TempFolder.h"
#include "PagesFixture.h"
#include "window/model/PollProfiles.h"
#include "window/model/ProfileNames.h"
#include "platform/IniFile.h"

namespace {

// Gives each test its own folder and ini file. The members depend on their order: ini needs the
// folder's path and profiles refers to ini, and they are destroyed in reverse.
struct PollProfilesTest : ::testing::Test {
    TempFolder folder;
    IniFile ini{folder / "Kantrelo.ini"};
    TPollProfiles profiles{ini};
    PmFixture device;

    PollProfilesTest()
    {
        // Runs after ini is constructed, so ini is bound to the path before the file exists. The
        // section stands for program settings that profile operations must leave alone.
        WriteBytes(folder / "Kantrelo.ini", "[ComPort]\r\nAddress=1\r\nComNumber=ttyUSB0\r\n");
    }
};

} // namespace

TEST(ProfileNames, SuffixesCountUp)
{
    struct Case {
        const char* name;
        const char* next;
    };
    // A suffix is an underscore and digits after a nonempty name. It is counted as a number, so
    // leading zeros go: 007 becomes 8. Otherwise _0 is appended.
    for (const Case& c : {Case{"Profile_0", "Profile_1"}, Case{"Profile_9", "Profile_10"}, Case{"Profile_007", "Profile_8"},
                          Case{"Pump", "Pump_0"}, Case{"Pump_", "Pump__0"}, Case{"_7", "_7_0"}, Case{"a_b", "a_b_0"},
                          Case{"P_99999999999", "P_99999999999_0"}}) // too long a number is no suffix
        EXPECT_EQ(IncrementNameSuffix(c.name), c.next) << c.name;
    // Counting goes on past names in use, compared without regard to case: profile_2 blocks
    // Profile_2, so the result is Profile_3.
    EXPECT_EQ(MakeUniqueProfileName({"Profile_1", "profile_2"}, "Profile_1"), "Profile_3");
    EXPECT_EQ(MakeUniqueProfileName({"Pump_7", "Pump_8"}, "Pump_7"), "Pump_9");
}

TEST(ProfileNames, SectionsOfTheProgramAndNamesTheFileCannotHoldAreRefused)
{
    for (const char* name : {"ComPort", "comport", "COMPORT", "Settings", "languages", "ValueFormat", "PROFILES"})
        EXPECT_TRUE(ProfileNameRefusal(name).has_value()) << name;
    // Brackets, the equals sign and line breaks have a meaning in an ini file, and spaces at the
    // ends are refused too.
    for (const char* name : {"a[b", "a]", "x=1", "two\nlines", "cr\r", " lead", "trail "})
        EXPECT_TRUE(ProfileNameRefusal(name).has_value()) << name;
    // A reserved name is refused as a whole word only; ComPort2 merely begins with one.
    for (const char* name : {"Profile_0", "Насос 1", "ComPort2", "My Settings"})
        EXPECT_FALSE(ProfileNameRefusal(name).has_value()) << name;
    EXPECT_TRUE(SameProfileName("Насос", "НАСОС"));
}

TEST_F(PollProfilesTest, SavedLoadedOverwrittenAndDeleted)
{
    profiles.Load();
    ASSERT_TRUE(profiles.Save("Profile_0", {{"MassFlow", "Density", "Temperature", "VolumeFlow", "Sum1"}, 1, 2}).ok);
    ASSERT_TRUE(profiles.Save("Profile_1", {{"DevAddr"}, 0, 0}).ok);
    EXPECT_EQ(profiles.Names(), (std::vector<std::string>{"Profile_0", "Profile_1"}));
    EXPECT_EQ(ini.ReadString("Profiles", "1", ""), "Profile_1");

    // Overwriting in any case keeps the place and leaves only the new keys.
    ASSERT_TRUE(profiles.Save("PROFILE_0", {{"Sum2", "Sum3", "Sum4"}, 3, 1}).ok);
    EXPECT_EQ(profiles.Names(), (std::vector<std::string>{"Profile_0", "Profile_1"}));
    EXPECT_EQ(ini.ReadSection("Profile_0"),
              (std::vector<std::string>{"0", "1", "2", "ComboRedIndex", "ComboBlueIndex"}));

    // A second object on the same ini shows that the list comes from the file and not from the
    // first object's memory.
    TPollProfiles reread(ini);
    reread.Load();
    EXPECT_EQ(reread.Names(), profiles.Names());
    const LoadedPollProfile loaded = reread.LoadProfile("Profile_0", device.pm);
    EXPECT_FALSE(loaded.oldFormat);
    EXPECT_EQ(loaded.selected, (std::vector<std::string>{"Sum2", "Sum3", "Sum4"}));
    EXPECT_EQ(loaded.redIndex, 3);
    EXPECT_EQ(loaded.blueIndex, 1);

    ASSERT_TRUE(profiles.Delete(0).ok);
    EXPECT_FALSE(ini.SectionExists("Profile_0"));
    // Deleting moved Profile_1 up to index 0, so the same index now removes it. With the list
    // empty, its section goes as well.
    ASSERT_TRUE(profiles.Delete(0).ok);
    EXPECT_FALSE(ini.SectionExists("Profiles"));
    EXPECT_EQ(ini.ReadString("ComPort", "ComNumber", ""), "ttyUSB0");
}

TEST_F(PollProfilesTest, AProgramSectionIsNeverTouched)
{
    profiles.Load();
    for (const char* name : {"ComPort", "cOmPoRt"}) {
        const FileWriteResult result = profiles.Save(name, {{"MassFlow"}, 0, 0});
        EXPECT_FALSE(result.ok);
        // The reason quotes the name as it was typed, not in the spelling of the section it
        // collides with.
        EXPECT_NE(result.reason.find(name), std::string::npos);
    }
    EXPECT_TRUE(profiles.Names().empty());
    EXPECT_EQ(ini.ReadSection("ComPort"), (std::vector<std::string>{"Address", "ComNumber"}));
    EXPECT_FALSE(ini.SectionExists("Profiles"));
    // A list written by an older program may name one; deleting it drops only the entry.
    ini.WriteString("Profiles", "0", "ComPort");
    profiles.Load();
    ASSERT_TRUE(profiles.Delete(0).ok);
    EXPECT_EQ(ini.ReadString("ComPort", "Address", ""), "1");
}

TEST_F(PollProfilesTest, NamesTheMapLacksAndOldProfiles)
{
    ini.WriteString("Mixed", "0", "MassFlow");
    ini.WriteString("Mixed", "1", "NoSuchParam");
    ini.WriteString("Mixed", "2", "Density");
    ini.WriteString("Mixed", "3", "");
    ini.WriteString("Mixed", "4", "Sum1"); // after the first empty value: not read
    // LoadProfile reads the section by name; it need not be in the Profiles list.
    const LoadedPollProfile mixed = profiles.LoadProfile("Mixed", device.pm);
    EXPECT_EQ(mixed.selected, (std::vector<std::string>{"MassFlow", "Density"}));
    EXPECT_EQ(mixed.unavailable, (std::vector<std::string>{"NoSuchParam"}));
    // No index was written, and that reads as 0, which is none.
    EXPECT_EQ(mixed.redIndex, 0);

    // A number where a parameter name belongs marks the old format; such a profile loads with
    // nothing selected.
    ini.WriteString("Old", "0", "1234");
    EXPECT_TRUE(profiles.IsOldFormatProfile("Old"));
    EXPECT_TRUE(profiles.LoadProfile("Old", device.pm).oldFormat);
    EXPECT_TRUE(profiles.LoadProfile("Old", device.pm).selected.empty());
    EXPECT_FALSE(profiles.IsOldFormatProfile("Mixed"));
}

// The curve selectors hold "none" and the six names: an index from the file
// outside that reads as none.
TEST_F(PollProfilesTest, CurveIndexesOutsideTheSelectorsReadAsNone)
{
    ini.WriteString("Curves", "0", "MassFlow");
    // Valid indexes run from 0 to 6. The hexadecimal text is -7 when taken as a signed 32-bit
    // number, so it must be caught as well as a plain -1.
    const std::pair<const char*, int> cases[] = {{"6", 6},          {"1", 1},           {"7", 0}, {"-1", 0},
                                                 {"$FFFFFFF9", 0}, {"2147483647", 0}, {"x", 0}};
    for (const auto& [text, index] : cases) {
        SCOPED_TRACE(text);
        ini.WriteString("Curves", "ComboRedIndex", text);
        ini.WriteString("Curves", "ComboBlueIndex", text);
        const LoadedPollProfile loaded = profiles.LoadProfile("Curves", device.pm);
        EXPECT_EQ(loaded.redIndex, index);
        EXPECT_EQ(loaded.blueIndex, index);
    }
}

TEST_F(PollProfilesTest, AFailedWriteIsReportedAndTheListStaysAsItWas)
{
    profiles.Load();
    const FileWriteResult bad = profiles.Save("Насос\u2603", {{"MassFlow"}, 0, 0}); // no Windows-1251 snowman
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.reason.empty());
    // The refused name must not remain in memory either, or the list would show a profile that the
    // file does not hold.
    EXPECT_TRUE(profiles.Names().empty());

    // The folder does not exist, so the write itself fails, although the name is acceptable.
    IniFile unwritable(folder / "missing" / "Kantrelo.ini");
    TPollProfiles elsewhere(unwritable);
    const FileWriteResult failed = elsewhere.Save("Profile_0", {{"MassFlow"}, 0, 0});
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.reason.find("Kantrelo.ini"), std::string::npos) << failed.reason;
    EXPECT_TRUE(elsewhere.Names().empty());
}
