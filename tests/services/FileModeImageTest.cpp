// A dumped image opened in file mode: the file mode's reads give the dumped
// values, and its writes keep the image loadable.
#include <gtest/gtest.h>

#include <fstream>

#include "comm/DescriptionRegisterMap.h"
#include "comm/DeviceImage.h"
#include "device/TavrinParametersDescription.h"
#include "device/AccessKey.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/TempFolder.h"
#include "services/FileModeImage.h"
#include "services/ImageFiles.h"

namespace {

// Takes one image through both formats' users: the dump's writer saves it, DeviceImage reads and
// changes it through a plan, and the dump's loader reads it again.
TEST(FileModeImage, ReadsTheDumpedValuesAndItsWritesKeepTheImageSound)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    const DescriptionRegisterMap map(pm);
    TParametersStorage store{&pm};
    store.SetFloatValue("FlowDamping", 2.5f);
    store.SetUShortValue("UnitMassFlow", 8);
    TempFolder folder;
    const auto file = folder / "device.mbr";
    ASSERT_TRUE(SaveRegisterImage(file, store).ok);

    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    const auto damping = static_cast<std::uint16_t>(pm.GetParamByName("FlowDamping")->address);
    plan.command[0] = CMD_READ_REGISTERS;
    plan.address[0] = damping;
    // A float fills two 16-bit registers, so one request covers both halves.
    plan.count[0] = 2;
    plan.requestCount = 1;
    const DeviceImage image(file);
    ASSERT_EQ(image.Read(plan, 0, map, 1.0), MODBUS_OK);
    // The low word comes first. 2.5 is 0x40200000, so values[0] is 0x0000 and values[1] is 0x4020.
    EXPECT_EQ(tRawValue(plan.values[0] | (plan.values[1] << 16)).AsFloat(), 2.5f);

    const tRawValue changed = tRawValue::FromFloat(4.0f);
    // Address and count stay from the read; only the command and the two words change. 4.0 is
    // 0x40800000, sent as 0x0000 and then 0x4080.
    plan.command[0] = CMD_WRITE_REGISTERS;
    plan.values[0] = static_cast<std::uint16_t>(changed.word);
    plan.values[1] = static_cast<std::uint16_t>(changed.word >> 16);
    ASSERT_EQ(image.Write(plan, 0, map, [](const std::string& why) { ADD_FAILURE() << why; }), MODBUS_OK);

    TParametersStorage loaded{&pm};
    // The loader's acceptance shows that the write kept the image consistent, and the unit checked
    // below shows that it left a neighbouring value alone.
    ASSERT_TRUE(LoadRegisterImage(file, loaded).Loaded());
    EXPECT_EQ(loaded.GetValue("FlowDamping").AsFloat(), 4.0f);
    EXPECT_EQ(loaded.GetValue("UnitMassFlow").AsUShort(), 8);
}

// The entry check of file mode over images written by the dump's writer and
// then changed by hand.
class FileModeEntry : public ::testing::Test {
protected:
    FileModeEntry() { pm.LoadDescription(10); }

    // The image of `values`, with the "CheckSum" line replaced when given.
    void Write(const TParametersStorage& values, std::optional<long> checkSum = std::nullopt)
    {
        // The fixed time lets the last-change test compare against a known date.
        std::string text = RegisterImageText(values, "13.01.2022 10:20:30");
        if (checkSum) {
            const auto at = text.find("CheckSum=");
            // Replaces the line up to its \r\n but not the line end itself, so the next line stays
            // separate.
            text.replace(at, text.find("\r\n", at) - at, "CheckSum=" + std::to_string(*checkSum));
        }
        // The stream is a temporary and closes at the end of this statement, so the text is in the
        // file before a test opens it. Binary mode keeps the \r\n pairs as they are.
        std::ofstream(file, std::ios::binary) << text;
    }
    // The image keys its registers by decimal address, not by parameter name.
    std::string Reg(const char* name) { return std::to_string(pm.GetParamByName(name)->address); }
    std::vector<ScriptedDialogService::Shown> Shown()
    {
        // The cast is valid only while the scripted service is the one installed.
        return static_cast<ScriptedDialogService&>(Dialogs()).TakeShown();
    }

