#pragma once
// The feature pages of device messages, indicators and live values: the
// errors page with the status box, the indicator fields and log, the live
// grid, the trend charts, the ADC codes and the two signal pages.
#include <memory>
#include <vector>

class IFeaturePage;

void AddStatusAndLivePages(std::vector<std::unique_ptr<IFeaturePage>>& pages);
