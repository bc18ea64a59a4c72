// Entering file mode as the window does it: the image read once and held for
// the entry (the identification's runs and the entry check of every
// parameter), then the first page's run reading every register. The image is
// padded far beyond its registers (keys of no described register), and either
// still or still being copied: appended to all through the run, so that its
// stamp never settles. Each operation reads the file once whatever its stamp
// does, so the time grows with the file's size, and a growing file costs about
// what a still one does (one read more: the page's run finds the file changed
// since the entry and reads it again). Then a save and its read-back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <thread>

#include <stdlib.h>

#include "SmokeRun.h"
#include "comm/CommunicationPlan.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/DeviceImage.h"
#include "device/TavrinParametersDescription.h"
#include "platform/AtomicFile.h"
#include "services/FileModeImage.h"
#include "services/ImageFiles.h"

namespace {

namespace fs = std::filesystem;

// A folder of the run's own for its images: two runs side by side (the smoke
// runs of two builds, or of two checkouts) must not grow, replace or remove
// each other's image, which made a run read a vanished or foreign file.
class ImageFolder {
public:
    ImageFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "kantrelo-bench-image-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no folder for the images");
        path_ = pattern;
    }
    ~ImageFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A sound image of set 10 padded to at most `bytes`, so that 64 MB is one at
// the bound of the image readers.
fs::path PaddedImage(const fs::path& folder, const TParametersStorage& store, std::size_t bytes)
{
    const fs::path file = folder / ("image-" + std::to_string(bytes) + ".mbr");
    std::string text = RegisterImageText(store, "14.12.2026 10:00:00");
    std::string padding;
    for (unsigned reg = 100000;; ++reg) {
        const std::string line = std::to_string(reg) + "=12345\r\n";
        if (text.size() + padding.size() + line.size() > bytes)
            break;
        padding += line;
    }
    text.insert(text.find("CheckSum="), padding);
    WriteFileAtomically(file, text);
    // A file read just after it changed is read again by the next run until it has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return file;
}

// Appends keys of section [Config] (which no reader asks for) until stopped,
// as a copy still under way would keep the file changing.
void KeepAppending(const std::stop_token& stop, const fs::path& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (unsigned key = 0; !stop.stop_requested(); ++key) {
        out << "Copy" << key << "=12345\r\n" << std::flush;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void ReadRequest(CommunicationPlan& plan, unsigned i, std::uint16_t first, std::uint16_t count)
{
    plan.command[i] = CMD_READ_REGISTERS;
    plan.address[i] = first;
    plan.count[i] = count;
    plan.valueIndex[i] = 0;
    plan.requestCount = static_cast<std::uint16_t>(i + 1);
}

// A page's run reading every register, 100 a request.
void ReadPage(const DeviceImage& image, CommunicationPlan& plan, const DescriptionRegisterMap& map)
{
    ResetPlan(&plan);
    unsigned requests = 0;
    for (unsigned first = 0; first <= map.LastRegisterAddress(); first += 100)
        ReadRequest(plan, requests++, static_cast<std::uint16_t>(first), 100);
    for (unsigned i = 0; i < requests; ++i)
        benchmark::DoNotOptimize(image.Read(plan, i, map, 1.0));
}

// Set 10's description and store, and a sound image of it of the size a
// benchmark asks for, in a folder of the run's own.
struct SizedImage {
    explicit SizedImage(std::int64_t megabytes)
    {
        pm.LoadDescription(10);
        file = PaddedImage(folder.Path(), store, static_cast<std::size_t>(megabytes) << 20);
    }
    TTavrinParametersDescription pm;
    TParametersStorage store{&pm};
    const ImageFolder folder;
    fs::path file;
};

void BM_EnterFileMode(benchmark::State& state)
{
    SizedImage sized(state.range(0));
    const TTavrinParametersDescription& pm = sized.pm;
    TParametersStorage& store = sized.store;
    const fs::path& file = sized.file;
    const std::uintmax_t size = fs::file_size(file);
    const DescriptionRegisterMap map(pm);
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    std::jthread copying;
    if (state.range(1) != 0)
        copying = std::jthread(KeepAppending, file);
    for (auto _ : state) {
        const DeviceImage image(file);
        {
            const DeviceImage::Hold hold(image);
            image.Snapshot();
            // The identification: map mode, versions and byte order, a run each.
            for (const char* name : {"ModbusMapMode", "HardWareVersion", "Bf_HardRev", "FloatByteOrder"}) {
                ResetPlan(&plan);
                ReadRequest(plan, 0, static_cast<std::uint16_t>(pm.GetParamByName(name)->address), 7);
                benchmark::DoNotOptimize(image.Read(plan, 0, map, 1.0));
            }
            if (LoadFileModeImage(image.Snapshot().get(), store) != FileModeImageLoad::Loaded)
                state.SkipWithError("the padded image was refused");
        }
        ReadPage(image, plan, map);
    }
    if (copying.joinable()) {
        copying.request_stop();
        copying.join();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetComplexityN(state.range(0));
}
// Still images of 1 to 64 MB; then 1 and 16 MB ones still being copied. A
// smoke run reads the smallest still and growing ones only: the larger ones
// take a minute in a debug build and go through the same code.
void EnterFileModeCases(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"MB", "growing"});
    for (const std::int64_t megabytes : {1, 4, 16, 64})
        if (!SmokeRun() || megabytes == 1)
            bench->Args({megabytes, 0});
    bench->Args({1, 1});
    if (!SmokeRun())
        bench->Args({16, 1});
}
BENCHMARK(BM_EnterFileMode)->Apply(EnterFileModeCases)->Unit(benchmark::kMillisecond);

// A save after the entry as the window makes it: the write run of one
// parameter, then the page read back in a hold that goes on from that run.
// The write finds the file as the last save left it, a stamp not yet settled,
// and reads it; the read-back reads nothing. So a save costs one read and one
// write of the file, and its time grows with the file's size.
void BM_SaveAndReadBack(benchmark::State& state)
{
    const SizedImage sized(state.range(0));
    const TTavrinParametersDescription& pm = sized.pm;
    const fs::path& file = sized.file;
    const DescriptionRegisterMap map(pm);
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    const DeviceImage image(file);
    image.Snapshot(); // the entry's read
    const auto damping = static_cast<std::uint16_t>(pm.GetParamByName("FlowDamping")->address);
    std::uint16_t word = 0;
    for (auto _ : state) {
        ResetPlan(&plan);
        plan.command[0] = CMD_WRITE_REGISTERS;
        plan.address[0] = damping;
        plan.count[0] = 2;
        plan.values[0] = ++word;
        plan.values[1] = 0x3FC0;
        plan.requestCount = 1;
        if (image.Write(plan, 0, map, [&state](const std::string& why) { state.SkipWithError(why.c_str()); }) != MODBUS_OK)
            state.SkipWithError("the save was refused");
        const DeviceImage::Hold readBack(image, plan);
        ReadPage(image, plan, map);
    }
    state.SetComplexityN(state.range(0));
    fs::remove(file);
}
// 1 and 16 MB; a smoke run saves once into the smaller one.
void SaveCases(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"MB"});
    for (const std::int64_t megabytes : {1, 16})
        if (!SmokeRun() || megabytes == 1)
            bench->Args({megabytes});
    if (SmokeRun())
        bench->Iterations(1);
}
BENCHMARK(BM_SaveAndReadBack)->Apply(SaveCases)->Unit(benchmark::kMillisecond);

} // namespace
