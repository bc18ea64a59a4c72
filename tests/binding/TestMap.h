#pragma once
// A register map made of the rows a test needs: name, type code, access and
// address, in address order; a row of a section type opens a section, listed
// (protected) when asked.
#include <cstring>
#include <vector>

// Qt's "slots" keyword macro would eat the loader's member of that name.
#pragma push_macro("slots")
#undef slots
#include "device/ParametersDescription.h"
#include "device/ParametersDescriptionLoader.h"

struct TestRow {
    const char* name;
    std::uint32_t type;
    std::uint32_t access;
    std::uint32_t address;
    bool listed = false; // for a section row: a protected section
};

class TestMap : public TParametersDescription {
public:
    explicit TestMap(std::vector<TestRow> rows) : rows_(std::move(rows)) { LoadDescription(1); }
    void LoadDescription(unsigned) override
    {
        records_.clear();
        texts_.clear();
        listed_.clear();
        std::uint32_t sections = 0;
        for (const TestRow& row : rows_) {
            tParamStaticRecord r;
            std::strncpy(r.name, row.name, sizeof r.name - 1);
            r.type = row.type;
            r.access = row.access;
            r.address = row.address;
            r.length = 4;
            if (IsSectionHeaderType(row.type)) {
                if (row.listed)
                    listed_.push_back(sections);
                ++sections;
            }
            records_.push_back(r);
            texts_.push_back({row.name, 0x0202, row.name, "", row.name, ""});
        }
        const tParamTableSet set{records_.data(), static_cast<std::uint32_t>(records_.size()), texts_.data(),
                                 static_cast<std::uint32_t>(texts_.size()), listed_.data(),
                                 static_cast<std::uint32_t>(listed_.size())};
        TParametersDescriptionLoader loader(set);
        Install(std::move(loader.names), std::move(loader.slots), std::move(loader.sections));
    }

private:
    std::vector<TestRow> rows_;
    std::vector<tParamStaticRecord> records_;
    std::vector<tParamTextRecord> texts_;
    std::vector<std::uint32_t> listed_;
};

#pragma pop_macro("slots")
