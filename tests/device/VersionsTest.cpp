/*
 * Pins down how board numbers and software versions select the description sets a device is read
 * with. A tFunctionsVersions is filled through its setters, and free functions then derive from it
 * a numeric key, where 0 means no match, a yes-or-no answer about the hardware, or a text. The
 * keys depend on a board together with a version, so both setters must have run before a nonzero
 * PM or MM key can come out. The last tests cover the lists of supported versions and the loading
 * of the sets those lists name.
 */
#include <gtest/gtest.h>

#include "device/DspParametersDescription.h"
#include "device/FunctionsVersions.h"
#include "device/SupportedVersions.h"
#include "device/TavrinParametersDescription.h"

namespace {

// Takes plain ints and narrows them here, because braces refuse a non-constant int for a byte
// field. Only rev keeps 16 bits; the other parts wrap above 255. The defaults leave rev and date
// at 0, which the three-part measuring module versions rely on.
tSoftwareVersion Version(int major, int minor, int patch, int rev = 0, int day = 0, int month = 0, int year = 0)
{
    return tSoftwareVersion{static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor),
                            static_cast<std::uint8_t>(patch), static_cast<std::uint16_t>(rev),
                            static_cast<std::uint8_t>(day),   static_cast<std::uint8_t>(month),
                            static_cast<std::uint8_t>(year)};
}

// Also serves the measuring module test, where board is the MM board and key the MM key.
struct PmCase {
    std::uint16_t board;
    tSoftwareVersion version;
    unsigned key;
};

TEST(KeyChoice, ProcessorModule)
{
    // Board and version must match together: 4.1.7 rev 23 gives key 1 on board 7150 but 0 on 6220,
    // whose own version for key 1 is 4.2.7 rev 23.
    const PmCase cases[] = {
        {7150, Version(4, 1, 7, 23, 21, 4, 17), 1},
        {7150, Version(4, 1, 7, 23, 26, 7, 18), 1}, // the date never decides: the earlier row wins
        {7150, Version(4, 1, 9, 24, 31, 7, 18), 5}, // never key 6
        {7150, Version(4, 1, 10, 25), 7},
        {7150, Version(4, 28, 1, 28), 10},
        {7150, Version(4, 28, 1, 27), 0}, // the revision is compared
        {7150, Version(5, 0, 0, 29), 10},
        {6220, Version(4, 2, 7, 23), 1},
        {6220, Version(4, 2, 8, 24), 2},
        {6220, Version(4, 2, 8, 25), 4},
        {6220, Version(4, 1, 7, 23), 0}, // another board's version
        {7250, Version(4, 3, 11, 26), 8},
        {7250, Version(4, 1, 11, 26), 0},
        {7250, Version(4, 27, 0, 27), 9},
        {0, Version(4, 28, 0, 28), 0},
        {9999, Version(5, 0, 0, 29), 0},
    };
    for (const PmCase& c : cases) {
        // A fresh object for each row keeps the previous row's board or version from deciding the
        // result.
        tFunctionsVersions v;
        v.SetPmVersion(c.version);
        v.SetBoardIds(c.board, 0, 0);
        EXPECT_EQ(GetPmDescriptionKey(v), c.key) << c.board << " " << VersionToText(c.version);
    }
}

TEST(KeyChoice, MeasuringModuleAndInterfaceBoard)
{
    // The last row differs from the first only in its revision, 1 instead of 0, and matches
    // nothing. So the revision counts here too, although the short text of an MM version leaves it
    // out.
    const PmCase mm[] = {
        {6130, Version(3, 0, 12), 1}, {6130, Version(3, 1, 0), 2}, {6230, Version(4, 0, 7), 4},
        {6230, Version(4, 0, 8), 5},  {6230, Version(5, 1, 0), 7}, {7250, Version(5, 0, 6), 0},
        {7250, Version(5, 1, 0), 7},  {7250, Version(4, 0, 6), 0}, {6130, Version(3, 0, 12, 1), 0},
    };
    for (const PmCase& c : mm) {
        tFunctionsVersions v;
        v.SetMmVersion(c.version);
        v.SetBoardIds(0, 0, c.board);
        EXPECT_EQ(GetMmDescriptionKey(v), c.key) << c.board << " " << VersionToShortText(c.version);
    }
    // The first element fixes the type as a pair of int and unsigned, hence the u suffixes. Three
    // interface boards share key 1; 7150 is a known processor board, but in the second position it
    // yields 0.
    for (auto [board, key] : {std::pair{7130, 1u}, {7131, 1u}, {6211, 1u}, {0, 0u}, {7150, 0u}}) {
        tFunctionsVersions v;
        v.SetBoardIds(7150, static_cast<std::uint16_t>(board), 6230);
        EXPECT_EQ(GetDspBoardKey(v), key) << board;
    }
}

