#pragma once
// The program folder: the directory of the executable, where the settings,
// language module, journals and wizard files live.
#include <filesystem>
#include <string>

std::filesystem::path ProgramFolder();
// Tests and the simulator-backed run put the program's files elsewhere.
void SetProgramFolder(const std::filesystem::path& folder);
