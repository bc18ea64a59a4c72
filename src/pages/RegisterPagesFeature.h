#pragma once
// The main window's side of the register pages and the poll-list page: their
// IFeaturePage, which builds them on their sheets, registers the poll list's
// refresher, and drives the register timer.
#include <memory>

#include "pages/PageHost.h"

std::unique_ptr<IFeaturePage> MakeRegisterPagesFeature();
