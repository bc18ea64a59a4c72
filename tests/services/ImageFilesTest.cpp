// The ".mbr" and ".dsp" image files: layout, checksums, and loads that take
// all of a sound file or nothing of a damaged one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include "device/AccessKey.h"
#include "device/DspParametersDescription.h"
#include "device/TavrinParametersDescription.h"
#include "lib/Exception.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "support/CrLfLines.h"
#include "services/ImageFiles.h"

namespace {

namespace fs = std::filesystem;

// Builds register and DSP images as text, saves and loads them, and damages single lines to see
// that a refused load leaves its target store as it was. The DSP tests mirror the register tests
// with one line per parameter and a looser checksum rule. Each fixture owns a map, a store that
// points to it and a temporary folder, made afresh for each test. The text is split into lines so
// that a test can reach the section headings, the checksum and the date by their distance from
// either end.
std::vector<std::string> Lines(const std::string& text) { return CrLfLines(text); }

// A first parameter of the given type.
const tParam& FirstOfType(const TParametersDescription& map, std::uint32_t type)
{
    for (const tParam& p : map)
        if (p.type == type)
            return p;
    // Throws because a function that returns a reference has nothing to give here; GoogleTest
    // turns the exception into a failure of the calling test.
    throw std::logic_error("no parameter of that type");
}

// Replaces the first match only. When nothing matches, it records a failure, lets the test go on
// and returns the text unchanged, so a mistyped pattern cannot pass for a damaged image.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class RegisterImageTest : public ::testing::Test {
protected:
    // The store is built before this body runs, so it first points to a map without its
    // description; it must be filled only after LoadDescription.
    RegisterImageTest() { pm.LoadDescription(10); }
    TTavrinParametersDescription pm;
    TParametersStorage store{&pm};
    TempFolder folder;
};

TEST_F(RegisterImageTest, LayoutHasEveryRegisterInOrderLowWordFirst)
{
    const tParam& f = FirstOfType(pm, PM_TYPE_FLOAT);
    // The bits are 0x40490FDB: the low word 0x0FDB is 4059 and the high word 0x4049 is 16457. The
    // expected lines below are these two words.
    store.SetFloatValue(f.name, 3.1415927f);
    store.SetUShortValue("SensorData_AccessKey", 0x1234); // never written out
    const std::vector<std::string> lines = Lines(RegisterImageText(store, "14.12.2026 10:00:00"));

    // 1061 register lines, plus "[UserRegs]", "CheckSum=", "[Config]" and "DateTime=".
    ASSERT_EQ(lines.size(), 1061u + 4u);
    EXPECT_EQ(lines.front(), "[UserRegs]");
    // 4059 + 16457 = 20516. The unset registers count as 0, and so does the key, or its 0x1234
    // would show up in this sum.
    EXPECT_EQ(lines[lines.size() - 3], "CheckSum=" + std::to_string((4059 + 16457) % 65536));
    EXPECT_EQ(lines[lines.size() - 2], "[Config]");
    EXPECT_EQ(lines.back(), "DateTime=14.12.2026 10:00:00");
    const auto at = std::find(lines.begin(), lines.end(), std::to_string(f.address) + "=4059");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), std::to_string(f.address + 1) + "=16457");
    long previous = -1;
    // Starts after the heading and stops before the last three lines, which hold no registers.
    // Starting previous at -1 lets register 0 pass as the first one.
    for (std::size_t i = 1; i + 3 < lines.size(); ++i) {
        const long reg = std::stol(lines[i].substr(0, lines[i].find('=')));
        EXPECT_GT(reg, previous) << lines[i];
        previous = reg;
    }
    const tParam* key = pm.GetParamByName("SensorData_AccessKey");
    // The key keeps its line with the value 0 instead of losing it, so the line count does not
    // depend on it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::to_string(key->address) + "=0"), lines.end());
}

