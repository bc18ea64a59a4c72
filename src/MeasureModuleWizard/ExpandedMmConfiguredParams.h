#pragma once
// The record of the new measuring modules whose register maps also hold five
// points of the filter's frequency response; those come from the filter
// database (joined-row fields 24 to 33) and go into the module.
#include "MeasureModuleWizard/MmConfiguredParams.h"

class tExpandedMmConfiguredParams : public tMmConfiguredParams {
public:
    tExpandedMmConfiguredParams();

    std::vector<NamedValue<float>> FilterResponse; // FilterRespF0, FilterRespA0, .. FilterRespA4

protected:
    std::vector<NumberRef> RowValues() override;
    std::vector<MaskedNumber> TableRows() override;
    std::vector<NumberRef> StorageValues() override;
    std::vector<NumberRef> FilterGridValues() override;

private:
    // The values followed by the ten response points.
    std::vector<NumberRef> WithResponse(std::vector<NumberRef> values);
};
