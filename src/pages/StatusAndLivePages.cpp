/*
 * Creates the status and live-data feature pages and appends them to the caller's list, which then
 * owns them.
 */
#include "pages/StatusAndLivePages.h"

#include "pages/AdcPage.h"
#include "pages/ChartsPage.h"
#include "pages/ErrorsPage.h"
#include "pages/IndicatorPanel.h"
#include "pages/LiveDataPage.h"
#include "pages/SignalPages.h"

void AddStatusAndLivePages(std::vector<std::unique_ptr<IFeaturePage>>& pages)
{
    auto errors = std::make_unique<ErrorsPage>();
    // The indicator reads refresh the status box, which the errors page keeps.
    auto indicators = std::make_unique<IndicatorPanel>(*errors);
    // The move hands over ownership but leaves the ErrorsPage object in place, so the reference
    // given to the panel stays good.
    pages.push_back(std::move(errors));
    pages.push_back(std::move(indicators));
    pages.push_back(std::make_unique<LiveDataPage>());
    pages.push_back(std::make_unique<ChartsPage>());
    pages.push_back(std::make_unique<AdcPage>());
    pages.push_back(std::make_unique<SignalPages>());
}