TEST_F(RegisterImageTest, RegisterLinesOfOtherSets)
{
    for (const auto& [set, registers] : {std::pair{1u, 911u}, std::pair{5u, 913u}}) {
        TTavrinParametersDescription map;
        map.LoadDescription(set);
        TParametersStorage empty{&map};
        // A store with no values set still yields a line for each register of the set.
        EXPECT_EQ(Lines(RegisterImageText(empty, "x")).size(), registers + 4u) << "set " << set;
    }
}

TEST_F(RegisterImageTest, SaveAndLoadGiveTheSameValues)
{
    std::uint32_t n = 1;
    // Gives neighbouring parameters different values, and two-register ones different halves: n =
    // 1 gives 0x00010003, high word 1 and low word 3, so swapped words would show. The mask keeps
    // the others within 16 bits.
    for (const tParam& p : pm)
        store.SetValue(p.name, IsTwoRegisterType(p.type) ? n++ * 0x00010003u : (n++ * 7919u) & 0xFFFF);
    const auto file = folder / "device.mbr";
    ASSERT_TRUE(SaveRegisterImage(file, store).ok);

    TParametersStorage loaded{&pm};
    ASSERT_TRUE(LoadRegisterImage(file, loaded).Loaded());
    for (const tParam& p : pm) {
        // The key is skipped here because the file holds 0 for it; the check after the loop shows
        // that loading does not set it at all.
        if (std::string_view(p.name) != kAccessKeyParam) {
            EXPECT_EQ(loaded.GetValue(p.name), store.GetValue(p.name)) << p.name;
        }
    }
    const std::vector<std::string> names = loaded.GetNames();
    EXPECT_EQ(std::find(names.begin(), names.end(), kAccessKeyParam), names.end()) << "the key is never stored";
}

TEST_F(RegisterImageTest, DamagedImagesChangeNothing)
{
    const tParam& f = FirstOfType(pm, PM_TYPE_FLOAT);
    store.SetFloatValue(f.name, 3.1415927f);
    const std::string good = RegisterImageText(store, "x");
    // The pattern has no line start in front, but only this register holds 16457, so a longer
    // address ending in the same digits cannot match.
    const std::string high = std::to_string(f.address + 1) + "=16457\r\n";
    const std::string sum = "CheckSum=" + std::to_string(4059 + 16457) + "\r\n";
    // The first two cases keep the old CheckSum line and still report the key, so a bad register
    // line takes precedence over a wrong sum. 20516 + 65536 = 86052 has the right low 16 bits and
    // is refused all the same: a register image needs the exact number.
    struct Case {
        std::string text;
        ImageLoadStatus status;
        std::string message;
    } cases[] = {
        // the second register missing names the parameter's first
        {Replace(good, high, ""), ImageLoadStatus::MissingKey,
         "Parameter " + std::to_string(f.address) + " is not found in file!"},
        {Replace(good, high, std::to_string(f.address + 1) + "=abc\r\n"), ImageLoadStatus::NotANumber,
         "key " + std::to_string(f.address + 1)},
        {Replace(good, sum, ""), ImageLoadStatus::BadCheckSum, ""},
        {Replace(good, sum, "CheckSum=1\r\n"), ImageLoadStatus::BadCheckSum, ""},
        {Replace(good, sum, "CheckSum=" + std::to_string(4059 + 16457 + 65536) + "\r\n"), ImageLoadStatus::BadCheckSum,
         ""},
        {Replace(good, sum, "CheckSum=x\r\n"), ImageLoadStatus::BadCheckSum, ""},
    };
    const auto file = folder / "damaged.mbr";
    for (const Case& c : cases) {
        WriteBytes(file, c.text);
        TParametersStorage target{&pm};
        // A value unlike the image's 3.1415927 shows a partial load: the store must end with this
        // one name, still at 1.5.
        target.SetFloatValue(f.name, 1.5f);
        const ImageLoadResult result = LoadRegisterImage(file, target);
        EXPECT_EQ(result.status, c.status) << c.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(target.GetValue(f.name).AsFloat(), 1.5f);
        EXPECT_EQ(target.GetNames().size(), 1u);
    }
    EXPECT_EQ(LoadRegisterImage(folder / "absent.mbr", store).status, ImageLoadStatus::Unreadable);
}

