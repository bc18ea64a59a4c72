// Entering file mode on an image that grew far beyond its registers (padded
// with keys of no described register): the entry check of every parameter and
// the reads of every register through the worker's image service. Each reads
// the file once, so the time grows with the file's size and not with its size
// times the number of registers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "SmokeRun.h"
#include "comm/CommunicationPlan.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/DeviceImage.h"
#include "device/TavrinParametersDescription.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "services/FileModeImage.h"
#include "services/ImageFiles.h"

namespace {

namespace fs = std::filesystem;

// A sound image of set 10 padded to about `bytes`; written once per size.
fs::path PaddedImage(const TParametersStorage& store, std::size_t bytes)
{
    const fs::path file = fs::temp_directory_path() / ("kantrelo-bench-image-" + std::to_string(bytes) + ".mbr");
    std::string text = RegisterImageText(store, "14.12.2026 10:00:00");
    std::string padding;
    for (unsigned reg = 100000; text.size() + padding.size() < bytes; ++reg)
        padding += std::to_string(reg) + "=12345\r\n";
    text.insert(text.find("CheckSum="), padding);
    WriteFileAtomically(file, text);
    // A file read just after it changed is read again until it has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return file;
}

void BM_EnterFileMode(benchmark::State& state)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    TParametersStorage store{&pm};
    const fs::path file = PaddedImage(store, static_cast<std::size_t>(state.range(0)) << 20);
    const DescriptionRegisterMap map(pm);
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    for (auto _ : state) {
        // Copies of the image objects do not share what they read: each round reads the file anew.
        const IniFile image(file);
        if (LoadFileModeImage(&image, store) != FileModeImageLoad::Loaded)
            state.SkipWithError("the padded image was refused");
        const DeviceImage served(file);
        for (unsigned first = 0; first <= map.LastRegisterAddress(); first += 100) {
            ResetPlan(&plan);
            plan.command[0] = CMD_READ_REGISTERS;
            plan.address[0] = static_cast<std::uint16_t>(first);
            plan.count[0] = 100;
            plan.valueIndex[0] = 0;
            plan.requestCount = 1;
            benchmark::DoNotOptimize(served.Read(plan, 0, map, 1.0));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0) << 20);
    state.SetComplexityN(state.range(0));
    fs::remove(file);
}
// A smoke run reads the smallest image only: the larger ones take a minute in
// a debug build and go through the same code.
BENCHMARK(BM_EnterFileMode)->RangeMultiplier(4)->Range(1, SmokeRun() ? 1 : 64)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
