#pragma once
// A table kept whole in a file: loaded at once and saved at once.
#include <filesystem>

#include "lib/GridContainer.h"

class IGridFile {
public:
    virtual ~IGridFile() = default;
    virtual bool Load(TGridContainer* table, const std::filesystem::path& fileName) = 0;
    virtual bool Save(const TGridContainer* table, const std::filesystem::path& fileName) = 0;

    bool Save(const TGridContainer& table, const std::filesystem::path& fileName) { return Save(&table, fileName); }
};