// A device, a FIFO with no writer and a file far beyond any image are refused
// with the reason, without blocking or reading them; both loaders change nothing.
TEST_F(RegisterImageTest, SpecialAndHugeFilesAreRefusedWithTheReason)
{
    const fs::path fifo = folder / "fifo.mbr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = folder / "huge.mbr";
    WriteBytes(huge, RegisterImageText(store, "x"));
    // Growing the file keeps the valid image at its start, so nothing but the size can cause the
    // refusal. The limit is 67108864 bytes, and this is one more.
    fs::resize_file(huge, (64u << 20) + 1);
    const std::string notRegular = "Это не обычный файл, он не может быть образом прибора: ";
    const std::string tooLarge = "Файл больше 64 МБ, он не может быть образом прибора: ";
    const std::pair<fs::path, std::string> cases[] = {
        {"/dev/zero", notRegular + "/dev/zero"},
        {fifo, notRegular + fifo.string()},
        {folder.Path(), notRegular + folder.Path().string()},
        {huge, tooLarge + huge.string()},
    };
    const tParam& f = FirstOfType(pm, PM_TYPE_FLOAT);
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(ImageFileRefusal(file), message);
        TParametersStorage target{&pm};
        target.SetFloatValue(f.name, 1.5f);
        const ImageLoadResult result = LoadRegisterImage(file, target);
        EXPECT_EQ(result.status, ImageLoadStatus::Unreadable);
        EXPECT_EQ(result.message, message);
        // The DSP loader gets a store over the register map here; the file is refused first, with
        // the same message.
        EXPECT_EQ(LoadDspImage(file, target).message, message);
        EXPECT_EQ(target.GetNames().size(), 1u);
    }
    // Exactly 64 MiB is still accepted, so the limit itself belongs to the allowed range.
    fs::resize_file(huge, 64u << 20);
    EXPECT_EQ(ImageFileRefusal(huge), std::nullopt);
    EXPECT_EQ(ImageFileRefusal(folder / "absent.mbr"), std::nullopt); // the read says why
}

TEST_F(RegisterImageTest, ChecksumWrapsModulo65536)
{
    std::uint32_t total = 0;
    for (const tParam& p : pm) {
        if (p.type != PM_TYPE_UINT16 || std::string_view(p.name) == "SensorData_AccessKey")
            continue;
        // Steers the sum to 65541: the first parameter gets 60000, and the second gets the
        // remaining 5541, as another 60000 would overshoot. The key is passed over above because
        // it is written as 0 and would not count.
        const std::uint16_t word = total + 60000 <= 65536 + 5 ? 60000 : static_cast<std::uint16_t>(65536 + 5 - total);
        store.SetUShortValue(p.name, word);
        total += word;
        if (total == 65536 + 5)
            break;
    }
    // Fails here if the map had too few 16-bit parameters to reach the total, before the checksum
    // line is blamed.
    ASSERT_EQ(total, 65536u + 5u);
    const std::vector<std::string> lines = Lines(RegisterImageText(store, "x"));
    // 65541 modulo 65536 is 5.
    EXPECT_EQ(lines[lines.size() - 3], "CheckSum=5");
}

