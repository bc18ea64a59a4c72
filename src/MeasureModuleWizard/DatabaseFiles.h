#pragma once
// Writing a database file, for callers that already hold its lock.
#include <filesystem>

#include "lib/GridContainer.h"

// Replaces the file with the header and the rows; false, and the old file
// intact, when a cell cannot be stored or the file cannot be written.
bool WriteDatabaseFile(const TGridContainer& table, const std::filesystem::path& fileName);
