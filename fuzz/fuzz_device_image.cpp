// libFuzzer target: a device image (".mbr") as file mode's worker reads and
// writes it and as the value store and the dump form load it. Any image is
// served or refused with a result code or a message, never more, and a write
// never stores the access key.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzFiles.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/DeviceImage.h"
#include "device/AccessKey.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"
#include "lib/Exception.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "services/ImageFiles.h"

namespace {

constexpr std::size_t kRequestBytes = 6;

struct Fixture {
    Fixture() : map(description) { SetDialogService(&dialogs); }
    TTavrinParametersDescription description;
    DescriptionRegisterMap map;
    ScriptedDialogService dialogs;
    SampleBuffer samples{};
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kRequestBytes)
        return 0;
    Fixture& f = Shared();
    const std::string_view image(reinterpret_cast<const char*>(data) + kRequestBytes, size - kRequestBytes);
    const auto file = fuzzing::ScratchFile("device.mbr", image);

    TParametersStorage store(&f.description);
    const IniFile ini(file);
    store.LoadFromDeviceImage(&ini);

    // The dump form's loader takes a whole sound image or nothing, and never the key.
    TParametersStorage dumped(&f.description);
    const ImageLoadResult loaded = LoadRegisterImage(file, dumped);
    fuzzing::Require(loaded.Loaded() || dumped.GetNames().empty());
    fuzzing::Require(dumped.GetValue(kAccessKeyParam).AsUInt() == 0);

    CommunicationPlan plan(nullptr, f.samples);
    plan.address[0] = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    plan.count[0] = static_cast<std::uint16_t>(data[2] % 126);
    plan.valueIndex[0] = static_cast<std::uint16_t>(data[3] % 4);
    for (unsigned w = 0; w < plan.count[0]; ++w)
        plan.values[plan.valueIndex[0] + w] = static_cast<std::uint16_t>(data[4] << 8 | (data[5] + w));
    plan.requestCount = 1;
    const DeviceImage device(file);
    try {
        device.Read(plan, 0, f.map, 1.0);
        if (device.Write(plan, 0, f.map, [](const std::string&) {}) == MODBUS_OK && plan.count[0] > 0) {
            // The key's register holds no key afterwards, whatever was written.
            const auto key = f.map.AddressOf(kAccessKeyParam);
            const IniFile written(file);
            if (key && *key >= plan.address[0] && *key < plan.address[0] + plan.count[0])
                fuzzing::Require(written.ReadInteger("UserRegs", std::to_string(*key), 0) == 0);
        }
    } catch (const Exception&) {
        // a request past the plan's value words: refused as a programming error
    }
    f.dialogs.TakeShown();
    return 0;
}