TEST_F(RegisterImageTest, ProposedNameFromSerialAndDate)
{
    // 0x10000 + 4711 is 70247, but the name shows 4711: only the low 16 bits of the serial go into
    // it.
    store.SetUIntValue("SerialNumberDevice", 0x10000 + 4711);
    EXPECT_EQ(ProposedDumpFileName(store, DateTime{2026, 3, 7}), "№4711_07.03.2026");
    // An English user gets a name in letters of the English keyboard.
    ASSERT_TRUE(SelectResourceModule(Language::English,
                                     fs::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU"));
    const std::string english = ProposedDumpFileName(store, DateTime{2026, 3, 7});
    // Puts Russian back before the comparison, since the selected language is not part of the
    // fixture and would carry over to later tests.
    SelectResourceModule(Language::Russian, {});
    EXPECT_EQ(english, "No4711_07.03.2026");
    TDspParametersDescription dsp;
    dsp.LoadDescription(7);
    EXPECT_THROW(ProposedDumpFileName(TParametersStorage{&dsp}, DateTime{}), Exception);
}

class DspImageTest : public ::testing::Test {
protected:
    DspImageTest() { dsp.LoadDescription(7); }
    TDspParametersDescription dsp;
    TParametersStorage store{&dsp};
    TempFolder folder;
};

TEST_F(DspImageTest, OneSignedLinePerParameterAndAHalvesChecksum)
{
    const tParam& f = FirstOfType(dsp, DSP_TYPE_FLOAT);
    store.SetFloatValue(f.name, -3.1415927f);
    const std::vector<std::string> lines = Lines(DspImageText(store, "x"));
    EXPECT_EQ(lines.front(), "[DspEeprom]");
    std::size_t params = 0;
    for ([[maybe_unused]] const tParam& p : dsp)
        ++params;
    EXPECT_EQ(lines.size(), params + 4u);
    // The bits of -3.1415927f are 0xC0490FDB, written as one signed 32-bit number, not as two
    // register words.
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::to_string(f.address) + "=-1068953637"), lines.end());
    // The sum adds the two halves of each value: 0xC049 is 49225 and 0x0FDB is 4059, together
    // 53284.
    EXPECT_EQ(lines[lines.size() - 3], "CheckSum=53284");
}

TEST_F(DspImageTest, RoundTripAndChecksumRules)
{
    std::int32_t n = -5;
    // Starts at -500015 and passes through 0 at the sixth parameter, so negative, zero and
    // positive values all make the round trip.
    for (const tParam& p : dsp)
        store.SetIntValue(p.name, n++ * 100003);
    const auto file = folder / "eeprom.dsp";
    ASSERT_TRUE(SaveDspImage(file, store).ok);
    TParametersStorage loaded{&dsp};
    ASSERT_TRUE(LoadDspImage(file, loaded).Loaded());
    for (const tParam& p : dsp)
        EXPECT_EQ(loaded.GetValue(p.name), store.GetValue(p.name)) << p.name;

    const std::string text = ReadBytes(file);
    const std::size_t at = text.find("CheckSum=");
    const std::string sumLine = text.substr(at, text.find('\r', at) - at);
    const unsigned long sum = std::stoul(sumLine.substr(9));
    // Register images refuse this same change; the DSP loader compares modulo 65536.
    WriteBytes(file, Replace(text, sumLine, "CheckSum=" + std::to_string(sum + 65536)));
    EXPECT_TRUE(LoadDspImage(file, loaded).Loaded()) << "the low 16 bits count";

    const tParam& first = *dsp.begin();
    // The leading line break ties the match to a whole address; without it, address 1 would also
    // be found at the end of 11.
    const std::size_t line = text.find("\r\n" + std::to_string(first.address) + "=");
    ASSERT_NE(line, std::string::npos);
    std::string withoutFirst = text;
    // Cuts from the line break before the entry up to the one after it. The search starts at line
    // + 2 to step over the first break, and the neighbouring lines stay whole.
    withoutFirst.erase(line, text.find('\r', line + 2) - line);
    WriteBytes(file, withoutFirst);
    TParametersStorage untouched{&dsp};
    const ImageLoadResult missing = LoadDspImage(file, untouched);
    EXPECT_EQ(missing.status, ImageLoadStatus::MissingKey);
    // A DSP image names the missing parameter, where a register image gives its address.
    EXPECT_EQ(missing.message, std::string("Parameter ") + first.name + " is not found in file!");
    EXPECT_TRUE(untouched.GetNames().empty());

    // One more modulo 65536 differs in the low 16 bits for any sum, even 65535, which becomes 0.
    WriteBytes(file, Replace(text, sumLine, "CheckSum=" + std::to_string((sum + 1) % 65536)));
    EXPECT_EQ(LoadDspImage(file, untouched).status, ImageLoadStatus::BadCheckSum);
    EXPECT_TRUE(untouched.GetNames().empty());
}

} // namespace
