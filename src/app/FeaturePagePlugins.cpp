// The feature pages of this build. A feature page adds its member to
// FeaturePageSet and makes it here; the main window attaches each to its
// PageHost once its frame exists.
#include "app/FeaturePages.h"
#include "pages/AdcPage.h"
#include "pages/ChartsPage.h"
#include "pages/ErrorsPage.h"
#include "pages/IndicatorPanel.h"
#include "pages/LiveDataPage.h"
#include "pages/RegisterPagesFeature.h"
#include "pages/SignalPages.h"
#include "pages/TablePagesFeature.h"

FeaturePageSet MakeFeaturePages()
{
    FeaturePageSet pages;
    pages.registers = std::make_unique<RegisterPagesFeature>();
    pages.errors = std::make_unique<ErrorsPage>();
    pages.indicator = std::make_unique<IndicatorPanel>(*pages.errors);
    pages.live = std::make_unique<LiveDataPage>();
    pages.charts = std::make_unique<ChartsPage>();
    pages.adc = std::make_unique<AdcPage>();
    pages.signals = std::make_unique<SignalPages>();
    pages.tables = std::make_unique<TablePagesFeature>();
    return pages;
}