TEST(BoardPredicates, OfAnUnknownDevice)
{
    const tFunctionsVersions none;
    EXPECT_EQ(GetPmDescriptionKey(none), 0u);
    EXPECT_EQ(GetMmDescriptionKey(none), 0u);
    EXPECT_EQ(GetDspBoardKey(none), 0u);
    EXPECT_FALSE(IsNewMmBoard(none));
    EXPECT_FALSE(IsOldMmBoard(none));
    EXPECT_FALSE(IsExpandedMmConfig(none));
    EXPECT_FALSE(HasMicroSwitch3(none));
    EXPECT_FALSE(IsPmKeyAtLeast9(none));
    EXPECT_FALSE(HasDspBoard(none));
    EXPECT_FALSE(HasCurrentOutput(none));
    // An unknown device is not simply one without features: these three answer true even when no
    // board or version has been set.
    EXPECT_TRUE(HasPmSwitchesState(none));
    EXPECT_TRUE(HasMicroSwitch2(none));
    EXPECT_TRUE(HasCurHiddenDateControls(none));
}

TEST(BoardPredicates, FollowTheBoardsAndKeys)
{
    // One object is changed step by step, so later checks depend on the setters above them. The
    // keys are worked out anew after every change.
    tFunctionsVersions v;
    v.SetBoardIds(6220, 6211, 6230);
    v.SetMmVersion(Version(4, 0, 7));
    EXPECT_TRUE(IsNewMmBoard(v));
    EXPECT_TRUE(IsMmBoard6230(v));
    EXPECT_FALSE(IsExpandedMmConfig(v)); // key 4
    v.SetMmVersion(Version(4, 0, 8));
    EXPECT_TRUE(IsExpandedMmConfig(v)); // key 5

    // The PM key comes from board 6220 set above. Only the revision changes between 24 and 25, yet
    // that moves the key from 2 to 4 and brings in micro switch 3.
    v.SetPmVersion(Version(4, 2, 8, 24));
    EXPECT_FALSE(HasMicroSwitch3(v)); // key 2
    v.SetPmVersion(Version(4, 2, 8, 25));
    EXPECT_TRUE(HasMicroSwitch3(v)); // key 4
    EXPECT_FALSE(HasPmSwitchesState(v));
    EXPECT_FALSE(IsPmBoard7150Or7250(v));
    EXPECT_TRUE(HasDspBoard(v));
    EXPECT_FALSE(HasDiscreteInput1(v)); // the compact interface board has none
    EXPECT_FALSE(IsDspBoard7131(v));

    // The MM version stays 4.0.8 from above; only the boards and the PM version are new.
    v.SetBoardIds(7250, 7131, 6130);
    v.SetPmVersion(Version(5, 0, 0, 29));
    EXPECT_TRUE(IsOldMmBoard(v));
    EXPECT_FALSE(IsNewMmBoard(v));
    EXPECT_TRUE(IsPmKeyAtLeast10(v));
    EXPECT_TRUE(IsDspBoard7131(v));
    EXPECT_TRUE(HasStatusOutput3(v));
    EXPECT_FALSE(HasMicroSwitch3(v)); // not board 6220
}

TEST(Versions, CompareUnderAMask)
{
    const tSoftwareVersion a = Version(4, 28, 1, 28, 9, 9, 21);
    tSoftwareVersion b = a;
    // The day is outside VERSION_KEY_MASK, so the two still count as the same version when a key
    // is chosen.
    b.day = 10;
    EXPECT_FALSE(CompareVersions(&a, &b, VERSION_DAY));
    EXPECT_TRUE(CompareVersions(&a, &b, VERSION_KEY_MASK));
    // Everything but the day now differs from a, which shows that fields outside the mask are
    // ignored.
    b = Version(9, 9, 9, 99, 9, 1, 1);
    EXPECT_TRUE(CompareVersions(&a, &b, VERSION_DAY)); // the day only
    // An empty mask compares nothing and gives false, even for a version against itself. A null
    // pointer on either side gives false as well.
    EXPECT_FALSE(CompareVersions(&a, &a, 0));
    EXPECT_FALSE(CompareVersions(nullptr, &a, VERSION_KEY_MASK));
    EXPECT_FALSE(CompareVersions(&a, nullptr, VERSION_KEY_MASK));
}

