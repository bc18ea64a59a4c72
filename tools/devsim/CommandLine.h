#pragma once
// The command line of kantrelo-devsim:
//   --link PATH [--set N] [--dsp-set N] [--address A] [--baud B] [--pace]
//   [--image FILE] [--secret-file FILE] [--fault-rate P] [--seed N] [--signals pass|fail]
#include <filesystem>
#include <string>
#include <vector>

#include "FaultInjector.h"
#include "SimulatorOptions.h"

namespace devsim {

struct CommandLine {
    std::filesystem::path link;
    SimulatorOptions options;
    RandomFaults randomFaults;
    bool help = false;
};

extern const char* const kUsage;

// Throws std::invalid_argument with a message for the user on a bad argument.
// The access secret is read from --secret-file (its first line); it never
// appears on the command line, where other users could see it.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

} // namespace devsim
