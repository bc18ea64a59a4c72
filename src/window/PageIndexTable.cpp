/*
 * Maps sheet names to page indexes by their position in one array, so that TabSheet1 is 0,
 * PageErrors 5, PageDspParam 52 and PageGfm 56. Moving or inserting a name renumbers every sheet
 * after it. The lookup is a linear, case-sensitive search.
 */
#include "window/PageIndexTable.h"

#include <algorithm>

// The array holds exactly kPageCount names. A surplus name does not compile, but a missing one
// does and leaves an empty name at the end, so change the count together with the list.
const std::array<std::string_view, kPageCount> PageSheetNames = {
    "TabSheet1",         "FmInfo",           "EditFmInfo",       "LiveData",          "PageCharts",
    "PageErrors",        "PageMainVars",     "PageLCD",          "PageField1",        "PageField2",
    "PageTotals",        "PageTotal1",       "PageTotal2",       "PageTotal3",        "PageTotal4",
    "PageOutputs",       "PageOut1",         "PagePulse1",       "PageFreq1",         "PageStat1",
    "PageOut2",          "PageFreq2",        "PageStat2",        "PageOut3",          "PageStat3",
    "PageCurOut",        "PageCurCal",       "PageInputs",       "PageInput1",        "PageInput2",
    "PageBasic",         "PageCutOff",       "PageRefDensity",   "PageSetup0",        "PageSystem",
    "PageLinCorr",       "PagePwlCorr",      "PageRS485",        "PagePressCompens",  "PageSlugFlowDetect",
    "PageConcentration", "PageTargetFluid",  "PageCarrierFluid", "PageService",       "PageSensor",
    "PageDSP",           "PageADC",          "PageLimits",       "PageSignals",       "PageFiltered",
    "PageDspDriveConfig", "PageDspFilter",   "PageDspParam",     "PageParVals",       "PageCorio",
    "PageDspFile",       "PageGfm",
};

int PageIndexOf(std::string_view sheetName)
{
    auto it = std::find(PageSheetNames.begin(), PageSheetNames.end(), sheetName);
    return it == PageSheetNames.end() ? -1 : static_cast<int>(it - PageSheetNames.begin());
}
