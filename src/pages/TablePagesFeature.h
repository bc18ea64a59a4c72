#pragma once
// The main window's side of the table pages: the PWL correction, the target
// and carrier fluid tables and the GFM polynomials. Its IFeaturePage builds
// them on their sheets, registers their refreshers, answers the save button
// on their pages and hears when their writes end.
#include <memory>

#include "pages/PageHost.h"

std::unique_ptr<IFeaturePage> MakeTablePagesFeature();