    TTavrinParametersDescription pm;
    TempFolder folder;
    // Must stay declared after folder, whose path its initializer uses.
    std::filesystem::path file = folder / "image.mbr";
};

TEST_F(FileModeEntry, TheSumWrapsAt16BitsAndTheKeyNeverEntersTheStore)
{
    TParametersStorage values{&pm};
    values.SetUShortValue("UnitMassFlow", 1);
    values.SetUShortValue("UnitVolumeFlow", 2);
    values.SetUShortValue("SerialNumberDevice", 65535);
    // The values add up to 65538, and 65538 - 65536 = 2.
    Write(values, 2); // 1 + 2 + 65535
    IniFile image(file);
    // Gives the key a line of its own with the value 0, which leaves the sum unchanged.
    image.WriteInteger("UserRegs", Reg(kAccessKeyParam), 0);
    TParametersStorage store{&pm};
    ASSERT_EQ(LoadFileModeImage(image.Snapshot().get(), store), FileModeImageLoad::Loaded);
    EXPECT_EQ(store.GetValue("SerialNumberDevice").AsUShort(), 65535);
    EXPECT_GT(store.GetTime("UnitVolumeFlow"), 0.0);
    // A time of 0 means the value was never set, so this shows that the key's line was skipped,
    // which its value of 0 could not show.
    EXPECT_EQ(store.GetTime(kAccessKeyParam), 0.0);

    // An image that leaves the key out is as good.
    image.DeleteKey("UserRegs", Reg(kAccessKeyParam));
    ASSERT_EQ(LoadFileModeImage(image.Snapshot().get(), store), FileModeImageLoad::Loaded);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(FileModeEntry, ARefusedImageLeavesTheStoreAsItWas)
{
    TParametersStorage values{&pm};
    values.SetFloatValue("FlowDamping", 2.0f);
    TParametersStorage store{&pm};
    // Differs from the 2.0 in the image, so even a partly applied load would be noticed.
    store.SetFloatValue("FlowDamping", 7.0f);
    // All three lie outside 0 to 65535, the range a 16-bit sum can have, and must be refused as
    // they stand rather than cut to 16 bits first.
    for (long bad : {-1L, 65536L, 131071L}) {
        SCOPED_TRACE(bad);
        Write(values, bad);
        const IniFile image(file);
        EXPECT_EQ(LoadFileModeImage(image.Snapshot().get(), store), FileModeImageLoad::Refused);
    }
    EXPECT_TRUE(Shown().empty()); // a wrong sum is the caller's to report

    Write(values);
    IniFile image(file);
    // The serial number was never set and counts as 0, so dropping its line leaves the sum right,
    // and the refusal is due to the missing entry alone. Unlike a wrong sum, this is reported in a
    // dialog.
    image.DeleteKey("UserRegs", Reg("SerialNumberDevice"));
    EXPECT_EQ(LoadFileModeImage(image.Snapshot().get(), store), FileModeImageLoad::Refused);
    EXPECT_EQ(store.GetValue("FlowDamping").AsFloat(), 7.0f);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Parameter not found in the file!");
    // A null snapshot is refused as well, not dereferenced.
    EXPECT_EQ(LoadFileModeImage(nullptr, store), FileModeImageLoad::Refused);
}

TEST_F(FileModeEntry, LastChangeIsReadAsWrittenOrIsNowToTheMinute)
{
    Write(TParametersStorage{&pm});
    IniFile image(file);
    // The text is day first, 13.01.2022, while DateTime lists the year, month and day in that
    // order.
    EXPECT_EQ(ImageLastChange(*image.Snapshot()), (DateTime{2022, 1, 13, 10, 20, 30, 0}));
    // Without this section there is no stored time to read, and the current time stands in with
    // its seconds set to 0.
    image.EraseSection("Config");
    const DateTime now = ImageLastChange(*image.Snapshot());
    EXPECT_EQ(now.second, 0);
    // Only the year is compared, since the minute may turn between the two readings of the clock.
    EXPECT_EQ(now.year, DateTime::Now().year);
}

} // namespace
