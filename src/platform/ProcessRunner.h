#pragma once
// Starts a program from an argument vector (no shell, so no quoting holes) and
// waits for its end.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
    bool started = false;  // false: the program could not be started (see error)
    bool timedOut = false; // killed after the time limit
    int exitCode = -1;     // exit status, or -1 when it did not exit normally
    std::string error;     // why it could not be started, in plain words
};

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const std::filesystem::path& workingDirectory = {},
                         std::chrono::milliseconds timeout = std::chrono::milliseconds::zero());

// Finds a program on PATH; empty when absent.
std::filesystem::path FindProgram(const std::string& name);
