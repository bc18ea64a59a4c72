// The ".mbr" register image: written as the format says, read back whole or not at all.
#include <gtest/gtest.h>

#include <fstream>

#include "RegisterImage.h"
#include "SimTestSupport.h"

namespace devsim::test {
namespace {

// Binary mode keeps the "\r\n" line ends exactly as given. The stream is a temporary, so the file
// is flushed and closed when the statement ends, before a test loads it.
void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

class Image : public ::testing::Test {
protected:
    Image() : model_(SmallPmMap(), SmallDspMap(), "secret") {}

    FlowmeterModel model_;
    TempDir dir_;
};

TEST_F(Image, TextListsEveryRegisterOfEveryParameterLowWordFirst)
{
    model_.SetValue("AccuracyDevice", 0x40490FDB); // 3.1415927
    model_.SetValue("DevAddr", 65535);
    model_.SetValue("CUR_SN", 3);
    const std::string text = RegisterImageText(model_, "01.02.2026 10:00:00");
    // rfind with position 0 tests for a prefix. 0x40490FDB splits into 0x0FDB = 4059 for register
    // 1 and 0x4049 = 16457 for register 2; the next line is already 100, as the registers between
    // are a gap.
    EXPECT_EQ(text.rfind("[UserRegs]\r\n0=0\r\n1=4059\r\n2=16457\r\n100=0\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n430=65535\r\n"), std::string::npos);
    // 4059 + 16457 + 65535 + 3 = 86054, modulo 65536.
    EXPECT_NE(text.find("\r\nCheckSum=20518\r\n[Config]\r\nDateTime=01.02.2026 10:00:00\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\r\n202="), std::string::npos) << "gaps get no line";
}

TEST_F(Image, SavedImageLoadsBack)
{
    model_.SetValue("FlowDamping", 0x3F800000);
    model_.SetValue("HartTag01", 0x4142);
    const auto file = dir_.Path() / "device.mbr";
    SaveRegisterImage(model_, file);

    // A second model that was not given these values, so they can only come from the file.
    FlowmeterModel other(SmallPmMap(), SmallDspMap(), "secret");
    LoadRegisterImage(other, file);
    EXPECT_EQ(other.Value("FlowDamping"), 0x3F800000u);
    EXPECT_EQ(other.Value("HartTag01"), 0x4142u);
}

TEST_F(Image, BadImagesAreRefusedAndChangeNothing)
{
    model_.SetValue("DevAddr", 7);
    const std::string good = RegisterImageText(model_, "x");
    // The text searched for has to occur in the good image: with npos as position, replace throws
    // std::out_of_range, so a changed format fails the test instead of passing off an undamaged
    // image as a bad one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string cases[] = {
        replaced("\r\n430=7\r\n", "\r\n430=8\r\n"),     // checksum no longer matches
        replaced("\r\n430=7\r\n", "\r\n"),               // a register missing
        replaced("\r\n430=7\r\n", "\r\n430=seven\r\n"),  // not a number
        replaced("CheckSum=", "Sum="),                    // no checksum
    };
    for (const auto& text : cases) {
        const auto file = dir_.Path() / "bad.mbr";
        WriteFile(file, text);
        FlowmeterModel target(SmallPmMap(), SmallDspMap(), "secret");
        // The good image holds 0 for FlowDamping and 7 for DevAddr. A loader that stored registers
        // before it had checked the whole file would therefore replace the 123 or the initial 0
        // checked below.
        target.SetValue("FlowDamping", 123);
        EXPECT_THROW(LoadRegisterImage(target, file), std::runtime_error) << text;
        EXPECT_EQ(target.Value("FlowDamping"), 123u);
        EXPECT_EQ(target.Value("DevAddr"), 0u);
    }
    EXPECT_THROW(LoadRegisterImage(model_, dir_.Path() / "missing.mbr"), std::runtime_error);
}

TEST_F(Image, TheAccessKeyIsNeverSaved)
{
    // Register 201 is SensorData_AccessKey. Its line stays in the image, as for other registers,
    // but with 0 as the value.
    model_.SetRegister(201, 0x7777);
    EXPECT_NE(RegisterImageText(model_, "x").find("\r\n201=0\r\n"), std::string::npos);
}

TEST_F(Image, SimulatorStartsFromAnImage)
{
    model_.SetValue("DevAddr", 12);
    model_.SetValue("FloatByteOrder", 0);
    const auto file = dir_.Path() / "start.mbr";
    SaveRegisterImage(model_, file);

    SimulatorOptions options;
    options.image = file;
    // The image is applied by the constructor: Start is not called here, and the link address
    // already follows DevAddr.
    DeviceSimulator sim(SmallPmMap(), SmallDspMap(), options);
    EXPECT_EQ(sim.Link().address, 12);
    EXPECT_EQ(sim.GetValue("FloatByteOrder"), 0u);

    options.address = 3; // an explicit address wins over the image's
    DeviceSimulator overridden(SmallPmMap(), SmallDspMap(), options);
    EXPECT_EQ(overridden.Link().address, 3);
    // The override also reaches the register, so a master reading DevAddr sees the address the
    // link really uses.
    EXPECT_EQ(overridden.GetValue("DevAddr"), 3u);
}

} // namespace
} // namespace devsim::test