TEST(Versions, Texts)
{
    EXPECT_EQ(VersionToText(Version(5, 0, 0, 29, 24, 12, 21)), "5.0.0 [rev 29] @ 24.12.2021");
    // Day and month are padded to two digits and the year gets 20 in front, while the version
    // numbers stay unpadded.
    EXPECT_EQ(VersionToText(Version(4, 28, 1, 28, 9, 9, 21)), "4.28.1 [rev 28] @ 09.09.2021");
    tFunctionsVersions v;
    v.SetPmVersion(Version(4, 28, 1, 28, 9, 9, 21));
    // The revision and date are filled in on purpose: the MM text must drop them and show 5.1.0
    // only.
    v.SetMmVersion(Version(5, 1, 0, 3, 4, 5, 6));
    v.SetBoardIds(7150, 7131, 7250);
    EXPECT_EQ(PmVersionToString(v), "4.28.1 [rev 28] @ 09.09.2021");
    EXPECT_EQ(MmVersionToString(v), "5.1.0");
    EXPECT_EQ(PmBoardIdToString(v), "7150");
    EXPECT_EQ(MmBoardIdToString(v), "7250");
    EXPECT_EQ(GetMmBoardId(v), 7250);
}

// Splits at line breaks and drops whatever follows the last one, which the check at the end
// reports. For "a\nb\n" start goes 0, 2, 4 and equals the size; for "a\nb" it stops at 2 of 3 and
// b is lost. The check is an EXPECT because ASSERT needs a function returning void.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with a line break";
    return lines;
}

TEST(Versions, SupportedVersionsWindowLines)
{
    const auto pm = Lines(GetSupportedPmVersionsText());
    // ASSERT, because the lines below index up to 26.
    ASSERT_EQ(pm.size(), 27u);
    EXPECT_EQ(pm[0], "  [7150]  4.1.7    rev23  @  21.04.2017");
    // The two-digit patch takes one space from the padding: 4.1.7 with four spaces and 4.1.10 with
    // three both fill nine characters, so rev starts at column 19 and @ at 26, counted from 0.
    EXPECT_EQ(pm[4], "  [7150]  4.1.10   rev25  @  07.02.2019");
    EXPECT_EQ(pm[26], "  [7250]  5.0.0    rev29  @  24.12.2021");
    // The revisions and dates stand in one column on every line.
    for (const std::string& line : pm) {
        EXPECT_EQ(line.find("rev"), pm[0].find("rev")) << line;
        EXPECT_EQ(line.find('@'), pm[0].find('@')) << line;
    }
    const auto mm = Lines(GetSupportedMmVersionsText());
    ASSERT_EQ(mm.size(), 11u);
    EXPECT_EQ(mm[0], "  [6130]  3.0.12");
    EXPECT_EQ(mm[10], "  [7250]  5.1.0");
    EXPECT_EQ(GetSupportedDspBoardsText(), "  [7130]\n  [7131]\n  [6211]\n");
}

TEST(Versions, StartUpLoadsEverySetARowNames)
{
    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    std::vector<unsigned> pmKeys;
    // The callback gets the PM key of each load, repeated keys included, so its calls number as
    // many as the supported rows.
    LoadAllDescriptionSets(pm, dsp, [&](unsigned key) { pmKeys.push_back(key); });
    EXPECT_EQ(pmKeys.size(), SupportedPmVersions().size());
    // The order matters: the last load is what pm still holds, and the section count below belongs
    // to set 10.
    EXPECT_EQ(pmKeys.back(), 10u);
    EXPECT_EQ(pm.GetSectionsCount(), 28u);   // set 10
    EXPECT_TRUE(pm.IsParamDefined("DensityMeasurementAccuracy"));
    EXPECT_EQ(dsp.GetLastRegisterAddress(), 61u); // DSP set 7
    EXPECT_STREQ(dsp.GetSection(0)->header.name, "Basic");
}

} // namespace
