// Calibration of the criteria files and the sample configurations: a
// Monte-Carlo run of the wizard's check stages over the sensor signal model.
// For each criteria file (board) and each row of mm_configs.csv it draws
// healthy sensors at 60 dB and counts the captures that pass every stage, then
// applies each fault family and counts the captures that its stage fails.
// Targets: healthy passes >= 99 %, each fault fails >= 99 %; the exit code is
// 1 when one is missed (not in a smoke run, whose few captures show nothing).
// Not a timing benchmark, so it has a main of its own.
//
//   bench_criteria [FOLDER [CAPTURES]]   FOLDER holds the criteria files and
//                                        mm_configs.csv (default: the sources')
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CriteriaTrial.h"
#include "SmokeRun.h"
#include "platform/FormatFloat.h"

using namespace sensormodel;

namespace {

constexpr double kTarget = 99.0;

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";
    const int captures = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    SetDecimalSeparator(',');
    const std::vector<TrialConfiguration> configurations = ReadSampleConfigurations(folder);
    if (configurations.empty()) {
        std::fprintf(stderr, "no configurations in %s\n", (folder / "mm_configs.csv").c_str());
        return 2;
    }

    bool met = true;
    for (Board board : {Board::New, Board::Old}) {
        const CriteriaFile file = ReadCriteriaFile(folder, board);
        std::printf("\nCriteria_%d.ini%s, %d captures a line; checks failed as s<stage>#<id>:<count>\n", file.id,
                    file.complete ? "" : " (INCOMPLETE)", captures);
        met = met && file.complete;
        for (std::size_t row = 0; row < configurations.size(); ++row) {
            std::printf("  %s\n", configurations[row].name.c_str());
            std::vector<Fault> families = FaultsFor(file);
            families.insert(families.begin(), Fault::None);
            for (Fault fault : families) {
                const std::uint64_t seed = 1000003ull * static_cast<std::uint64_t>(file.id) + 1009ull * row +
                                           static_cast<std::uint64_t>(fault);
                const TrialTally t = RunTrials(file, configurations[row], fault, captures, seed);
                const bool healthy = fault == Fault::None;
                const double rate = healthy ? t.PassRate() : t.FailRate();
                met = met && rate >= kTarget;
                std::printf("    %-34s %s %6.2f %%%s%s\n", std::string(FaultName(fault)).c_str(),
                            healthy ? "passes" : "fails ", rate, rate >= kTarget ? "" : "  << below 99 %",
                            t.FailedChecksText().c_str());
            }
        }
    }
    if (SmokeRun()) {
        std::printf("\nsmoke run: the targets are not judged\n");
        return 0;
    }
    std::printf("\n%s\n", met ? "every target met" : "targets missed");
    return met ? 0 : 1;
}
